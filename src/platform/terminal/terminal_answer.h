// A reply of the terminal to a query, as the input scanner recognised it: what the scanner
// hands on and what the capability prober reads, so neither needs the other's header.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

// As it came (introducer and terminator stripped); its bytes live only as long as the call
// that hands it on.
struct TerminalAnswer {
  enum Kind : uint8_t {
    kPrimaryAttributes,    // CSI ? ... c   (DA1; data without the '?' and the 'c')
    kSecondaryAttributes,  // CSI > ... c   (DA2)
    kDeviceControl,        // ESC P ... ST  (XTGETTCAP, DECRQSS, XTVERSION)
    kApplication,          // ESC _ ... ST  (kitty graphics)
    kStatusReport,         // CSI n n  (DSR: the terminal's status, 0 for "ready")
    kWindowReport,         // CSI 4|6|8 ; a ; b t  (window pixels, cell pixels, text area)
    kLastKind = kWindowReport,
  };
  Kind kind = kPrimaryAttributes;
  const uint8_t* data = nullptr;
  size_t len = 0;
};

}  // namespace pc
