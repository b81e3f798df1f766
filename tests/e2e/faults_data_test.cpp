// A bad data file or a bad picture viewer: the magazine reports or shows empty items, goes on
// answering keys, and ends through its closing screen with the terminal given back.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "faults_places.h"

namespace {

constexpr const char* kMenuScreen = "Please press ESCAPE to quit!";

bool AtMenu(e2e::PtyRun& run) {
  return run.screen().contains(kMenuScreen) && !run.screen().contains("PRESS A KEY");
}

std::string BundledDataFile() {
  std::ifstream in(std::string(e2e::IssueDir()) + "/DHB1.DAT", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Menu and item of each record of the issue, and the record's offset.
struct Item {
  int menu, item;
  long offset;
  bool art;
};
constexpr Item kItems[] = {{1, 1, 0, false},     {1, 2, 901, false},    {2, 1, 42718, false},
                           {3, 1, 1609, true},   {3, 2, 21753, true},   {3, 3, 34744, true}};

// Drives a run from the greeting to the main menu (the missing viewer reported on the way).
void ToMenu(e2e::PtyRun& run) {
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  run.send("Y");
  ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();
  run.send("k");
  ASSERT_TRUE(run.wait_until([&] { return AtMenu(run); })) << run.dump();
}

// Opens an item from the menu and leaves it again; the selection moves from where it is.
void Visit(e2e::PtyRun& run, const Item& it) {
  while (faults::OpenMenu(run) != it.menu) {
    const int from = faults::OpenMenu(run);
    run.send_key("Right");
    ASSERT_TRUE(run.wait_until([&] { return faults::OpenMenu(run) == from % 3 + 1; }))
        << run.dump();
  }
  for (int i = 1; i < it.item; ++i) run.send_key("Down");  // from item 1 after the switch
  run.send_key("Enter");
  if (it.art) {
    ASSERT_TRUE(run.wait_text("PRESS A KEY")) << it.offset << "\n" << run.dump();
    run.send("k");
  } else {
    ASSERT_TRUE(run.wait_until([&] { return !run.screen().contains(kMenuScreen); }))
        << it.offset << "\n" << run.dump();
    run.send_key("Down");  // scrolls, or does nothing in a short article
    run.send_key("Esc");
  }
  ASSERT_TRUE(run.wait_until([&] { return AtMenu(run); })) << run.dump();
  ASSERT_EQ(faults::OpenMenu(run), it.menu);
}

// Esc, the exit picture's report, the closing screen, the farewell.
void LeaveByEsc(e2e::PtyRun& run) {
  run.send_key("Esc");
  ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();
  run.send("k");
  ASSERT_TRUE(run.wait_text("Press a key to quit!")) << run.dump();
  run.send("k");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_TRUE(run.status().exited);
  EXPECT_EQ(run.status().code, 0);
  EXPECT_TRUE(run.screen().contains("Thanks for creaming!")) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

struct Unusable {
  const char* name;
  void (*make)(const test::ScopedIssueDir&);
};

TEST(DataFileFault, AnUnusableFileIsReportedAndTheRunEnds) {
  const Unusable cases[] = {
      {"missing", [](const test::ScopedIssueDir&) {}},
      {"directory", [](const test::ScopedIssueDir& d) {
         mkdir((d.path() + "/DHB1.DAT").c_str(), 0755);
       }},
      {"unreadable", [](const test::ScopedIssueDir& d) { d.write("DHB1.DAT", "x", 0); }},
      // Opening a FIFO for reading waits for a writer: none ever comes.
      {"fifo", [](const test::ScopedIssueDir& d) {
         mkfifo((d.path() + "/DHB1.DAT").c_str(), 0644);
       }},
  };
  for (const Unusable& c : cases) {
    SCOPED_TRACE(c.name);
    // Mode 000 does not stop root from reading.
    if (std::string(c.name) == "unreadable" && geteuid() == 0) continue;
    test::ScopedIssueDir dir;
    c.make(dir);
    e2e::PtyRun run;
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.status().code, 1);
    EXPECT_GE(run.screen().find_row("ERROR: DHB1.DAT data file not found or can't read!"), 0)
        << run.dump();
    EXPECT_EQ(run.restore_problems(), "");
  }
}

struct Garbled {
  const char* name;
  std::string bytes;
};

class DataFileGarbled : public ::testing::TestWithParam<Garbled> {};

// Every item opens (as an empty or garbled article, or art), keys still work, and the run ends
// through its closing screen.
TEST_P(DataFileGarbled, EveryItemOpensAndTheRunEndsNormally) {
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", GetParam().bytes);
  e2e::PtyRun run;
  ToMenu(run);
  for (const Item& it : kItems) {
    SCOPED_TRACE(it.offset);
    Visit(run, it);
    if (HasFatalFailure()) return;
  }
  LeaveByEsc(run);
}

std::vector<Garbled> GarbledFiles() {
  std::mt19937 rng(8);
  std::string random(50000, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  return {{"Empty", ""}, {"AllFF", std::string(50000, '\xFF')}, {"Random", random}};
}

INSTANTIATE_TEST_SUITE_P(Files, DataFileGarbled, ::testing::ValuesIn(GarbledFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// The issue's own file cut just inside one record: that record opens with what is left.
class DataFileTruncated : public ::testing::TestWithParam<Item> {};

TEST_P(DataFileTruncated, TheCutRecordOpensAndTheRunEndsNormally) {
  const Item& it = GetParam();
  const std::string full = BundledDataFile();
  ASSERT_GT(full.size(), 42718u + 3);
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", full.substr(0, static_cast<size_t>(it.offset) + 3));
  e2e::PtyRun run;
  ToMenu(run);
  Visit(run, it);
  if (HasFatalFailure()) return;
  LeaveByEsc(run);
}

INSTANTIATE_TEST_SUITE_P(AtEachRecord, DataFileTruncated, ::testing::ValuesIn(kItems),
                         [](const auto& info) { return "Offset" + std::to_string(info.param.offset); });

}  // namespace
