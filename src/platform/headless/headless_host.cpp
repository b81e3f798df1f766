/*
 * Runs a test script on a virtual clock. The add method keeps events sorted by time in a vector,
 * with next_ marking the first one not yet fired. Waits jump now_us_ straight to the timeout or to
 * the next event, whichever comes first, then fire every event that is due. When no input can ever
 * come, the wait throws ScriptEnd.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>

#include "platform/machine.h"

namespace pc {

HeadlessHost::HeadlessHost(bool mouse_installed) {
  Machine& m = machine();
  m.attach(this);
  m.power_on();
  // This comes after power_on, which also powers on the mouse driver.
  m.mouse.set_installed(mouse_installed);
}

HeadlessHost::~HeadlessHost() {
  Machine& m = machine();
  // The host detaches only while it is still the one attached, so a host attached after it stays
  // in place.
  if (&m.host() == this) m.attach(nullptr);
}

void HeadlessHost::present() {
  ++presents;
  if (on_present) on_present();
}

int HeadlessHost::run_program(const char* path, const char* const argv[]) {
  return program_runner ? program_runner(path, argv) : kCannotRun;
}

void HeadlessHost::add(uint64_t t_ms, std::function<void()> fire) {
  const uint64_t t = t_ms * 1000;
  // Keep the unfired tail sorted by time, stable for equal times.
  auto pos = std::upper_bound(events_.begin() + static_cast<long>(next_), events_.end(), t,
                              [](uint64_t v, const Event& e) { return v < e.t_us; });
  events_.insert(pos, Event{t, std::move(fire)});
}

void HeadlessHost::key_at(uint64_t t_ms, Key k) {
  add(t_ms, [k] { machine().keyboard.push(k); });
}

void HeadlessHost::text_at(uint64_t t_ms, const std::string& text) {
  for (unsigned char c : text) key_at(t_ms, Key{c, 0});
}

void HeadlessHost::mouse_at(uint64_t t_ms, int col, int row, uint8_t buttons) {
  // The script uses 1-based cells, but the driver is given 0-based ones.
  add(t_ms, [col, row, buttons] { machine().mouse.host_report(col - 1, row - 1, buttons); });
}

void HeadlessHost::call_at(uint64_t t_ms, std::function<void()> fn) { add(t_ms, std::move(fn)); }

void HeadlessHost::deliver_due() {
  while (next_ < events_.size() && events_[next_].t_us <= now_us_) {
    // Copy first: the callback may add events and reallocate the vector.
    auto fire = events_[next_].fire;
    // next_ moves on before the callback runs, so a wait or add inside the callback does not fire
    // this event a second time.
    ++next_;
    fire();
  }
}

void HeadlessHost::advance_to_ms(uint64_t t_ms) {
  const uint64_t t = t_ms * 1000;
  while (next_ < events_.size() && events_[next_].t_us <= t) {
    // The clock stops at each event's own time on the way to t, so each callback sees the time it
    // was scheduled for.
    now_us_ = std::max(now_us_, events_[next_].t_us);
    deliver_due();
  }
  now_us_ = std::max(now_us_, t);
}

void HeadlessHost::wait_input(int64_t timeout_us, WaitKind kind) {
  if (timeout_us == 0) {
    // A zero timeout is a poll: it costs virtual time but never jumps to the next event.
    now_us_ += poll_cost_us_;
    deliver_due();
    return;
  }
  // Once the script is exhausted, only a Delay still runs, because its wait has its own end.
  if (script_done() && kind != WaitKind::Delay) throw ScriptEnd();
  uint64_t until = timeout_us < 0 ? UINT64_MAX : now_us_ + static_cast<uint64_t>(timeout_us);
  // With now at 1000, a timeout of 5000 and the next event at 4000, the wait ends at 4000; an
  // overdue event never moves the clock back.
  if (next_ < events_.size()) until = std::min(until, std::max(now_us_, events_[next_].t_us));
  if (until == UINT64_MAX) throw ScriptEnd();
  now_us_ = until;
  deliver_due();
}

}  // namespace pc
