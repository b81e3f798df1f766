// What stays in the shell after the run: the PC's last screen printed as text on the
// terminal's normal screen, as it would still be seen on a DOS PC after the program ended.
#pragma once
#include <string>

namespace pc {

class Machine;

// Rows 1 to max(last non-blank row, cursor row) of the PC's screen, clipped to term_cols, in
// explicit colours (blink shown steady), each line ended with SGR 0 and CR LF; an empty
// cursor row at the end is left for the shell's prompt.
void AppendFinalScreen(const Machine& m, int term_cols, std::string& out);

// How many rows that is; the shell's prompt goes on the next one.
int FinalScreenRows(const Machine& m);

}  // namespace pc
