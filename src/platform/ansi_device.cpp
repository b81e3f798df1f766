#include "platform/ansi_device.h"

#include <array>
#include <cstring>

#include "platform/ansi_colours.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr uint8_t kEsc = 0x1B;

// The driver acts on exactly these bytes; every other byte is a picture.
constexpr bool is_control(uint8_t b) {
  return b == 0x07 || b == 0x08 || b == 0x0A || b == 0x0D || b == kEsc;
}

constexpr std::array<bool, 256> kDrawable = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = !is_control(static_cast<uint8_t>(b));
  return t;
}();

// Bytes the bulk path draws or moves the cursor for without leaving its loop.
constexpr std::array<bool, 256> kText = [] {
  std::array<bool, 256> t = kDrawable;
  t['\r'] = t['\n'] = true;
  return t;
}();

// Final bytes the driver executes; any other byte ends a sequence as a plain byte.
constexpr std::array<bool, 256> kFinal = [] {
  std::array<bool, 256> t{};
  for (char c : {'A', 'B', 'C', 'D', 'H', 'J', 'K', 'R', 'f', 'h', 'l', 'm', 'n', 'p', 'q', 's', 'u'})
    t[static_cast<uint8_t>(c)] = true;
  return t;
}();

// SGR as the driver computes it: attr = (attr AND mask) OR bits. Values the driver does not
// know keep the attribute as it is.
struct SgrOp {
  uint8_t mask;
  uint8_t bits;
};
constexpr SgrOp kIgnore{0xFF, 0x00};

constexpr std::array<SgrOp, 256> kSgr = [] {
  std::array<SgrOp, 256> t{};
  for (auto& op : t) op = kIgnore;
  t[0] = {0x00, 0x07};
  t[1] = {0xFF, 0x08};
  t[4] = {0xF8, 0x01};
  t[5] = {0xFF, 0x80};
  t[7] = {0xF8, 0x70};
  t[8] = {0x88, 0x00};
  for (int i = 0; i < 8; ++i) {
    t[30 + i] = {0xF8, DosOfAnsi(i)};
    t[40 + i] = {0x8F, static_cast<uint8_t>(DosOfAnsi(i) << 4)};
  }
  return t;
}();

// Set/reset mode values that are BIOS video modes: text 0-3, graphics 4-6 and 13-19.
constexpr bool is_video_mode(int n) { return n <= 6 || (n >= 13 && n <= 19); }

}  // namespace

void AnsiDevice::power_on() {
  attr_ = 0x07;
  wrap_ = true;
  state_ = State::Normal;
  quote_ = 0;
  fresh_ = true;
  last_ = 0;
  params_[0] = 0;
  saved_col_ = saved_row_ = 0;
}

int AnsiDevice::rows() const { return m_.video.rows(); }

int AnsiDevice::cur_col() const {
  const int c = m_.cursor().col;
  return c < 0 ? 0 : (c >= kColumns ? kColumns - 1 : c);
}

int AnsiDevice::cur_row() const {
  const int r = m_.cursor().row;
  const int bottom = rows() - 1;
  return r < 0 ? 0 : (r > bottom ? bottom : r);
}

void AnsiDevice::line_feed() {
  const int bottom = rows() - 1;
  const int row = cur_row();
  if (row >= bottom) {
    m_.video.scroll_up(0, 0, kColumns - 1, bottom, attr_);
    m_.set_cursor(cur_col(), bottom);
  } else {
    m_.set_cursor(cur_col(), row + 1);
  }
}

void AnsiDevice::glyph(uint8_t c) {
  const int col = cur_col();
  const int row = cur_row();
  m_.video.put(col, row, c, attr_);
  // Immediate wrap: the cursor leaves column 80 as soon as it is written.
  if (col + 1 < kColumns) {
    m_.set_cursor(col + 1, row);
  } else if (!wrap_) {
    m_.set_cursor(kColumns - 1, row);
  } else {
    m_.set_cursor(0, row);
    line_feed();
  }
}

size_t AnsiDevice::text_run(const uint8_t* data, size_t n) {
  // Glyphs, CR and LF in one pass. Scrolling moves no memory here: the screen's rows are
  // used as a ring whose first row is `top`, and put back in order once at the end.
  const int nrows = rows();
  const int bottom = nrows - 1;
  int col = cur_col();
  int row = cur_row();
  int top = 0;
  uint8_t* mem = m_.video.mutable_bytes();
  const uint8_t a = attr_;
  auto line_at = [&](int r) {
    const int p = r + top;
    return mem + (p >= nrows ? p - nrows : p) * kRowBytes;
  };
  uint8_t* line = line_at(row);
  size_t i = 0;
  for (; i < n; ++i) {
    const uint8_t b = data[i];
    if (kDrawable[b]) {
      line[col * 2] = b;
      line[col * 2 + 1] = a;
      if (++col < kColumns) continue;
      if (!wrap_) {
        col = kColumns - 1;
        continue;
      }
      col = 0;
    } else if (b == '\r') {
      col = 0;
      continue;
    } else if (b != '\n') {
      break;
    }
    // Line feed, or the wrap after column 80.
    if (row < bottom) {
      ++row;
    } else {
      uint8_t* gone = line_at(0);
      for (int c = 0; c < kColumns; ++c) {
        gone[c * 2] = ' ';
        gone[c * 2 + 1] = a;
      }
      if (++top == nrows) top = 0;
    }
    line = line_at(row);
  }
  if (top) {
    uint8_t first[kVideoBytes];
    const size_t head = static_cast<size_t>(top) * kRowBytes;
    const size_t rest = static_cast<size_t>(nrows - top) * kRowBytes;
    std::memcpy(first, mem, head);
    std::memmove(mem, mem + head, rest);
    std::memcpy(mem + rest, first, head);
  }
  m_.set_cursor(col, row);
  return i;
}

void AnsiDevice::plain(uint8_t b) {
  switch (b) {
    case 0x07: m_.host().beep(); break;
    case 0x08: {
      const int col = cur_col();
      m_.set_cursor(col > 0 ? col - 1 : 0, cur_row());
      break;
    }
    case 0x0A: line_feed(); break;
    case 0x0D: m_.set_cursor(0, cur_row()); break;
    default: glyph(b); break;
  }
}

void AnsiDevice::next_param() {
  if (last_ < kMaxParams - 1) ++last_;
  params_[last_] = 0;
  fresh_ = true;
}

void AnsiDevice::store_param(uint8_t v) {
  // A string byte takes the parameter slot it starts in, then one slot per byte.
  if (!fresh_) next_param();
  params_[last_] = v;
  fresh_ = false;
}

void AnsiDevice::param_byte(uint8_t b) {
  if (b >= '0' && b <= '9') {
    params_[last_] = static_cast<uint8_t>(params_[last_] * 10 + (b - '0'));  // modulo 256
    fresh_ = false;
  } else if (b == ';') {
    next_param();
  } else if (b == '=' || b == '?') {
    // Private markers mean nothing to this driver, wherever they stand.
  } else if (b == '"' || b == '\'') {
    quote_ = b;
    state_ = State::Quoted;
  } else if (kFinal[b]) {
    state_ = State::Normal;
    execute(b);
  } else {
    // Not part of any sequence: drop what was collected and treat the byte as plain,
    // so an ESC here is drawn and starts nothing.
    state_ = State::Normal;
    if (b == kEsc) glyph(b);
    else plain(b);
  }
}

void AnsiDevice::write(uint8_t b) {
  ++writes_;
  switch (state_) {
    case State::Normal:
      if (b == kEsc) state_ = State::Escape;
      else plain(b);
      break;
    case State::Escape:
      if (b == '[') {
        state_ = State::Params;
        last_ = 0;
        params_[0] = 0;
        fresh_ = true;
      } else if (b != kEsc) {
        state_ = State::Normal;
        plain(b);
      }
      break;
    case State::Params:
      param_byte(b);
      break;
    case State::Quoted:
      if (b == quote_) state_ = State::Params;
      else store_param(b);
      break;
  }
}

void AnsiDevice::write(const uint8_t* data, size_t n) {
  ++writes_;
  size_t i = 0;
  while (i < n) {
    if (state_ == State::Normal && kText[data[i]]) {
      i += text_run(data + i, n - i);
    } else {
      write(data[i]);
      ++i;
    }
  }
}

void AnsiDevice::execute(uint8_t final) {
  const int n = params_[0] ? params_[0] : 1;  // counts and positions: 0 means 1
  const int col = cur_col();
  const int row = cur_row();
  const int bottom = rows() - 1;
  switch (final) {
    case 'H':
    case 'f': {
      const int r = (params_[0] ? params_[0] : 1) - 1;
      const int c0 = last_ >= 1 ? params_[1] : 0;
      const int c = (c0 ? c0 : 1) - 1;
      if (r > bottom) break;  // the driver ignores a row below the screen
      m_.set_cursor(c < kColumns ? c : kColumns - 1, r);
      break;
    }
    case 'A': m_.set_cursor(col, row - n < 0 ? 0 : row - n); break;
    case 'B': m_.set_cursor(col, row + n > bottom ? bottom : row + n); break;
    case 'C': m_.set_cursor(col + n >= kColumns ? kColumns - 1 : col + n, row); break;
    case 'D': m_.set_cursor(col - n < 0 ? 0 : col - n, row); break;
    case 'J':
      // Whatever the parameter: the whole screen in the current colours, cursor home.
      m_.video.fill(0, 0, kColumns - 1, bottom, ' ', attr_);
      m_.set_cursor(0, 0);
      break;
    case 'K': m_.video.fill(col, row, kColumns - 1, row, ' ', attr_); break;
    case 'm': sgr(); break;
    case 's':
      saved_col_ = col;
      saved_row_ = row;
      break;
    case 'u': m_.set_cursor(saved_col_, saved_row_ > bottom ? bottom : saved_row_); break;
    case 'n': status_report(); break;
    case 'h': set_mode(true); break;
    case 'l': set_mode(false); break;
    case 'R':  // a cursor position report written to the screen does nothing
    case 'p':  // key reassignment: never act on it (the "ANSI bomb")
    case 'q':  // extended-keyboard switch
    default: break;
  }
}

void AnsiDevice::sgr() {
  uint8_t a = attr_;
  for (int i = 0; i <= last_; ++i) {
    const SgrOp op = kSgr[params_[i]];
    a = static_cast<uint8_t>((a & op.mask) | op.bits);
  }
  attr_ = a;
}

void AnsiDevice::set_mode(bool on) {
  const int mode = params_[0];
  if (mode == 7) {
    wrap_ = on;
  } else if (is_video_mode(mode)) {
    // A BIOS mode set; the colours and the wrap flag stay as they are.
    m_.set_mode(kModeC80);
  }
}

void AnsiDevice::status_report() {
  // ESC [ rr ; cc R CR, two digits each, typed as console input ahead of later keys.
  const int r = cur_row() + 1;
  const int c = cur_col() + 1;
  const uint8_t reply[] = {kEsc,
                           '[',
                           static_cast<uint8_t>('0' + r / 10),
                           static_cast<uint8_t>('0' + r % 10),
                           ';',
                           static_cast<uint8_t>('0' + c / 10),
                           static_cast<uint8_t>('0' + c % 10),
                           'R',
                           '\r'};
  for (uint8_t b : reply) m_.keyboard.push(Key{b, 0});
}

}  // namespace pc
