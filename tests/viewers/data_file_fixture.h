// A data file written into a scratch directory and opened as the magazine's `dfp`, with
// records placed at the catalogue's offsets.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/dos_stdio.h"
#include "menu/catalogue.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"
#include "viewers/data_file.h"

namespace viewers_test {

// Gap bytes and the skipped byte at a record's offset: neither may ever be shown.
inline constexpr char kGap = '~';
inline constexpr char kSkipped = 'X';

inline std::string ArticleRecord(const std::string& title, const std::string& author,
                                 const std::string& body) {
  return title + "\xFA" + author + "\xFA" + body + "\xFA";
}

// `n` lines "L001", "L002", ... each ended by CR LF.
inline std::string NumberedBody(int n) {
  std::string body;
  char label[16];
  for (int k = 1; k <= n; ++k) {
    std::snprintf(label, sizeof label, "L%03d\r\n", k);
    body += label;
  }
  return body;
}

class DataFileTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dir_ = std::make_unique<test::ScopedIssueDir>();
  }
  void TearDown() override {
    HeadlessTest::TearDown();  // closes dfp
    dir_.reset();
  }

  // Writes "DHB1.DAT" holding each (article number, record) from the byte after that
  // article's offset; the file ends with the last record. Opens it as dfp.
  void Open(const std::vector<std::pair<int, std::string>>& records) {
    std::string file;
    for (const auto& [n, bytes] : records) {
      const size_t at = static_cast<size_t>(mag::TextOff[n - 1]);
      if (file.size() < at + 1 + bytes.size()) file.resize(at + 1 + bytes.size(), kGap);
      if (file.find_first_not_of(kGap, at) < at + 1 + bytes.size())
        ADD_FAILURE() << "record of article " << n << " overlaps another";
      file[at] = kSkipped;
      file.replace(at + 1, bytes.size(), bytes);
    }
    if (mag::dfp) dos::fclose(mag::dfp);
    dir_->write("DHB1.DAT", file);
    mag::dfp = dos::fopen("DHB1.DAT", "rb");
    ASSERT_NE(mag::dfp, nullptr);
  }

  // Selects the item whose article number is `n` (menus of 2, 3 and 3 items).
  static void Select(int n) {
    mag::currentmenu = n <= 2 ? 1 : n <= 5 ? 2 : 3;
    mag::currentselect = n <= 2 ? n : n <= 5 ? n - 2 : n - 5;
  }

  std::unique_ptr<test::ScopedIssueDir> dir_;
};

}  // namespace viewers_test
