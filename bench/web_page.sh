#!/usr/bin/env bash
# The browser host's figures (bench/web_page.mjs), when the web build and its
# test's driver are there.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/web/talven.wasm ] || [ ! -d tests/web/node_modules/puppeteer-core ] || [ ! -x /usr/bin/chromium ]; then
  echo "web: no web build (make web), chromium or tests/web/node_modules: skipped"
  exit 0
fi
node bench/web_page.mjs build/web "${1:-5}" build/web-build/empty-page
