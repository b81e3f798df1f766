// The console device behind standard output, interpreting the byte stream as the DOS
// ANSI console driver does. It only ever writes into video memory and the shared cursor;
// no byte of the stream reaches the host terminal.
//
// Choices where drivers differ (see the ANSI console reference):
// - CUP naming a row below the screen is ignored, as the DOS driver's code does;
// - CUD stops at the bottom row (the DOS driver's code lets it go one row below);
// - the status report's reply is typed into the keyboard buffer as keys;
// - key reassignment ('p') and the extended-keyboard switch ('q') are parsed and discarded;
// - set/reset mode 7 switches line wrap; 0-6 and the graphics modes 13-19 all act as a BIOS
//   mode set to 80x25 colour text (clear to light grey on black, cursor home), the one text
//   mode this PC shows.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

class Machine;

class AnsiDevice {
 public:
  explicit AnsiDevice(Machine& m) : m_(m) {}

  void write(uint8_t byte);
  // Same result as writing the bytes one at a time; runs of printable bytes take a fast path.
  void write(const uint8_t* data, size_t n);

  // Bumped by every write call, also those that change nothing on screen (the bytes of an
  // escape sequence), so a program streaming output is never taken for an idle one.
  uint64_t writes() const { return writes_; }

  uint8_t attr() const { return attr_; }
  bool wrap() const { return wrap_; }
  // Nothing half-parsed is waiting for more bytes.
  bool idle() const { return state_ == State::Normal; }

  // State at driver load: light grey on black, wrap on, parser idle, saved position home.
  void power_on();

  // Parameters kept per sequence; further values overwrite the last one, as in the driver.
  static constexpr int kMaxParams = 32;

 private:
  uint64_t writes_ = 0;
  enum class State : uint8_t { Normal, Escape, Params, Quoted };

  void plain(uint8_t b);
  // Handles the glyphs, CRs and LFs at the start of data; returns how many bytes it took.
  size_t text_run(const uint8_t* data, size_t n);
  // Draws any byte, control bytes included, as its glyph.
  void glyph(uint8_t c);
  void line_feed();
  void param_byte(uint8_t b);
  void next_param();
  void store_param(uint8_t v);
  void execute(uint8_t final);
  void sgr();
  void set_mode(bool on);
  void status_report();

  int rows() const;
  // The shared cursor, pulled onto the screen in case other software left it off it.
  int cur_col() const;
  int cur_row() const;

  Machine& m_;
  uint8_t attr_ = 0x07;
  bool wrap_ = true;
  State state_ = State::Normal;
  uint8_t quote_ = 0;
  bool fresh_ = true;  // the current parameter has had no digit or string byte yet
  int last_ = 0;       // index of the parameter being collected
  uint8_t params_[kMaxParams] = {};
  int saved_col_ = 0;
  int saved_row_ = 0;
};

}  // namespace pc
