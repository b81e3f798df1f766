// The issue's own data file, as the build made it, is one the program reads whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "datafile/examine.h"
#include "datafile/slots.h"
#include "menu/catalogue.h"

#ifdef DH_BUNDLED_DATAFILE
namespace {

std::vector<uint8_t> ReadBundled() {
  std::ifstream in(DH_BUNDLED_DATAFILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BundledIssue, PassesTheCheckerWithNoProblem) {
  const std::vector<uint8_t> file = ReadBundled();
  ASSERT_FALSE(file.empty()) << DH_BUNDLED_DATAFILE;
  const datafile::FileReport r = datafile::Inspect(file);
  EXPECT_EQ(r.problems(), 0u) << datafile::FormatReport(r, "DHB1.DAT");

  const std::string cmd = std::string(DH_CHECKER_EXE) + " " + DH_BUNDLED_DATAFILE + " > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Each article's title is its menu label, and the long one scrolls.
TEST(BundledIssue, ArticlesMatchTheirMenuItems) {
  const datafile::FileReport r = datafile::Inspect(ReadBundled());
  for (const auto& rec : r.records) {
    SCOPED_TRACE(rec.slot.label);
    if (rec.slot.kind == mag::ItemKind::Article) {
      EXPECT_EQ(rec.title, rec.slot.label);
      EXPECT_FALSE(rec.author.empty());
    } else {
      EXPECT_GT(rec.art_size, 0u);
    }
  }
  const datafile::Slot* this_month = datafile::FindSlot(3);
  ASSERT_NE(this_month, nullptr);
  for (const auto& rec : r.records)
    if (rec.slot.article == 3) {
      EXPECT_GE(rec.lastline, 150);
      EXPECT_LE(rec.lastline, 200);
    }
}

}  // namespace
#endif
