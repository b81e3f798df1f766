// Every tool an editor meets answers --help with its usage on standard output, status 0, and
// does nothing else (picgen once took it for its output folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(ToolsHelp, EveryToolPrintsItsUsageAndDoesNothingElse) {
  const struct {
    const char* name;
    const char* exe;
  } tools[] = {{"dh_packer", DH_PACKER_EXE}, {"dh_checker", DH_CHECKER_EXE},
               {"dh_issue", DH_ISSUE_EXE},   {"picgen", DH_PICGEN_EXE},
               {"picview", DH_PICVIEW_EXE},  {"imgconv", DH_IMGCONV_EXE}};
  for (const auto& t : tools) {
    for (const char* option : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(t.name) + " " + option);
      test::ScopedIssueDir dir;
      const int status =
          std::system((std::string(t.exe) + " " + option + " > out.txt 2> err.txt < /dev/null").c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
      std::ifstream out("out.txt"), err("err.txt");
      const std::string text((std::istreambuf_iterator<char>(out)), {});
      EXPECT_EQ(text.rfind("Usage: ", 0), 0u) << text;
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(err)), {}), "");
      size_t entries = 0;
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
      EXPECT_EQ(entries, 2u) << "only the two output files";
    }
  }
}

}  // namespace
