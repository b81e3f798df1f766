/*
 * Gives each test a fresh headless host and resets the magazine, console and stdout state, then
 * undoes it in TearDown. The host's program runner starts real child programs through the
 * terminal's child code, but with a lender that only counts each lend and take-back into the
 * fixture's loans. The cell and cursor readers take 1-based positions and turn them into the
 * machine's 0-based ones.
 */
#include "support/headless_fixture.h"

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "flow/startup.h"
#include "platform/terminal/child_program.h"

namespace test {
namespace {

class CountingLender final : public pc::TerminalLender {
 public:
  explicit CountingLender(TerminalLoans& loans) : loans_(loans) {}
  void lend() override { ++loans_.lent; }
  void take_back() override { ++loans_.taken_back; }

 private:
  TerminalLoans& loans_;
};

}  // namespace

void HeadlessTest::SetUp() {
  host_ = std::make_unique<pc::HeadlessHost>(mouse_installed_);
  host_->program_runner = [this](const char* path, const char* const argv[]) {
    // A new lender for each run, writing into loans_, which lives as long as the fixture.
    CountingLender lender(loans_);
    return pc::RunChildProgram(path, argv, lender);
  };
  mag::ResetAll();
  dos::console_reset();
  dos::stdout_reset();
}

void HeadlessTest::TearDown() {
  // Globals are reset while the headless host is still attached. Dropping it afterwards leaves the
  // machine on its null host.
  mag::ResetAll();
  host_.reset();
}

uint8_t HeadlessTest::ch(int col, int row) const { return pc::machine().video.ch(col - 1, row - 1); }
uint8_t HeadlessTest::attr(int col, int row) const {
  return pc::machine().video.attr(col - 1, row - 1);
}
std::string HeadlessTest::text(int col, int row, int len) const {
  std::string s;
  for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(ch(col + i, row)));
  return s;
}
int HeadlessTest::cursor_col() const { return pc::machine().cursor().col + 1; }
int HeadlessTest::cursor_row() const { return pc::machine().cursor().row + 1; }
uint64_t HeadlessTest::now_ms() { return host_->now_ms(); }

}  // namespace test
