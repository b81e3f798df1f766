// Arbitrary bytes into the console device. After every write call the cursor must be on the
// screen; at the end the unseen rows are untouched (or blank after a mode set); the stream written
// in blocks (the fast path) must leave exactly the state that byte-by-byte writing leaves.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace {

struct Snapshot {
  uint8_t mem[pc::kVideoBytes];
  int col, row, mode, beeps;
  uint8_t attr;
  bool wrap, idle;
  uint8_t keys[pc::Keyboard::kCapacity];
  size_t nkeys;
};

pc::HeadlessHost& Host() {
  static pc::HeadlessHost* host = new pc::HeadlessHost();
  return *host;
}

// Rows below the screen get a pattern no sequence can draw by accident of a bad offset.
void Prepare(bool tall) {
  pc::Machine& m = pc::machine();
  m.power_on();
  if (tall) m.set_mode(pc::kModeC4350);
  uint8_t* mem = m.video.mutable_bytes();
  for (int r = m.video.rows(); r < pc::kMaxRows; ++r)
    for (int c = 0; c < pc::kColumns; ++c) {
      mem[pc::VideoMemory::offset(c, r)] = static_cast<uint8_t>(r);
      mem[pc::VideoMemory::offset(c, r) + 1] = static_cast<uint8_t>(c);
    }
}

void CheckCursor() {
  pc::Machine& m = pc::machine();
  const pc::Cursor& cur = m.cursor();
  if (cur.col < 0 || cur.col >= pc::kColumns || cur.row < 0 || cur.row >= m.video.rows()) std::abort();
  if (m.keyboard.size() > pc::Keyboard::kCapacity) std::abort();
}

void CheckUnseenRows() {
  pc::Machine& m = pc::machine();
  for (int r = m.video.rows(); r < pc::kMaxRows; ++r)
    for (int c = 0; c < pc::kColumns; ++c) {
      const uint8_t ch = m.video.ch(c, r), a = m.video.attr(c, r);
      const bool pattern = ch == r && a == c;
      const bool blank = ch == ' ' && a == pc::kBlankAttr;
      if (!pattern && !blank) std::abort();
    }
}

void Take(Snapshot& s) {
  pc::Machine& m = pc::machine();
  std::memcpy(s.mem, m.video.bytes(), sizeof s.mem);
  s.col = m.cursor().col;
  s.row = m.cursor().row;
  s.mode = m.video.mode();
  s.beeps = Host().beeps;
  s.attr = m.ansi.attr();
  s.wrap = m.ansi.wrap();
  s.idle = m.ansi.idle();
  s.nkeys = 0;
  while (!m.keyboard.empty()) s.keys[s.nkeys++] = m.keyboard.pop().ascii;
}

bool Same(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(a.mem, b.mem, sizeof a.mem) == 0 && a.col == b.col && a.row == b.row &&
         a.mode == b.mode && a.beeps == b.beeps && a.attr == b.attr && a.wrap == b.wrap &&
         a.idle == b.idle && a.nkeys == b.nkeys && std::memcmp(a.keys, b.keys, a.nkeys) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: the screen height; second: the size of the write calls.
  const bool tall = data[0] & 1;
  const size_t chunk = 1 + data[1] % 97;
  data += 2;
  size -= 2;
  pc::Machine& m = pc::machine();

  static Snapshot bulk, bytewise;
  Host().beeps = 0;
  Prepare(tall);
  for (size_t i = 0; i < size; i += chunk) {
    const size_t n = size - i < chunk ? size - i : chunk;
    m.ansi.write(data + i, n);
    CheckCursor();
  }
  CheckUnseenRows();
  Take(bulk);

  Host().beeps = 0;
  Prepare(tall);
  for (size_t i = 0; i < size; ++i) {
    m.ansi.write(data[i]);
    CheckCursor();
  }
  CheckUnseenRows();
  Take(bytewise);

  if (!Same(bulk, bytewise)) std::abort();
  return 0;
}
