#include "probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/tty.h"

namespace picview {
namespace {

// How long a partial sequence already waiting may take to complete before the query goes out.
constexpr uint64_t kDrainLimitUs = 100'000;

// Reads into input what arrives within timeout_ms; false when the terminal has nothing more
// to give (timeout, end, error).
bool ReadSome(int in_fd, int timeout_ms, ReaderInput& input) {
  for (;;) {
    pollfd p{in_fd, POLLIN, 0};
    const int got = ::poll(&p, 1, timeout_ms);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !(p.revents & POLLIN)) return false;
    unsigned char buf[512];
    const ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    input.feed(buf, static_cast<size_t>(n), NowUs());
    return true;
  }
}

// What is waiting before anything is asked is not an answer to us: the magazine's own queries
// may still be answered as we start. It is read with nobody listening, so its answers are
// dropped and its keys kept; a sequence cut short gets a moment to finish, so its tail does not
// land after our query and pass for ours.
void DrainStale(int in_fd, ReaderInput& input) {
  input.listen(nullptr);
  const uint64_t start = NowUs();
  bool waiting = true;  // bytes were readable at once
  for (uint64_t now; (now = NowUs()) - start < kDrainLimitUs;) {
    if (waiting) {
      waiting = ReadSome(in_fd, 0, input);
      continue;
    }
    const uint64_t deadline = input.next_deadline_us();
    if (deadline == UINT64_MAX) break;  // nothing half read
    const uint64_t until = std::min(deadline, start + kDrainLimitUs);
    const int ms = until <= now ? 0 : static_cast<int>((until - now + 999) / 1000);
    if (!ReadSome(in_fd, ms, input)) input.expire(NowUs());
  }
}

}  // namespace

Probed Learned(const pc::CapabilityProbe& probe, const ReaderInput& input) {
  return {.probe = probe, .key = input.got() != ReaderInput::Got::Nothing};
}

Probed AskTerminal(const pc::TerminalEnvironment& env, int in_fd, int out_fd, uint64_t limit_us,
                   ReaderInput& input) {
  if (!env.ask) return {};
  DrainStale(in_fd, input);
  pc::CapabilityProbe probe;
  input.listen(&probe);
  // Under a multiplexer the kitty query's APC would be taken for a title.
  const std::string query = pc::CapabilityQuery(
      {.colour = true, .kitty = !env.multiplexed(), .name = true, .cell_size = true});
  pc::WriteAll(out_fd, query.data(), query.size());
  const uint64_t start = NowUs();
  probe.sent(start);
  while (!probe.fenced()) {
    const uint64_t now = NowUs();
    if (now - start >= limit_us) break;
    const int ms = static_cast<int>((limit_us - (now - start) + 999) / 1000);
    if (!ReadSome(in_fd, ms, input)) break;
  }
  input.listen(nullptr);
  Probed r = Learned(probe, input);
  r.asked = true;
  return r;
}

}  // namespace picview
