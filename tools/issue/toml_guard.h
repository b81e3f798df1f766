// What the TOML parser must not be handed. toml++ follows a dotted key (a.b.c) and nested
// arrays and inline tables by recursion, so a layout file of a hundred thousand key parts
// runs it off the stack; no layout comes near the depth that takes. The text is scanned
// first, strings and comments skipped as TOML reads them, and a key or a nesting far deeper
// than any layout needs is refused at its place.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace issue {

// The layout's deepest key has 3 parts (screens.closer.text) and its deepest value 3 levels
// ([[menu]] item, text list, one line); these leave room for any sane way of writing them.
inline constexpr int kMaxKeyParts = 16;
inline constexpr int kMaxNesting = 32;

struct TooDeep {
  int line = 0, column = 0;  // 1-based, columns in characters as the parser counts them
  std::string message;
};

std::optional<TooDeep> FindTooDeep(std::string_view toml);

}  // namespace issue
