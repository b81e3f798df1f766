// serve's layout (dh_issue generate --room): every record in a room of its own, so that an
// edit inside the room changes the data file and not the catalogue the program is compiled
// with. The records are the issue's own bytes wherever they sit, pins included.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit_shell.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_test;

struct Generated {
  int status = -1;
  std::string output, catalogue, data;
  std::vector<int32_t> offsets, sizes;  // TextOff and RecordBytes, by article - 1
};

std::vector<int32_t> Table(const std::string& catalogue, const std::string& name) {
  std::smatch m;
  std::vector<int32_t> v;
  if (!std::regex_search(catalogue, m, std::regex(name + R"(\[kArticles\] = \{([^}]*)\})"))) return v;
  std::istringstream in(std::regex_replace(m[1].str(), std::regex(","), " "));
  for (int32_t n; in >> n;) v.push_back(n);
  return v;
}

// A record as the loader reads it: from the byte after its offset to its end marker.
std::string Record(const std::string& data, int32_t offset) {
  std::string r;
  for (size_t at = static_cast<size_t>(offset) + 1; at < data.size(); ++at) {
    const auto b = static_cast<unsigned char>(data[at]);
    if (b == 0xFA || b == 0xFF) break;
    r += data[at];
  }
  return r;
}

// `n` lines of `width` letters.
std::string Lines(int n, int width) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(width, 'w') + "\n";
  return s;
}

class KitRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("dhroom" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    issue_ = root_ / "m3";
    ASSERT_EQ(Shell("DH_ISSUE_TOOL=" + Quoted(DH_ISSUE_EXE) + " DH_PICGEN=" + Quoted(DH_PICGEN_EXE) + " " +
                    Quoted(fs::path(DH_SOURCE_DIR) / "scripts/issue.sh") + " new " + Quoted(issue_))
                  .status,
              0);
  }
  void TearDown() override { fs::remove_all(root_); }

  Generated Generate(const fs::path& issue, const std::string& room) {
    const fs::path out = root_ / ("gen" + std::to_string(++runs_));
    fs::create_directories(out);
    Generated g;
    const Result r = Shell(Quoted(DH_ISSUE_EXE) + " generate " + Quoted(issue) + " --catalogue " +
                           Quoted(out / "c.h") + " --issue-dir " + Quoted(out) + " --screens " + Quoted(out) +
                           (room.empty() ? "" : " --room " + room));
    g.status = r.status;
    g.output = r.output;
    g.catalogue = ReadFile(out / "c.h");
    g.data = ReadFile(out / "DHB1.DAT");
    g.offsets = Table(g.catalogue, "TextOff");
    g.sizes = Table(g.catalogue, "RecordBytes");
    return g;
  }

  fs::path root_, issue_;
  int runs_ = 0;
};

// The same records, each at a multiple of the room and apart from the next, for a new issue
// and for issue 2, whose layout pins every record (the pins give way to the rooms).
TEST_F(KitRoom, EveryRecordIsTheIssuesOwnInARoomOfItsOwn) {
  for (const fs::path& issue : {issue_, fs::path(DH_SOURCE_DIR) / "content"}) {
    SCOPED_TRACE(issue.string());
    const Generated plain = Generate(issue, ""), roomy = Generate(issue, "65536");
    ASSERT_EQ(plain.status, 0) << plain.output;
    ASSERT_EQ(roomy.status, 0) << roomy.output;
    ASSERT_EQ(plain.offsets.size(), roomy.offsets.size());
    int records = 0;
    for (size_t a = 0; a < plain.offsets.size(); ++a) {
      if (plain.sizes[a] == 0) continue;
      ++records;
      EXPECT_EQ(roomy.offsets[a] % 65536, 0) << "article " << a + 1;
      EXPECT_GE(roomy.sizes[a], plain.sizes[a]) << "article " << a + 1;
      EXPECT_EQ(Record(roomy.data, roomy.offsets[a]), Record(plain.data, plain.offsets[a])) << "article " << a + 1;
      for (size_t b = 0; b < roomy.offsets.size(); ++b)
        if (b != a && roomy.sizes[b] != 0 && roomy.offsets[b] > roomy.offsets[a])
          EXPECT_LE(int64_t{roomy.offsets[a]} + roomy.sizes[a], roomy.offsets[b]) << a + 1 << " runs into " << b + 1;
    }
    EXPECT_GE(records, 3);
  }
}

// What an edit changes: in the issue's own layout every later record moves, so the catalogue
// (compiled into the program) changes; in rooms it stays until a record outgrows its room.
TEST_F(KitRoom, AnEditInsideItsRoomLeavesTheCatalogueAlone) {
  struct Edit {
    const char* file;
    std::string appended;
    const char* room;
    bool catalogue_changes;
  } edits[] = {
      {"articles/welcome.txt", "One more line.\n", "", true},
      {"articles/welcome.txt", "One more line.\n", "65536", false},
      {"articles/letters.txt", std::string(150, '\n'), "65536", false},
      {"art/ad.ans", "NEW\r\n", "65536", false},
      {"articles/welcome.txt", Lines(1, 40), "1024", false},
      // The welcome article's record is some 700 bytes: six lines more outgrow 1024.
      {"articles/welcome.txt", Lines(6, 70),
       "1024", true},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(std::string(e.file) + " with room '" + e.room + "'");
    const std::string before = ReadFile(issue_ / e.file);
    const Generated was = Generate(issue_, e.room);
    // Art gains its lines at the top: anything after its end (a SAUCE record) is no art.
    WriteFile(issue_ / e.file, std::string(e.file).rfind("art/", 0) == 0 ? e.appended + before : before + e.appended);
    const Generated now = Generate(issue_, e.room);
    WriteFile(issue_ / e.file, before);
    ASSERT_EQ(was.status, 0) << was.output;
    ASSERT_EQ(now.status, 0) << now.output;
    EXPECT_TRUE(now.data != was.data) << "the data file did not change";
    EXPECT_EQ(now.catalogue != was.catalogue, e.catalogue_changes) << was.catalogue << now.catalogue;
  }
}

TEST_F(KitRoom, ARoomOutsideItsBoundsIsABadCommandLine) {
  for (const char* room : {"0", "1023", "4194305", "64k", "-1", "''"}) {
    SCOPED_TRACE(room);
    const Result r = Shell(Quoted(DH_ISSUE_EXE) + " generate " + Quoted(issue_) + " --catalogue " +
                           Quoted(root_ / "c.h") + " --issue-dir " + Quoted(root_) + " --screens " + Quoted(root_) +
                           " --room " + room);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_FALSE(fs::exists(root_ / "c.h"));
  }
}

}  // namespace
