#include "platform/browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/browser/dom_keys.h"
#include "platform/browser/screen_text.h"
#include "platform/browser/text_canvas.h"
#include "platform/machine.h"

// The page's side (web/duskharbor.js keeps the queue of input events and the canvas).
// clang-format off
EM_JS(void, js_wait, (double ms), {
  return Asyncify.handleSleep(function(wakeUp) { Module.dh.sleep(ms, wakeUp); });
});
EM_JS(int, js_next_event, (int* nums, char* key, int key_len, char* code, int code_len,
                           int key_room), {
  var e = Module.dh.takeEvent(key_room);
  if (!e) return 0;
  HEAP32[nums >> 2] = e.a | 0;
  HEAP32[(nums >> 2) + 1] = e.b | 0;
  HEAP32[(nums >> 2) + 2] = e.c | 0;
  if (e.kind === 1) {
    stringToUTF8(e.key || "", key, key_len);
    stringToUTF8(e.code || "", code, code_len);
  }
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
EM_JS(void, js_announce, (const char* text), { Module.dh.announce(UTF8ToString(text)); });
EM_JS(int, js_show_picture, (const void* png, int size, int mode_w, int mode_h), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.dh.showPicture(HEAPU8.slice(png, png + size), mode_w, mode_h).then(
        function(ok) { wakeUp(ok ? 1 : 0); });
  });
});
EM_JS(void, js_text_mode, (), { Module.dh.textMode(); });
EM_JS(void, js_ended, (int status), { Module.dh.ended(status); });
// clang-format on

namespace pc {
namespace {

constexpr uint64_t kNever = UINT64_MAX;
// A busy program still lets the page draw and take input once a frame.
constexpr uint64_t kYieldGapUs = 16'000;
// Event kinds of the page's queue.
enum Event : int { kNone = 0, kKeyDown = 1, kMouse = 2 };
// nums[] of a mouse event: x and y as fractions of the screen in 1/65536, the DOS buttons.
constexpr int kFraction = 65536;

class BrowserHost final : public Host {
 public:
  uint64_t now_us() override { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }

  void present() override {
    if (picture_) return;
    draw();
    mirror_.update(machine(), &announce_);
    for (int row = 0; row < mirror_.rows(); ++row)
      if (mirror_.row_changed(row)) js_mirror_row(row, mirror_.row(row));
    if (mirror_.rows() != mirrored_rows_) js_mirror_rows(mirrored_rows_ = mirror_.rows());
    if (!announce_.empty()) js_announce(announce_.c_str());
    announce_.clear();
  }

  void wait_input(int64_t timeout_us, WaitKind) override {
    const uint64_t start = now_us();
    if (timeout_us == 0) {
      // A busy poll: take what is queued, and give the page its frame now and then.
      take_events();
      if (start - last_yield_us_ >= kYieldGapUs) yield(0);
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

  int run_program(const char* path, const char* const argv[]) override {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    for (size_t i = 0; i < count_; ++i) {
      if (strcasecmp(programs_[i].name, name) != 0) continue;
      int argc = 0;
      while (argv[argc]) ++argc;
      machine().mouse.host_release_all();
      const int status = programs_[i].run(argc, argv);
      canvas_.invalidate();
      return status;
    }
    return kCannotRun;
  }

  void set_programs(const BuiltInProgram* p, size_t n) {
    programs_ = p;
    count_ = n;
  }

  bool show_picture(const uint8_t* png, size_t size, int mode_w, int mode_h) {
    picture_ = true;
    last_picture_buttons_ = buttons_;  // a button still held from the launch is no new press
    const bool shown = js_show_picture(png, static_cast<int>(size), mode_w, mode_h) != 0;
    if (shown) {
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
    js_text_mode();
    picture_ = false;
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

  // One queued event, or kNone. A key waits in the page's queue while the keyboard buffer is
  // full, as a typist's keys wait for a PC that is busy; the page's queue has its own limit.
  int next_event(int nums[4], bool key_room = true) {
    key_[0] = code_[0] = '\0';
    return js_next_event(nums, key_, sizeof key_, code_, sizeof code_, key_room);
  }

  // Moves the page's queued input into the keyboard buffer and the mouse driver; true when
  // anything arrived.
  bool take_events() {
    Machine& m = machine();
    bool any = false;
    int nums[4];
    for (int kind; (kind = next_event(nums, m.keyboard.size() < Keyboard::kCapacity)) != kNone;) {
      any = true;
      if (kind == kKeyDown) {
        Key k;
        const Modifiers mods{(nums[0] & 1) != 0, (nums[0] & 2) != 0, (nums[0] & 4) != 0};
        if (KeyFromDom(key_, code_, mods, &k)) m.keyboard.push(k);
      } else if (kind == kMouse) {
        const int rows = m.video.rows();
        const int x = static_cast<int>(int64_t{nums[0]} * kColumns * kUnitsPerCell / kFraction);
        const int y = static_cast<int>(int64_t{nums[1]} * rows * kUnitsPerCell / kFraction);
        m.mouse.host_report_units(x, y, static_cast<uint8_t>(nums[2]));
        buttons_ = nums[2];
      }
    }
    return any;
  }

  // Input while a picture or the final screen shows: true at a key or a button press.
  bool drain_for_picture() {
    bool done = false;
    int nums[4];
    for (int kind; (kind = next_event(nums)) != kNone;) {
      if (kind == kKeyDown) {
        Key k;
        done |= KeyFromDom(key_, code_, Modifiers{}, &k);
      } else if (kind == kMouse) {
        done |= (nums[2] & ~last_picture_buttons_) != 0;
        last_picture_buttons_ = nums[2];
      }
    }
    return done;
  }

  TextCanvas canvas_;
  ScreenText mirror_;
  int mirrored_rows_ = 0;
  std::string announce_;
  const BuiltInProgram* programs_ = nullptr;
  size_t count_ = 0;
  bool picture_ = false;
  int buttons_ = 0;  // as the page last reported them
  int last_picture_buttons_ = 0;
  uint64_t last_yield_us_ = 0;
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
                  size_t count) {
  static BrowserHost host;
  the_host = &host;
  host.set_programs(programs, count);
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
