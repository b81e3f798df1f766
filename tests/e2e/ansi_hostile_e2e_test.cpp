// Art is interpreted by our own console device, never passed to the terminal: escape sequences
// that would make a modern terminal write the clipboard, change its title or answer a query
// show as the DOS driver shows them (text), and none of them reaches the pseudo-terminal.
#include <gtest/gtest.h>

#include <string>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

std::string DataFileWithArt(const std::string& art) {
  std::string data(50000, ' ');
  data.replace(1610, art.size() + 1, art + "\xFA");  // the first art ad's record
  return data;
}

TEST(AnsiHostileE2E, TerminalSequencesInArtShowAsTextAndNeverReachTheTerminal) {
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", DataFileWithArt("\x1b[2J"
                                        "\x1b]52;c;SGVsbG8=\x07"  // clipboard write
                                        "\x1b]0;pwned\x07"        // window title
                                        "\x1bP+q544e\x1b\\"       // capability query
                                        "\x1b[?1049l"));          // leave the alternate screen
  e2e::PtyRun run;
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  run.send("y");
  // No picture viewer in the scratch directory: the launch report waits for a key.
  ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();
  run.send(" ");
  ASSERT_TRUE(run.wait_text("Art Ads")) << run.dump();
  run.send_key("Left");  // menu 1 -> menu 3
  ASSERT_TRUE(run.wait_until([&] { return run.screen().contains("Black Pier Exchange"); }))
      << run.dump();
  run.send_key("Enter");
  ASSERT_TRUE(run.wait_text("PRESS A KEY")) << run.dump();

  // The DOS driver drops an ESC that does not start "ESC [" and draws what follows.
  EXPECT_EQ(run.screen().row_text(0).substr(0, 30), "]52;c;SGVsbG8=]0;pwnedP+q544e\\")
      << run.dump();
  EXPECT_EQ(run.screen().title(), "");
  EXPECT_TRUE(run.screen().alt_screen());
  const std::string& out = run.output();
  // (The program's own capability query is a DCS too, but never this one.)
  for (const char* seq : {"\x1b]52", "\x1b]0;", "\x1bP+q544e", "544e\x1b\\"})
    EXPECT_EQ(out.find(seq), std::string::npos) << "sent to the terminal: " << seq + 1;

  run.send(" ");
  ASSERT_TRUE(run.wait_text("Information")) << run.dump();
  run.send_key("Esc");
  ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();  // exit picture
  run.send(" ");
  ASSERT_TRUE(run.wait_text("Press a key to quit!")) << run.dump();
  run.send(" ");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
  EXPECT_EQ(run.restore_problems(), "");
}

}  // namespace
