// The PC's program loader: its own checks, then the host runs the program and its status
// comes back as it is.
#include "platform/program_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dos_process.h"
#include "platform/headless/headless_host.h"
#include "platform/terminal/available_memory.h"
#include "support/headless_fixture.h"

namespace {

class ProgramLoaderTest : public test::HeadlessTest {
 protected:
  // A host that records what it is asked to run and ends it with `status`.
  void Runs(int status) {
    host().program_runner = [this, status](const char* path, const char* const argv[]) {
      std::vector<std::string> call{path};
      for (int i = 0; argv[i]; ++i) call.push_back(argv[i]);
      calls_.push_back(call);
      return status;
    };
  }
  std::vector<std::vector<std::string>> calls_;
};

TEST_F(ProgramLoaderTest, TheHostRunsTheProgramAndItsStatusComesBack) {
  const char* const argv[] = {"DHB2.DAT", "-Q", "", nullptr};
  for (int status : {0, 7, 255, pc::kSignalStatusBase + 15, pc::kCannotRun}) {
    Runs(status);
    EXPECT_EQ(pc::run_program("sub/DHB2.DAT", argv), status);
  }
  ASSERT_EQ(calls_.size(), 5u);
  EXPECT_EQ(calls_[0], (std::vector<std::string>{"sub/DHB2.DAT", "DHB2.DAT", "-Q", ""}));
}

TEST_F(ProgramLoaderTest, NoPathOrNoProgramNameNeverReachesTheHost) {
  Runs(0);
  const char* const argv[] = {"DHB2.DAT", nullptr};
  const char* const unnamed[] = {nullptr};
  struct {
    const char* path;
    const char* const* argv;
  } const cases[] = {{nullptr, argv}, {"", argv}, {"DHB2.DAT", nullptr}, {"DHB2.DAT", unnamed}};
  for (const auto& c : cases) EXPECT_EQ(pc::run_program(c.path, c.argv), pc::kCannotRun);
  EXPECT_TRUE(calls_.empty());
}

TEST(HeadlessHostProgram, WithoutARunnerNothingCanBeRun) {
  pc::HeadlessHost host;
  const char* const argv[] = {"sh", nullptr};
  EXPECT_EQ(pc::run_program("/bin/sh", argv), pc::kCannotRun);
}

// The free-memory figures are the host's; the near heap's is the same figure cut to 16 bits.
TEST_F(ProgramLoaderTest, MemoryFiguresComeFromTheHost) {
  struct {
    uint32_t host;
    uint16_t near;
  } const cases[] = {{0, 0}, {1000, 1000}, {0xFFFF, 0xFFFF}, {0x10000, 0xFFFF}, {UINT32_MAX, 0xFFFF}};
  for (const auto& c : cases) {
    host().free_memory = c.host;
    EXPECT_EQ(pc::free_memory_bytes(), c.host);
    EXPECT_EQ(dos::farcoreleft(), c.host);
    EXPECT_EQ(dos::coreleft(), c.near) << c.host;
  }
}

TEST(TerminalHostMemory, TheKernelTellsSomeMemoryAvailable) {
  EXPECT_GT(pc::AvailableMemoryBytes(), 0u);
}

}  // namespace
