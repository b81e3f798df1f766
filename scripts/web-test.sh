#!/usr/bin/env bash
# The web edition's test: builds the site against a native build that has its issue built,
# then drives it in Debian's chromium through the nginx block of the serving guide.
# Usage: scripts/web-test.sh NATIVE_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(cd "${1:?usage: web-test.sh NATIVE_BUILD}" && pwd)
scripts/web-build.sh "$native" "$native/web/wasm" "$native/web/site"
# puppeteer-core from the committed lockfile; it never downloads a browser.
if [[ ! -d tests/web/node_modules/puppeteer-core ]]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund >/dev/null
fi
export DH_SITE="$native/web/site" DH_FONT_CPP="$native/web/wasm/generated/vga_font.cpp"
exec node --test tests/web/
