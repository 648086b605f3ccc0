#!/usr/bin/env bash
# The browser build and its test in headless chromium and Firefox ESR (make
# test-web). Without emscripten, chromium or node both are skipped, with one
# line saying so; without firefox-esr, its tests are (tests/web/firefox.test.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."

missing=()
command -v emcc >/dev/null 2>&1 || missing+=(emscripten)
[ -x /usr/bin/chromium ] || missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: ${missing[*]} not installed: the browser build and its test are skipped"
  exit 0
fi
if [ ! -d tests/web/node_modules/puppeteer-core ] || [ ! -x tests/web/node_modules/.bin/prettier ]; then
  npm ci --prefix tests/web --no-audit --no-fund
fi

cmake --preset web >/dev/null
cmake --build --preset web
# The coach's words against the native rating of the same hand.
cmake --preset release >/dev/null
cmake --build --preset release --target talven_web_coach_expect
TALVEN_WEB_DIR=build/web node --test --test-reporter=tap tests/web/coach.test.mjs
# The headless host's expectations come from the release build.
cmake --preset release >/dev/null
cmake --build --preset release --target talven_web_expect
TALVEN_WEB_DIR=build/web TALVEN_WEB_EXPECT=build/release/tests/talven_web_expect \
  node --test --test-reporter=tap tests/web/speech.test.mjs tests/web/browser.test.mjs tests/web/speaker_level.test.mjs tests/web/page.test.mjs \
    tests/web/entry.test.mjs tests/web/asyncify_remove.test.mjs tests/web/firefox.test.mjs \
    tests/web/motion.test.mjs
