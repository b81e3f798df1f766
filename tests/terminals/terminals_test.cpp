// The magazine behind the terminals readers put between it and their screen: tmux, GNU screen
// and mosh, each the real program. The outer terminal is a pseudo-terminal read through
// libvterm; keys and a click go in there, so they pass through each one's own input parsing,
// as a reader's would. A shell script inside runs the magazine, then what a shell would run
// next (term_probe), which reports every byte left for it. After the farewell: nothing waits
// at the shell's input, the magazine's last screens are gone with the farewell shown once,
// and tmux keeps the pane title the reader's shell set.
//
// Run as `test_terminals NAME` (tmux, screen or mosh): exit 77 where that program is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kTitle = "reader-shell";
constexpr const char* kFarewell = "Thanks for creaming!";
constexpr const char* kCloser = "Press a key to quit!";

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs a shell command to its end with its standard output in *out; false when it failed.
bool Capture(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return false;
  char buf[4096];
  out->clear();
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
  return pclose(p) == 0;
}

int Count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// The full path of a program on PATH, as the pty harness runs programs by path.
std::string Which(const std::string& name) {
  std::string out;
  Capture("command -v " + name, &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// One terminal between the outer one and the magazine. start() runs `script` inside it.
class Middle {
 public:
  virtual ~Middle() = default;
  virtual bool start(const std::string& dir, const std::string& script, std::string* why) = 0;
  // What the reader sees inside it after the run, as it tells it itself.
  virtual std::string screen_text() = 0;
  // Whether it keeps a title for the pane the magazine runs in, and that title.
  virtual bool keeps_title() const { return false; }
  virtual std::string title() { return ""; }
  e2e::PtyRun& outer() { return *outer_; }
  // The outer window's rows (80 columns): 25, or the 24 most terminals open with.
  int rows = 25;

 protected:
  void run_outer(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}) {
    e2e::PtyRun::Options o;
    o.program = Which(program);
    o.args = args;
    o.env = env;
    o.rows = rows;
    outer_ = std::make_unique<e2e::PtyRun>(o);
  }
  std::unique_ptr<e2e::PtyRun> outer_;
};

// A private tmux server: its own socket and an empty configuration but for the status line,
// which would take the row the magazine needs.
class Tmux : public Middle {
 public:
  ~Tmux() override {
    if (!socket_.empty()) std::system(("tmux -S " + socket_ + " kill-server 2>/dev/null").c_str());
  }
  bool start(const std::string& dir, const std::string& script, std::string*) override {
    socket_ = dir + "/tmux.sock";
    const std::string conf = dir + "/tmux.conf";
    std::ofstream(conf) << "set -g status off\n";
    run_outer("tmux", {"-S", socket_, "-f", conf, "new-session", script});
    return true;
  }
  std::string screen_text() override { return tmux("capture-pane -p"); }
  bool keeps_title() const override { return true; }
  std::string title() override { return tmux("display -p '#{pane_title}'"); }

 private:
  std::string tmux(const std::string& args) {
    std::string out;
    Capture("tmux -S " + socket_ + " " + args, &out);
    return out;
  }
  std::string socket_;
};

// GNU screen with a session name of its own and an empty configuration.
class Screen : public Middle {
 public:
  ~Screen() override {
    if (!name_.empty())
      std::system(("SCREENDIR=" + dir_ + "/screens screen -S " + name_ + " -X quit >/dev/null 2>&1").c_str());
  }
  bool start(const std::string& dir, const std::string& script, std::string*) override {
    dir_ = dir;
    name_ = "dhterm" + std::to_string(getpid());
    const std::string conf = dir + "/screenrc";
    std::ofstream(conf) << "startup_message off\n";
    mkdir((dir + "/screens").c_str(), 0700);
    run_outer("screen", {"-c", conf, "-S", name_, script}, {"SCREENDIR=" + dir + "/screens"});
    return true;
  }
  std::string screen_text() override {
    const std::string file = dir_ + "/hardcopy";
    std::remove(file.c_str());
    std::string ignored;
    Capture("SCREENDIR=" + dir_ + "/screens screen -S " + name_ + " -X hardcopy " + file, &ignored);
    // The command returns before the file is written; its end is the last row.
    for (int i = 0; i < 100 && Slurp(file).empty(); ++i) usleep(50'000);
    return Slurp(file);
  }

 private:
  std::string dir_, name_;
};

// mosh: a mosh-server on loopback started for the session, the outer terminal runs
// mosh-client. mosh keeps no scrollback and no alternate screen: the outer screen is its view.
class Mosh : public Middle {
 public:
  ~Mosh() override {
    if (server_ > 0) kill(server_, SIGTERM);
  }
  bool start(const std::string&, const std::string& script, std::string* why) override {
    std::string out;
    // The server forks into the background and prints how to reach it.
    if (!Capture("env -u TMUX -u STY -u COLORTERM -u DUSKHARBOR_COLORS LANG=C.UTF-8 mosh-server new -i 127.0.0.1 -- " + script + " 2>&1", &out)) {
      *why = "mosh-server did not start: " + out;
      return false;
    }
    char key[64] = {};
    int port = 0;
    const size_t at = out.find("MOSH CONNECT ");
    if (at == std::string::npos || std::sscanf(out.c_str() + at, "MOSH CONNECT %d %63s", &port, key) != 2) {
      *why = "no MOSH CONNECT line: " + out;
      return false;
    }
    const size_t pid_at = out.find("pid = ");
    if (pid_at != std::string::npos) server_ = std::atoi(out.c_str() + pid_at + 6);
    run_outer("mosh-client", {"127.0.0.1", std::to_string(port)}, {std::string("MOSH_KEY=") + key});
    return true;
  }
  std::string screen_text() override { return outer_->screen().text(); }

 private:
  pid_t server_ = -1;
};

struct Kind {
  const char* name;
  std::unique_ptr<Middle> (*make)();
};
const Kind kKinds[] = {
    {"tmux", [] { return std::unique_ptr<Middle>(new Tmux); }},
    {"screen", [] { return std::unique_ptr<Middle>(new Screen); }},
    {"mosh", [] { return std::unique_ptr<Middle>(new Mosh); }},
};
const Kind* g_kind = nullptr;

// Run in an 80x25 window and in an 80x24 one, where the magazine shows 24 of its rows.
class ThroughTerminal : public ::testing::TestWithParam<int> {
 protected:
  // The shell inside: sets its title, runs the magazine, then the next program's probe.
  std::string write_script() {
    const std::string d = dir_.path();
    std::ofstream f(d + "/session.sh");
    f << "#!/bin/sh\n"
      << "printf '\\033]2;" << kTitle << "\\033\\\\'\n"
      << "cd " << Quoted(e2e::IssueDir()) << " || exit 1\n"
      << Quoted(e2e::ProgramPath()) << "\n"
      << "echo $? > " << Quoted(d + "/status") << "\n"
      << Quoted(TERM_PROBE_PATH) << " drain " << Quoted(d + "/drained") << "\n"
      // Stays for the look at the screen; the test ends the session.
      << "exec sleep 600\n";
    f.close();
    chmod((d + "/session.sh").c_str(), 0755);
    return d + "/session.sh";
  }

  e2e::PtyRun& out() { return middle_->outer(); }
  bool wait_text(const char* text) { return out().wait_text(text); }
  bool wait_gone(const char* text) {
    return out().wait_until([&] { return !out().screen().contains(text); });
  }
  bool wait_picture() {
    return out().wait_until([&] { return e2e::ShowsPicture(out().screen()); });
  }
  bool wait_text_screen(const char* text) {
    return out().wait_until([&] { return !e2e::ShowsPicture(out().screen()) && out().screen().contains(text); });
  }

  test::ScopedIssueDir dir_;
  std::unique_ptr<Middle> middle_ = g_kind->make();
};

TEST_P(ThroughTerminal, AWholeRunLeavesTheTerminalAsFound) {
  // The toolbar is on the window's last row, whichever its size: the view shows it.
  const int toolbar = GetParam() - 1;
  middle_->rows = GetParam();
  std::string why;
  ASSERT_TRUE(middle_->start(dir_.path(), write_script(), &why)) << why;

  ASSERT_TRUE(wait_text("Choice:")) << out().dump();
  out().send("y");
  ASSERT_TRUE(wait_picture()) << "no intro picture\n" << out().dump();
  out().send(" ");

  // Menu 1: its first item, an article, left with Esc (alone: GNU screen holds a lone Esc
  // while mouse reporting is on, until the magazine's status request releases it), then
  // Right opens menu 2.
  ASSERT_TRUE(wait_text_screen("About the Magazine")) << out().dump();
  out().send("\r");
  ASSERT_TRUE(wait_text("Welcome aboard DUSKHARBOR Magazine")) << out().dump();
  out().send_key("Esc");
  ASSERT_TRUE(wait_gone("Welcome aboard")) << "Esc did not leave the article\n" << out().dump();
  ASSERT_TRUE(wait_text("About the Magazine")) << out().dump();
  out().send_key("Right");
  ASSERT_TRUE(wait_text("This Month's Specials")) << "Esc, Right did not open menu 2\n" << out().dump();
  EXPECT_FALSE(out().screen().contains("Welcome aboard")) << out().dump();

  // Its second item is a picture.
  out().send_key("Down");
  out().send("\r");
  ASSERT_TRUE(wait_picture()) << "no picture for BiG DUSK!\n" << out().dump();
  out().send(" ");
  ASSERT_TRUE(wait_text_screen("This Month's Specials")) << out().dump();

  // A click on "Art Ads" on the toolbar opens menu 3.
  ASSERT_TRUE(out().wait_until([&] { return out().screen().row_text(toolbar).find("Art Ads") != std::string::npos; }))
      << "no toolbar on the window's last row\n" << out().dump();
  out().send_mouse(66, toolbar, 0, true);
  out().send_mouse(66, toolbar, 0, false);
  ASSERT_TRUE(wait_text("The Wreck [Halcyon/Lowtide]")) << "the click did not open menu 3\n" << out().dump();

  // Esc alone leaves the menu: the exit picture, the closing screen, the farewell.
  out().send_key("Esc");
  ASSERT_TRUE(wait_picture()) << "Esc did not close the menu\n" << out().dump();
  out().send(" ");
  ASSERT_TRUE(out().wait_until([&] { return out().screen().row_text(toolbar).find(kCloser) != std::string::npos; }))
      << "the closing question is not on the window's last row\n" << out().dump();
  out().send(" ");
  ASSERT_TRUE(wait_text("probe: drain done")) << out().dump();

  EXPECT_EQ(Slurp(dir_.path() + "/status"), "0\n");
  EXPECT_EQ(Slurp(dir_.path() + "/drained"), "\n") << "bytes left at the next program's input";
  const std::string shown = middle_->screen_text();
  EXPECT_EQ(Count(shown, kFarewell), 1) << shown;
  EXPECT_EQ(Count(shown, kCloser), 0) << "the closing screen is still up:\n" << shown;
  if (middle_->keeps_title()) {
    EXPECT_EQ(middle_->title(), std::string(kTitle) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ThroughTerminal, ::testing::Values(25, 24),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "80x" + std::to_string(i.param);
                         });

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (const Kind& k : kKinds)
    if (argc == 2 && argv[1] == std::string(k.name)) g_kind = &k;
  if (!g_kind) {
    std::fprintf(stderr, "usage: test_terminals tmux|screen|mosh [gtest options]\n");
    return 2;
  }
  const std::string tool = g_kind->name == std::string("mosh") ? "mosh-server" : g_kind->name;
  if (std::system(("command -v " + tool + " >/dev/null && command -v " +
                   (tool == "mosh-server" ? std::string("mosh-client") : tool) + " >/dev/null").c_str()) != 0) {
    std::printf("%s: skipped: not installed (scripts/install-deps.sh installs it)\n", g_kind->name);
    return 77;
  }
  return RUN_ALL_TESTS();
}
