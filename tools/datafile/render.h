// Proofing art without the magazine: the record is streamed to the emulated PC's console
// device exactly as the art viewer streams it, and the resulting screen is printed for a
// modern terminal.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace pc {
class VideoMemory;
}

namespace datafile {

// Runs on its own headless PC; the rows of the 80x25 screen after the art, as UTF-8 text with
// explicit 24-bit VGA colours (blinking cells ask the terminal to blink).
std::string RenderArt(std::span<const uint8_t> art);

// Rows 1 to `rows` of video memory in that form.
std::string ScreenToAnsi(const pc::VideoMemory& video, int rows);

}  // namespace datafile
