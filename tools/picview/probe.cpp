#include "probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/tty.h"

namespace picview {

Probed AskTerminal(int in_fd, int out_fd, uint64_t limit_us, ReaderInput& input) {
  Probed r;
  if (!pc::QueriesAreSafe(std::getenv("TERM"), std::getenv("STY"))) return r;
  pc::CapabilityProbe probe;
  input.listen(&probe);
  // Under a multiplexer the kitty query's APC would be taken for a title.
  const bool multiplexed =
      pc::UnderMultiplexer(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
  const std::string query =
      pc::CapabilityQuery({.colour = true, .kitty = !multiplexed, .name = true});
  pc::WriteAll(out_fd, query.data(), query.size());
  r.asked = true;
  const uint64_t start = NowUs();
  probe.sent(start);
  while (!probe.fenced()) {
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
    input.feed(buf, static_cast<size_t>(n), NowUs());
  }
  input.listen(nullptr);
  r.answered = probe.fenced();
  r.sixel = probe.sixel();
  r.kitty = probe.kitty_graphics();
  r.name = probe.version();
  r.iterm = r.name.rfind("iTerm2", 0) == 0;
  r.direct_colour = probe.direct_colour();
  r.key = input.got() != ReaderInput::Got::Nothing;
  return r;
}

}  // namespace picview
