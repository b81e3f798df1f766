#include "platform/machine.h"

#include <chrono>

namespace pc {
namespace {

// Used while no backend is attached: real time, nothing shown, no input.
class NullHost : public Host {
 public:
  uint64_t now_us() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void present() override {}
  void wait_input(int64_t, WaitKind) override {}
};

NullHost null_host;

}  // namespace

Machine::Machine() : ansi(*this), host_(&null_host) { power_on(); }

Machine& machine() {
  static Machine m;
  return m;
}

void Machine::attach(Host* h) { host_ = h ? h : &null_host; }

void Machine::power_on() {
  video.set_mode(kModeC80);
  cursor_ = Cursor{};
  ++cursor_gen_;
  keyboard.clear();
  mouse.power_on();
  ansi.power_on();
  presented_gen_ = polled_activity_ = ~0ull;
  last_present_us_ = 0;
  idle_since_us_ = 0;
}

void Machine::set_cursor(int col, int row) {
  if (col == cursor_.col && row == cursor_.row) return;
  cursor_.col = col;
  cursor_.row = row;
  ++cursor_gen_;
}

void Machine::set_cursor_visible(bool on) {
  if (cursor_.visible == on) return;
  cursor_.visible = on;
  ++cursor_gen_;
}

void Machine::set_mode(int mode) {
  video.set_mode(mode);
  set_cursor(0, 0);
  set_cursor_visible(true);
}

void Machine::present() {
  host_->present();
  presented_gen_ = change_generation();
}

// The frame rate only limits the frames a busy program's polls show: a program that waits (a
// delay, a key read) is shown at once, so neither an animation's last frame nor a key's
// change is held back by the frame before it.
void Machine::present_polled() {
  present();
  last_present_us_ = host_->now_us();
}

bool Machine::poll_key() {
  host_->wait_input(0, WaitKind::Idle);
  if (!keyboard.empty()) {
    idle_since_us_ = 0;
    return true;
  }

  // Mouse input the program has not read yet (taken in during its pass, or held back by the
  // driver until its next status read).
  const bool mouse_news = mouse.input_generation() != polled_mouse_;
  polled_mouse_ = mouse.input_generation();
  const uint64_t gen = change_generation();
  const uint64_t activity = gen + ansi.writes();
  const uint64_t now = host_->now_us();
  if (activity != polled_activity_) {
    // The program is producing output: show it at the frame rate, never wait.
    polled_activity_ = activity;
    idle_since_us_ = 0;
    if (gen != presented_gen_ && now - last_present_us_ >= static_cast<uint64_t>(kFrameUs))
      present_polled();
    return false;
  }
  if (gen != presented_gen_) {
    // Output stopped with a frame still owed: wait until it is due (input wakes us), show it.
    const int64_t due = static_cast<int64_t>(last_present_us_ + kFrameUs) - static_cast<int64_t>(now);
    if (due > 0) host_->wait_input(due, WaitKind::Idle);
    present_polled();
    idle_since_us_ = 0;
  } else {
    // Nothing happens: sleep in the host's wait so an idle poll loop costs no CPU. Mouse news
    // starts the quiet again: the wait is brief, never for input alone, so the program reads
    // a press it has not yet seen without the next event.
    if (!idle_since_us_ || mouse_news) idle_since_us_ = now;
    const bool long_quiet = now - idle_since_us_ >= static_cast<uint64_t>(kIdleBackoffUs);
    host_->wait_input(long_quiet ? -1 : kIdlePollUs, WaitKind::Idle);
  }
  return !keyboard.empty();
}

Key Machine::wait_key() {
  present();
  while (keyboard.empty()) {
    host_->wait_input(-1, WaitKind::Key);
    if (change_generation() != presented_gen_) present();
  }
  return keyboard.pop();
}

void Machine::sleep_ms(int ms) {
  present();
  if (ms <= 0) return;
  const uint64_t deadline = host_->now_us() + static_cast<uint64_t>(ms) * 1000;
  for (uint64_t now = host_->now_us(); now < deadline; now = host_->now_us()) {
    host_->wait_input(static_cast<int64_t>(deadline - now), WaitKind::Delay);
    if (change_generation() != presented_gen_) present();
  }
}

}  // namespace pc
