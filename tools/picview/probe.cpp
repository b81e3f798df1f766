#include "probe.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/tty.h"

namespace picview {
namespace {

uint64_t NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

class Collector : public pc::InputSink {
 public:
  pc::CapabilityProbe probe;
  uint64_t now = 0;
  bool key = false;
  bool answer = false;

  void on_input(const pc::InputEvent& e) override {
    if (e.kind != pc::InputEvent::kMouse || e.buttons != 0) key = true;
  }
  void on_answer(const pc::TerminalAnswer& a) override {
    answer = true;
    probe.on_answer(a, now);
  }
};

}  // namespace

Probed AskTerminal(int in_fd, int out_fd, uint64_t limit_us) {
  Probed r;
  if (!pc::QueriesAreSafe(std::getenv("TERM"), std::getenv("STY"))) return r;
  Collector c;
  pc::InputDecoder decoder;
  const std::string query = pc::CapabilityQuery(true, true);
  pc::WriteAll(out_fd, query.data(), query.size());
  r.asked = true;
  const uint64_t start = NowUs();
  c.probe.sent(start);
  while (!c.probe.fenced()) {
    const uint64_t now = NowUs();
    if (now - start >= limit_us) break;
    pollfd p{in_fd, POLLIN, 0};
    const int ms = static_cast<int>((limit_us - (now - start) + 999) / 1000);
    const int got = ::poll(&p, 1, ms);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !(p.revents & POLLIN)) break;
    unsigned char buf[512];
    const ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    c.now = NowUs();
    decoder.feed(buf, static_cast<size_t>(n), c.now, c);
  }
  // Only a lone Esc can still be pending: it was a key.
  decoder.expire(UINT64_MAX - 1, c);
  r.answered = c.probe.fenced();
  r.sixel = c.probe.sixel();
  r.kitty = c.probe.kitty_graphics();
  r.name = c.probe.version();
  r.iterm = r.name.rfind("iTerm2", 0) == 0;
  r.direct_colour = c.probe.direct_colour();
  r.key = c.key;
  return r;
}

size_t AnswerLength(const unsigned char* p, size_t n) {
  Collector c;
  pc::InputDecoder decoder;
  for (size_t i = 0; i < n; ++i) {
    decoder.feed(p + i, 1, 0, c);
    if (c.key) return 0;
    if (c.answer) return i + 1;
  }
  return 0;
}

}  // namespace picview
