// What the reader does at the terminal, read through the magazine's input scanner: any key at
// all ends the picture (whether or not the PC would have a code for it), and so does a mouse
// button going down; wheel turns, releases and the terminal's answers to queries (garbled
// window reports too) do not. One scanner serves the whole run, so a sequence split between
// the probe's reads and the wait's still scans as one, and a lone Esc is told from a key's
// sequence as the magazine tells it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/input_scanner.h"

namespace picview {

// The monotonic clock input times are taken on, in microseconds.
uint64_t NowUs();

class ReaderInput : private pc::ScanSink {
 public:
  enum class Got { Nothing, Key, Click };

  // While set, the terminal's answers go to probe.
  void listen(pc::CapabilityProbe* probe) { probe_ = probe; }
  // Bytes read at now_us.
  void feed(const uint8_t* data, size_t n, uint64_t now_us);
  // No bytes arrived until now_us: a lone Esc may have become the key.
  void expire(uint64_t now_us);
  // When expire() next has work to do, or UINT64_MAX.
  uint64_t next_deadline_us() const { return scanner_.next_deadline_us(); }
  // The first key or click so far.
  Got got() const { return got_; }

 private:
  void on_token(const pc::InputToken& t) override;
  void on_answer(const pc::TerminalAnswer& a) override;

  pc::InputScanner scanner_;
  pc::CapabilityProbe* probe_ = nullptr;
  uint64_t now_us_ = 0;
  Got got_ = Got::Nothing;
};

}  // namespace picview
