// The places a fault can hit the magazine in, and how to get there, for the fault tests.
// A scratch issue directory holds a data file made for them: article 1 with numbered lines,
// a short art record for item 1 of "Art Ads" and, for item 2, an art record that runs to the
// end of a large file so it is still streaming when a fault arrives.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace faults {

constexpr int kLightCyan = 11;
constexpr int kShortArtOffset = 1609, kLongArtOffset = 21753;

inline std::string DataFile(size_t long_art_bytes = 3'000'000) {
  std::string file(kLongArtOffset + 1, '\0');
  std::string article = "Fault title\xFA" "tester\xFA";
  char line[16];
  for (int k = 1; k <= 40; ++k) {
    std::snprintf(line, sizeof line, "Line %02d\r\n", k);
    article += line;
  }
  article += "\xFA";
  file.replace(1, article.size(), article);
  const std::string art = "\x1b[1;33mART\x1b[0m here\xFA";
  file.replace(kShortArtOffset + 1, art.size(), art);
  // Coloured numbered lines that scroll, with no end marker: the art runs to the end.
  char buf[64];
  for (int n = 0; file.size() < kLongArtOffset + 1 + long_art_bytes; ++n) {
    std::snprintf(buf, sizeof buf, "\x1b[1;%dmstream line %07d\x1b[0m\n", 31 + n % 7, n);
    file += buf;
  }
  return file;
}

// A picture viewer stand-in: a script in the issue directory.
inline void WriteViewer(const test::ScopedIssueDir& dir, const std::string& script,
                        unsigned mode = 0755) {
  dir.write("DHB2.DAT", "#!/bin/sh\n" + script + "\n", mode);
}

// The real viewer of the built issue and its pictures, linked into the scratch directory.
inline void LinkRealViewer(const test::ScopedIssueDir& dir) {
  for (const char* f : {"DHB2.DAT", "DHB3.DAT", "DHB4.DAT", "DHB5.DAT", "DHB6.DAT"}) {
    const std::string from = std::string(e2e::IssueDir()) + "/" + f, to = dir.path() + "/" + f;
    [[maybe_unused]] int r = symlink(from.c_str(), to.c_str());
  }
}

inline bool Shows(e2e::PtyRun& run, int col, int row, const std::string& ascii) {
  for (size_t i = 0; i < ascii.size(); ++i)
    if (run.screen().cell(col + static_cast<int>(i), row).ch != char32_t(ascii[i])) return false;
  return true;
}

// How many distinct background colours the screen shows: a picture shows dozens, a text
// screen a handful.
inline size_t Colours(const pty::VtScreen& s) {
  std::set<int64_t> seen;
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c) {
      const pty::Cell cell = s.cell(c, r);
      seen.insert(cell.bg == pty::Cell::kRgb ? (int64_t{1} << 32) + cell.bg_rgb : cell.bg);
    }
  return seen.size();
}

// The open menu, from the highlighted toolbar title: 1..3, 0 when none shows.
inline int OpenMenu(e2e::PtyRun& run) {
  const int cols[] = {4, 36, 64};
  for (int m = 0; m < 3; ++m)
    if (pty::DosFg(run.screen().cell(cols[m], 24)) == kLightCyan &&
        run.screen().cell(cols[m], 24).ch != U' ')
      return m + 1;
  return 0;
}

enum class Place { kGreeting, kMenu, kReader, kArtStream, kArtPrompt, kViewer };

inline const char* Name(Place p) {
  switch (p) {
    case Place::kGreeting: return "Greeting";
    case Place::kMenu: return "Menu";
    case Place::kReader: return "Reader";
    case Place::kArtStream: return "ArtStream";
    case Place::kArtPrompt: return "ArtPrompt";
    case Place::kViewer: return "Viewer";
  }
  return "?";
}

inline bool InReader(e2e::PtyRun& run) {
  return Shows(run, 1, 3, "Line 01") && Shows(run, 27, 2, "Fault title");
}

inline bool StreamShows(e2e::PtyRun& run) { return run.screen().contains("stream line"); }

// A long art stream for the tests that wait for its end: long enough to be still streaming when
// the fault arrives, short enough to end well within a test's time on a loaded machine.
constexpr size_t kEndingArtBytes = 1'000'000;

// Until the art's closing prompt shows. How long the stream takes depends on the machine; the
// wait fails only when the output stops advancing for a whole patience period.
inline bool WaitArtEnd(e2e::PtyRun& run) {
  for (;;) {
    const size_t before = run.output().size();
    if (run.wait_text("PRESS A KEY")) return true;
    if (run.output().size() == before || !run.running()) return false;
  }
}

// From the start of a run to the place; false (with the reason in the failure) when it
// could not get there. Without a viewer in the directory the intro picture reports the failed
// launch and waits for a key first.
inline bool Reach(e2e::PtyRun& run, Place place) {
  if (!run.wait_text("Choice:")) return false;
  if (place == Place::kGreeting) return true;
  run.send("y");
  if (place == Place::kViewer)  // the intro picture
    return run.wait_until([&] { return Colours(run.screen()) > 40; });
  if (!run.wait_text("press any key to continue")) return false;
  run.send(" ");
  if (!run.wait_text("About the Magazine")) return false;
  switch (place) {
    case Place::kMenu: return true;
    case Place::kReader:
      run.send_key("Enter");
      return run.wait_until([&] { return InReader(run); });
    case Place::kArtPrompt:
    case Place::kArtStream:
      run.send_key("Left");
      if (!run.wait_until([&] { return OpenMenu(run) == 3; })) return false;
      if (place == Place::kArtPrompt) {
        run.send_key("Enter");
        return run.wait_text("PRESS A KEY");
      }
      run.send_key("Down");  // item 2, taken in order before the Enter
      run.send_key("Enter");
      return run.wait_until([&] { return StreamShows(run); });
    default: return false;
  }
}

}  // namespace faults
