#!/usr/bin/env bash
# The web edition's test: builds the site against a native build that has its issue built, and
# the site of a new issue made with the kit, then drives both in Debian's chromium through the
# nginx block of the serving guide.
# Usage: scripts/web-test.sh NATIVE_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(cd "${1:?usage: web-test.sh NATIVE_BUILD}" && pwd)
scripts/web-build.sh "$native" "$native/web/wasm" "$native/web/site"
# puppeteer-core from the committed lockfile; it never downloads a browser.
if [[ ! -d tests/web/node_modules/puppeteer-core ]]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund >/dev/null
fi
# Another issue, as an editor makes it with the kit, becomes a site too.
other=$native/web/other
rm -rf "$other/issue"
scripts/issue.sh new "$other/issue" >/dev/null
# Its name is markup, as a careless or hostile editor may write one: the page must show it as text.
sed -i 's|^name = .*|name = "</title><a href=//x.example>X</a>"|' "$other/issue/issue.toml"
scripts/web.sh --issue "$other/issue" "$other/build" >/dev/null
export DH_SITE="$native/web/site" DH_FONT_CPP="$native/web/wasm/generated/vga_font.cpp"
export DH_OTHER_SITE="$other/build/site" DH_OTHER_LAYOUT="$other/issue/issue.toml"
exec node --test tests/web/
