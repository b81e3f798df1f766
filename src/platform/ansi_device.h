// The console device behind standard output, interpreting the byte stream as the DOS
// ANSI console driver does. It only ever writes into video memory; no byte reaches the host.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

class Machine;

class AnsiDevice {
 public:
  explicit AnsiDevice(Machine& m) : m_(m) {}

  void write(uint8_t byte);
  void write(const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) write(data[i]);
  }

  uint8_t attr() const { return attr_; }
  // State at driver load: light grey on black, wrap on, parser idle, saved position home.
  void power_on();

 private:
  void glyph(uint8_t c);
  void line_feed();

  Machine& m_;
  uint8_t attr_ = 0x07;
  bool wrap_ = true;
};

}  // namespace pc
