#!/usr/bin/env bash
# scripts/issue.sh serve in chromium (tests/kit/serve.test.mjs), on a folder of the test's own.
# Usage: tests/kit/serve-test.sh WORK_DIR ISSUE_TOOL PICGEN
set -euo pipefail
cd "$(dirname "$0")/../.."
# puppeteer-core from the web tests' committed lockfile; it never downloads a browser.
if [[ ! -d tests/web/node_modules/puppeteer-core ]]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund >/dev/null
fi
mkdir -p "$1"
export DH_SERVE_ROOT=$(cd "$1" && pwd) DH_ISSUE_TOOL=$2 DH_PICGEN=$3
exec node --test tests/kit/serve.test.mjs
