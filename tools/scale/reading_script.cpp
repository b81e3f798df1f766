#include "reading_script.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace scale {
namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kStepTimeoutNs = 15'000 * kMs;

}  // namespace

// The picture viewer draws once and waits: its output stopping means it is ready for a key.
const std::vector<Step> kToMainMenu = {
    {"", "Choice:"},
    {"y", {}, {}, 300},
    {" ", "About the Magazine", {}, 0, false, 2000},
};

const std::vector<Step> kReadingSession = {
    {kDown, {}, {}, 0, true},
    {kDown, {}, {}, 0, true},
    {kUp, {}, {}, 0, true},
    {kRight, "A Feature VGA", {}, 0, true},
    {kEnter, "The DUSKHARBOR Crew", {}, 0, true},  // the article's author line
    {kDown, {}, {}, 0, true},
    {kDown, {}, {}, 0, true},
    {kDown, {}, {}, 0, true},
    {kPgDn, {}, {}, 0, true},
    {kDown, {}, {}, 0, true},
    {kPgUp, {}, {}, 0, true},
    {kUp, {}, {}, 0, true},
    // A lone Esc is only known for the Esc key once the terminal's Esc timeout (50 ms) has
    // passed without more bytes: not a latency sample either.
    {kEsc, "A Feature VGA", "The DUSKHARBOR Crew"},
    {kRight, "The Lighthouse", {}, 0, true},
    {kDown, {}, {}, 0, true},
    {kEnter, "PRESS A KEY", {}, 0, true},
    // The prompt looks at the keyboard once per 400 ms colour cycle: not a latency sample.
    {" ", "The Lighthouse", "PRESS A KEY"},
    {kUp, {}, {}, 0, true},
    {kRight, "About the Magazine", {}, 0, true},
};

const std::vector<Step> kToFarewell = {
    {kEsc, {}, {}, 300},
    {" ", "Press a key to quit!", {}, 0, false, 2000},
    {" ", "Thanks for creaming!"},
};

void Reader::run(const std::vector<Step>* steps, bool loop) {
  trace_ = getenv("DH_SCALE_TRACE") != nullptr;
  steps_ = steps;
  loop_ = loop;
  at_ = 0;
  waiting_ = false;
  // A pause first, as between any two steps: a key right after a frame would wait for the
  // frame rate, which is not what a reader meets.
  wake_ns_ = NowNs() + static_cast<uint64_t>(think_min_) * kMs;
}

void Reader::begin_step(uint64_t now) {
  const Step& s = (*steps_)[at_];
  frames_at_send_ = m_.frames();
  bytes_at_send_ = bytes_seen_ = m_.bytes_read();
  bytes_at_ns_ = now;
  sampled_ = false;
  first_look_ = true;
  if (!s.keys.empty()) m_.send(s.keys);
  sent_ns_ = s.keys.empty() ? now : m_.last_send_ns();
  waiting_ = true;
  wake_ns_ = now + (s.retry_ms ? s.retry_ms * kMs : kStepTimeoutNs);
  if (s.quiet_ms) wake_ns_ = std::min(wake_ns_, now + s.quiet_ms * kMs);
}

bool Reader::step_done(const Step& s, uint64_t now) const {
  if (s.quiet_ms)
    return m_.bytes_read() > bytes_at_send_ && now - bytes_at_ns_ >= s.quiet_ms * kMs;
  if (s.has.empty() && s.lacks.empty()) return m_.frames() > frames_at_send_;
  const std::string text = m_.screen_text();
  return (s.has.empty() || text.find(s.has) != std::string::npos) &&
         (s.lacks.empty() || text.find(s.lacks) == std::string::npos);
}

void Reader::tick(uint64_t now) {
  while (steps_ && !failed_) {
    const Step& s = (*steps_)[at_];
    if (!waiting_) {
      if (now < wake_ns_) return;  // thinking
      begin_step(now);
      continue;
    }
    if (s.timed && !sampled_ && m_.frames() > frames_at_send_) {
      latencies_ms.push_back(static_cast<double>(m_.last_frame_ns() - sent_ns_) / 1e6);
      sampled_ = true;
      if (trace_) fprintf(stderr, "step %zu: %.3f ms\n", at_, latencies_ms.back());
    }
    // The first look after the keys, then again whenever something new arrived.
    const bool fresh = m_.bytes_read() != bytes_seen_ || first_look_;
    first_look_ = false;
    if (fresh) {
      bytes_seen_ = m_.bytes_read();
      bytes_at_ns_ = now;
    }
      const bool done = (fresh || s.quiet_ms || (s.has.empty() && s.lacks.empty()))
                          ? step_done(s, now)
                          : false;
    if (!done) {
      if (m_.ended()) {
        failed_ = true;
        failure_ = "the magazine ended early";
      } else if (now >= sent_ns_ + kStepTimeoutNs) {
        failed_ = true;
        failure_ = s.has.empty() ? "no answer to a key" : s.has.data();
      } else if (s.retry_ms && now >= wake_ns_) {
        m_.send(s.keys);
        wake_ns_ = now + s.retry_ms * kMs;
      } else if (s.quiet_ms) {
        // Before any output the next look is due when output comes, or at the timeout.
        wake_ns_ = sent_ns_ + kStepTimeoutNs;
        if (m_.bytes_read() > bytes_at_send_)
          wake_ns_ = std::min(wake_ns_, bytes_at_ns_ + s.quiet_ms * kMs);
      }
      return;
    }
    ++steps_done;
    waiting_ = false;
    if (++at_ == steps_->size()) {
      if (!loop_) {
        steps_ = nullptr;
        return;
      }
      at_ = 0;
    }
    const int think = std::uniform_int_distribution<int>(think_min_, think_max_)(rng_);
    wake_ns_ = now + static_cast<uint64_t>(think) * kMs;
  }
}

bool RunAlone(MagazinePty& m, const std::vector<Step>& steps, std::vector<double>* latencies_ms,
              int think_ms) {
  Reader r(m, 1, think_ms, think_ms);
  r.run(&steps, false);
  while (!r.finished() && !r.failed()) {
    const uint64_t now = NowNs();
    r.tick(now);
    if (r.finished() || r.failed()) break;
    const uint64_t wake = r.next_tick_ns();
    const int ms = wake > now ? static_cast<int>((wake - now) / kMs) + 1 : 0;
    pollfd p{m.fd(), POLLIN, 0};
    poll(&p, 1, ms);
    m.pump_available();
  }
  if (latencies_ms)
    latencies_ms->insert(latencies_ms->end(), r.latencies_ms.begin(), r.latencies_ms.end());
  if (r.failed())
    fprintf(stderr, "scripted reader stopped: %s\n%s\n", r.failure(), m.screen_text().c_str());
  return !r.failed();
}

}  // namespace scale
