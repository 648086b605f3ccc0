#!/usr/bin/env bash
# The page's coach's figures (bench/web_coach.mjs), when the web build and its
# test's driver are there.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/web/talven-coach.wasm ] || [ ! -d tests/web/node_modules/puppeteer-core ] || [ ! -x /usr/bin/chromium ]; then
  echo "web coach: no web build (make web), chromium or tests/web/node_modules: skipped"
  exit 0
fi
node bench/web_coach.mjs build/web "${1:-10}"
