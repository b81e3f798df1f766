// Arbitrary terminal input in arbitrary chunks at arbitrary times. Every event must be well
// formed, the decoder's buffer bounded, and a deadline that expire() has handled must lie in
// the future (else the host would spin). Splitting the bytes into reads that arrive at the
// same moment must not change what they decode to, keys or terminal answers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

class Checker : public pc::InputSink {
 public:
  std::vector<pc::InputEvent>* log = nullptr;
  std::vector<std::string>* answers = nullptr;

  void on_answer(const pc::TerminalAnswer& a) override {
    if (a.kind > pc::TerminalAnswer::kLastKind || a.len > pc::InputDecoder::kMaxAnswer) std::abort();
    if (a.len && !a.data) std::abort();
    if (answers) answers->push_back(std::to_string(a.kind) + std::string(reinterpret_cast<const char*>(a.data), a.len));
  }

  void on_input(const pc::InputEvent& e) override {
    switch (e.kind) {
      case pc::InputEvent::kKey:
        // Either an ASCII key or an extended one with a scan code, never neither.
        if ((e.key.ascii == 0) == (e.key.scan == 0)) std::abort();
        break;
      case pc::InputEvent::kMouse:
        if (e.col < 0 || e.col > pc::InputDecoder::kMaxCol) std::abort();
        if (e.row < 0 || e.row > pc::InputDecoder::kMaxRow) std::abort();
        if (e.buttons & ~7) std::abort();
        break;
      case pc::InputEvent::kInterrupt:
      case pc::InputEvent::kSuspend: break;
      default: std::abort();
    }
    if (log) log->push_back(e);
  }
};

bool Same(const std::vector<pc::InputEvent>& a, const std::vector<pc::InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].key.ascii != b[i].key.ascii || a[i].key.scan != b[i].key.scan ||
        a[i].col != b[i].col || a[i].row != b[i].row || a[i].buttons != b[i].buttons)
      return false;
  return true;
}

void CheckBounded(const pc::InputDecoder& d) {
  if (d.buffered() > pc::InputDecoder::kMaxSeq) std::abort();
}

}  // namespace

// Input layout: one byte of Esc timeout (ms), then records of [length][time step][bytes].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint64_t esc_us = (1 + data[0] % 200) * 1000ull;
  Checker sink;
  pc::InputDecoder timed;
  timed.set_esc_timeout_us(esc_us);

  static std::vector<uint8_t> all;
  static std::vector<pc::InputEvent> split_events, whole_events;
  static std::vector<std::string> split_answers, whole_answers;
  all.clear();
  split_events.clear();
  whole_events.clear();
  split_answers.clear();
  whole_answers.clear();
  pc::InputDecoder split;
  split.set_esc_timeout_us(esc_us);

  uint64_t now = 1'000'000;
  size_t i = 1;
  while (i + 2 <= size) {
    size_t n = data[i] % 64;
    const uint64_t step_us = static_cast<uint64_t>(data[i + 1]) * 997;  // 0 .. about 254 ms
    i += 2;
    if (n > size - i) n = size - i;

    // Time passes: the host wakes at the deadline, or later.
    const uint64_t next = now + step_us;
    if (timed.next_deadline_us() <= next) {
      const uint64_t wake = timed.next_deadline_us() > now ? timed.next_deadline_us() : now;
      timed.expire(wake, sink);
      if (timed.next_deadline_us() <= wake) std::abort();
    }
    now = next;
    timed.feed(data + i, n, now, sink);
    CheckBounded(timed);

    sink.log = &split_events;
    sink.answers = &split_answers;
    split.feed(data + i, n, 0, sink);
    sink.log = nullptr;
    sink.answers = nullptr;
    CheckBounded(split);
    all.insert(all.end(), data + i, data + i + n);
    i += n;
  }
  timed.expire(UINT64_MAX - 1, sink);
  if (timed.next_deadline_us() != UINT64_MAX) std::abort();

  pc::InputDecoder whole;
  whole.set_esc_timeout_us(esc_us);
  sink.log = &whole_events;
  sink.answers = &whole_answers;
  whole.feed(all.data(), all.size(), 0, sink);
  sink.log = nullptr;
  sink.answers = nullptr;
  if (!Same(split_events, whole_events) || split_answers != whole_answers) std::abort();
  return 0;
}
