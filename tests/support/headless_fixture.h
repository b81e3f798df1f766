// A test fixture with the PC on the headless backend and every magazine global reset.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace test {

// How many times the programs run under the fixture had the terminal lent and taken back.
struct TerminalLoans {
  int lent = 0;
  int taken_back = 0;
};

// Programs the magazine runs are real child processes, run by the terminal host's own child
// code with the terminal's hand-overs counted instead of made.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  pc::HeadlessHost& host() { return *host_; }
  const TerminalLoans& loans() const { return loans_; }
  pc::Machine& pc() { return pc::machine(); }

  // 1-based cell readers.
  uint8_t ch(int col, int row) const;
  uint8_t attr(int col, int row) const;
  // The characters of a row from column `col`, `len` cells long.
  std::string text(int col, int row, int len) const;
  int cursor_col() const;  // 1-based
  int cursor_row() const;
  uint64_t now_ms();

  // Without a mouse driver, for the no-driver paths.
  bool mouse_installed_ = true;

 private:
  std::unique_ptr<pc::HeadlessHost> host_;
  TerminalLoans loans_;
};

}  // namespace test
