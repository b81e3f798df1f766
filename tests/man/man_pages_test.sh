#!/usr/bin/env bash
# Renders each manual page as man shows it and fails on any warning, on a page that lacks a
# section every page has, or on a placeholder left unfilled.
# Usage: man_pages_test.sh PAGE.1...
set -uo pipefail
if ! command -v man >/dev/null; then
  echo "SKIP: man is not installed (apt-get install man-db)"
  exit 77
fi
failures=0
for page in "$@"; do
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page: $warnings"
    failures=$((failures + 1))
  fi
  text=$(MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "SEE ALSO"; do
    grep -qx "$section" <<<"$text" || { echo "FAIL: $page: no $section section"; failures=$((failures + 1)); }
  done
  if grep -q "@[A-Z_]*@" "$page"; then
    echo "FAIL: $page: unfilled $(grep -o '@[A-Z_]*@' "$page" | head -1)"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "PASS: $# manual pages render without warnings"
