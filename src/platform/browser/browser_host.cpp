#include "platform/browser/browser_host.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/browser/dom_keys.h"
#include "platform/browser/screen_text.h"
#include "platform/browser/text_canvas.h"
#include "platform/browser/page_wire.h"
#include "platform/machine.h"
#include "platform/wheel.h"

// The page's side (web/duskharbor.js keeps the queue of input events and the canvas).
// clang-format off
EM_JS(void, js_wait, (double ms), {
  return Asyncify.handleSleep(function(wakeUp) { Module.dh.sleep(ms, wakeUp); });
});
// A frame of the display: wakes after the page has shown what was drawn before it.
EM_JS(void, js_frame, (), {
  return Asyncify.handleSleep(function(wakeUp) { Module.dh.frame(wakeUp); });
});
// The next event of the page's queue as page_wire.h lays it out: its kind returned, its
// numbers in nums, a key's names in key and code.
EM_JS(int, js_next_event, (int* nums, int num_count, char* key, int key_len, char* code,
                           int code_len, int key_room, int notch_room, int keep_buttons), {
  var e = Module.dh.takeEvent(key_room, notch_room, keep_buttons);
  if (!e) return 0;
  for (var i = 0; i < num_count; ++i) HEAP32[(nums >> 2) + i] = e.n[i] | 0;
  stringToUTF8(e.key || "", key, key_len);
  stringToUTF8(e.code || "", code, code_len);
  return e.kind;
});
EM_JS(void, js_blit, (const void* pixels, int x, int y, int w, int h), {
  Module.dh.blit(HEAPU8.buffer, pixels, x, y, w, h);
});
EM_JS(void, js_cursor, (int x, int y, int w, int h, int rgb, double phase_ms), {
  Module.dh.cursor(x, y, w, h, rgb, phase_ms);
});
EM_JS(void, js_mirror_row, (int row, const char* text), {
  Module.dh.mirrorRow(row, UTF8ToString(text));
});
EM_JS(void, js_mirror_rows, (int rows), { Module.dh.mirrorRows(rows); });
EM_JS(void, js_screen_row, (int row, const char* text), {
  Module.dh.screenRow(row, UTF8ToString(text));
});
EM_JS(void, js_screen_rows, (int rows), { Module.dh.screenRows(rows); });
EM_JS(void, js_announce, (const char* text), { Module.dh.announce(UTF8ToString(text)); });
EM_JS(int, js_show_picture, (const void* png, int size, int mode_w, int mode_h), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.dh.showPicture(HEAPU8.slice(png, png + size), mode_w, mode_h).then(
        function(ok) { wakeUp(ok ? 1 : 0); });
  });
});
EM_JS(void, js_text_mode, (), { Module.dh.textMode(); });
// Wakes once the files the page still fetches in the background are on the PC's disk.
EM_JS(void, js_files_ready, (), {
  return Asyncify.handleSleep(function(wakeUp) { Module.dh.filesReady(wakeUp); });
});
EM_JS(void, js_ended, (int status), { Module.dh.ended(status); });
// clang-format on

namespace pc {
namespace {

constexpr uint64_t kNever = UINT64_MAX;
// A busy program still lets the page draw and take input once a frame.
constexpr uint64_t kYieldGapUs = 16'000;
using Nums = int[wire::kEventNumbers];

class BrowserHost final : public Host {
 public:
  uint64_t now_us() override { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }

  void present() override {
    if (picture_) return;
    draw();
    narrate();
  }

  void wait_input(int64_t timeout_us, WaitKind) override {
    const uint64_t start = now_us();
    if (timeout_us == 0) {
      // A busy poll. A pass that changed the screen while a button is held is shown before
      // the next pass reads the pointer: a PC showed every pass, and without this a held
      // button runs the loop a hundred times between two frames of the page. Keys, and
      // passes with no button, keep their pace (an art ad draws byte by byte).
      const uint64_t gen = machine().change_generation();
      if (gen != polled_gen_ && buttons_ != 0) {
        present();
        js_frame();
        last_yield_us_ = now_us();
      }
      take_events();
      polled_gen_ = machine().change_generation();
      // A frame shown in this pass was a yield (it left last_yield_us_ after start).
      if (last_yield_us_ <= start && start - last_yield_us_ >= kYieldGapUs) yield(0);
      return;
    }
    const uint64_t deadline = timeout_us < 0 ? kNever : start + static_cast<uint64_t>(timeout_us);
    for (;;) {
      if (take_events()) return;
      const uint64_t now = now_us();
      if (now >= deadline) return;
      const uint64_t flip = picture_ ? kNever : next_flip_us_;
      if (flip <= now) {
        draw();  // a blink phase: only the pixels change (the page blinks the cursor itself)
        continue;
      }
      const uint64_t wake = std::min(deadline, flip);
      yield(wake == kNever ? -1.0 : static_cast<double>(wake - now) / 1000.0);
    }
  }

  // The page's heap as the C library tells it: the figure a failed launch reports.
  uint32_t free_memory_bytes() override {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    const uint64_t bytes = pages > 0 && page > 0 ? uint64_t(pages) * uint64_t(page) : 0;
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
  }

  int run_program(const char* path, const char* const argv[]) override {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    for (size_t i = 0; i < count_; ++i) {
      if (strcasecmp(programs_[i].name, name) != 0) continue;
      int argc = 0;
      while (argv[argc]) ++argc;
      js_files_ready();  // a picture still on its way is waited for, not missing
      machine().mouse.host_release_all();
      const int status = programs_[i].run(argc, argv);
      canvas_.invalidate();
      return status;
    }
    return kCannotRun;
  }

  void set_programs(const BuiltInProgram* p, size_t n, Narrator narrator) {
    programs_ = p;
    count_ = n;
    narrator_ = narrator;
  }

  bool show_picture(const uint8_t* png, size_t size, int mode_w, int mode_h) {
    picture_ = true;
    last_picture_buttons_ = buttons_;  // a button still held from the launch is no new press
    const bool shown = js_show_picture(png, static_cast<int>(size), mode_w, mode_h) != 0;
    if (shown) {
      narrate();
      // Like the viewer on a PC: a key or a press of a button ends it, and is its own. Keys
      // typed ahead are in the PC's keyboard buffer, where the viewer would find them first.
      Keyboard& kb = machine().keyboard;
      bool done = !kb.empty();
      if (done) kb.pop();
      while (!done) {
        yield(-1);
        done = drain_for_picture();
      }
    }
    picture_ = false;
    js_text_mode();
    canvas_.invalidate();
    sent_cursor_ = CursorBar{};  // the page forgot it with the text screen
    return shown;
  }

  // After the program ended: its last screen stays; a key or a click starts it again.
  void wait_for_restart(int status) {
    present();
    machine().keyboard.clear();  // keys left over from the run are not a request to start again
    last_picture_buttons_ = buttons_;
    js_ended(status);
    for (bool done = false; !done;) {
      yield(-1);
      done = drain_for_picture();
    }
  }

 private:
  // The mirror and the announcement: the screen's words, or the picture, as the narrator (if
  // any) puts them; only lines that changed go to the page.
  void narrate() {
    Narration n;
    n.picture = picture_;
    if (picture_) {
      n.lines = {"A picture."};
      n.announce = "A picture; press a key or tap to go on.";
    } else {
      mirror_.update(machine(), &n.announce);
      for (int row = 0; row < mirror_.rows(); ++row) {
        if (mirror_.row_changed(row)) js_screen_row(row, mirror_.shown(row));
        if (*mirror_.row(row)) n.lines.emplace_back(mirror_.row(row));
      }
      if (mirror_.rows() != screen_rows_) js_screen_rows(screen_rows_ = mirror_.rows());
    }
    if (narrator_) narrator_(n);
    for (size_t i = 0; i < n.lines.size(); ++i) {
      if (i < mirrored_.size() && mirrored_[i] == n.lines[i]) continue;
      js_mirror_row(static_cast<int>(i), n.lines[i].c_str());
    }
    if (n.lines.size() != mirrored_.size()) js_mirror_rows(static_cast<int>(n.lines.size()));
    mirrored_ = std::move(n.lines);
    if (!n.announce.empty()) js_announce(n.announce.c_str());
  }

  void draw() {
    const uint64_t now = now_us();
    const PixelRect r = canvas_.draw(machine(), now);
    if (!r.empty()) js_blit(canvas_.pixels(), r.x, r.y, r.w, r.h);
    next_flip_us_ = canvas_.next_change_us(now);
    if (!(canvas_.cursor() == sent_cursor_)) {
      sent_cursor_ = canvas_.cursor();
      const CursorBar& c = sent_cursor_;
      js_cursor(c.x, c.y, c.w, c.h, c.shown ? static_cast<int>(c.rgb) : -1,
                static_cast<double>(kCursorPhaseUs) / 1000.0);
    }
  }

  void yield(double ms) {
    js_wait(ms);
    last_yield_us_ = now_us();
  }

  // One queued event, or wire::kEventNone. A key waits in the page's queue while the keyboard buffer is
  // full, as a typist's keys wait for a PC that is busy; the page's queue has its own limit.
  // With keep_buttons >= 0, a pointer event whose buttons differ from it waits in the queue.
  // With no room argument, every event is taken.
  int next_event(Nums& nums, bool key_room = true, bool notch_room = true, int keep_buttons = -1) {
    key_[0] = code_[0] = '\0';
    return js_next_event(nums, wire::kEventNumbers, key_, sizeof key_, code_, sizeof code_,
                         key_room, notch_room, keep_buttons);
  }

  // Moves the page's queued input into the keyboard buffer and the mouse driver; true when
  // anything arrived. A change of the buttons is the first pointer event a pass takes: a
  // press after a move waits for the next pass, so the program sees the pointer at rest where
  // it was moved before it sees the press (a tap moves, then presses), and a press and its
  // release never fall into one pass (a quick click is seen as a click).
  // The mouse driver keeps the same order for every host, but it cannot replace this: what
  // this split adds is when the press is handed over. The move wakes the program; the press
  // then comes in the busy poll of its key check, after which the machine idles (up to 50 ms,
  // woken by the next event) before the program reads the buttons, so the release of a quick
  // click is usually in by then and a program that steps on every pass with the button held
  // (a scroll arrow) takes one step. Handed over with the move, the press is read at once, and
  // a release the page delivers a frame or more after it (a loaded machine's page does, with
  // a click's down and up) makes a second pass with the button held: a second step.
  bool take_events() {
    Machine& m = machine();
    bool any = false;
    bool moved = false;
    Nums nums;
    for (int kind;
         (kind = next_event(nums, m.keyboard.size() < Keyboard::kCapacity,
                            m.keyboard.size() + kWheelPressesPerNotch <= Keyboard::kCapacity,
                            moved ? buttons_ : -1)) != wire::kEventNone;) {
      any = true;
      if (kind == wire::kEventKey) {
        Key k;
        const int bits = nums[wire::kKeyMods];
        const Modifiers mods{(bits & wire::kModShift) != 0, (bits & wire::kModCtrl) != 0,
                             (bits & wire::kModAlt) != 0};
        if (KeyFromDom(key_, code_, mods, &k)) m.keyboard.push(k);
      } else if (kind == wire::kEventPointer) {
        const int rows = m.video.rows();
        const int64_t fx = nums[wire::kPointerX], fy = nums[wire::kPointerY];
        const int x = static_cast<int>(fx * kColumns * kUnitsPerCell / wire::kFraction);
        const int y = static_cast<int>(fy * rows * kUnitsPerCell / wire::kFraction);
        buttons_ = nums[wire::kPointerButtons];
        m.mouse.host_report_units(x, y, static_cast<uint8_t>(buttons_));
        moved = true;
      } else if (kind == wire::kEventWheel && nums[wire::kWheelNotch] != 0) {
        // Taken only with room for all of its keys.
        const Key k = WheelKey(nums[wire::kWheelNotch] > 0);
        for (int i = 0; i < kWheelPressesPerNotch; ++i) m.keyboard.push(k);
      }
    }
    return any;
  }

  // Input while a picture or the final screen shows: true at a key or a button press.
  bool drain_for_picture() {
    bool done = false;
    Nums nums;
    for (int kind; (kind = next_event(nums)) != wire::kEventNone;) {
      if (kind == wire::kEventKey) {
        Key k;
        done |= KeyFromDom(key_, code_, Modifiers{}, &k);
      } else if (kind == wire::kEventPointer) {
        done |= (nums[wire::kPointerButtons] & ~last_picture_buttons_) != 0;
        last_picture_buttons_ = nums[wire::kPointerButtons];
      } else if (kind == wire::kEventWheel) {
        done |= nums[wire::kWheelNotch] != 0;  // its keys, as any key
      }
    }
    return done;
  }

  TextCanvas canvas_;
  ScreenText mirror_;
  int screen_rows_ = 0;
  std::vector<std::string> mirrored_;  // the mirror's lines as the page has them
  Narrator narrator_ = nullptr;
  const BuiltInProgram* programs_ = nullptr;
  size_t count_ = 0;
  bool picture_ = false;
  int buttons_ = 0;  // as the page last reported them
  int last_picture_buttons_ = 0;
  uint64_t last_yield_us_ = 0;
  uint64_t polled_gen_ = 0;  // the screen as the last busy poll left it
  uint64_t next_flip_us_ = kNever;  // when the drawn screen changes by itself (blink)
  CursorBar sent_cursor_;  // what the page was last told of the cursor
  char key_[32];
  char code_[32];
};

BrowserHost* the_host = nullptr;

}  // namespace

bool ShowPictureInBrowser(const uint8_t* png, size_t size, int mode_w, int mode_h) {
  return the_host && the_host->show_picture(png, size, mode_w, mode_h);
}

void RunInBrowser(int (*program)(), void (*reset)(), const BuiltInProgram* programs,
                  size_t count, Narrator narrator) {
  static BrowserHost host;
  the_host = &host;
  host.set_programs(programs, count, narrator);
  Machine& m = machine();
  m.attach(&host);
  for (;;) {
    m.power_on();
    m.mouse.set_installed(true);
    const int status = program();
    host.wait_for_restart(status);
    reset();
  }
}

}  // namespace pc
