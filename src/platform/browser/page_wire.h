// The page's input events as they cross from web/page.js to the browser host: the one place
// their numbers are named. At build time web/page_wire.py writes every constant below into
// page.js (as kWire.EventKey and so on), so the two languages cannot drift apart; keep to one
// `inline constexpr int kName = value;` a line for it.
//
// An event is {kind, n: [three numbers], key, code}; n's slots per kind are named here.
#pragma once

namespace pc::wire {

// Kinds.
inline constexpr int kEventNone = 0;     // the queue is empty (or holds nothing the host may take)
inline constexpr int kEventKey = 1;      // a key, real or on-screen: key and code as the DOM names them
inline constexpr int kEventPointer = 2;  // where the pointer is and the buttons held
inline constexpr int kEventWheel = 3;    // a wheel notch; the host turns it into keys (wheel.h)

// A key event's numbers.
inline constexpr int kKeyMods = 0;  // modifier bits below
inline constexpr int kModShift = 1;
inline constexpr int kModCtrl = 2;
inline constexpr int kModAlt = 4;

// A pointer event's numbers.
inline constexpr int kPointerX = 0;        // 0 .. kFraction - 1 across the screen
inline constexpr int kPointerY = 1;        // 0 .. kFraction - 1 down the screen
inline constexpr int kPointerButtons = 2;  // DOM's MouseEvent.buttons and DOS's INT 33h bits agree
inline constexpr int kFraction = 65536;
inline constexpr int kButtonLeft = 1;  // a touch is the left button
inline constexpr int kButtonRight = 2;
inline constexpr int kButtonMiddle = 4;

// A wheel event's numbers.
inline constexpr int kWheelNotch = 0;  // 1: toward the reader (scrolls down); -1: away

inline constexpr int kEventNumbers = 3;  // n's length

}  // namespace pc::wire
