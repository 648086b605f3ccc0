# The two commands of the README: `make play` and `make test`; `make web` and
# `make serve` for the game in a browser.
PREFIX ?= /usr/local
# Tests in parallel: one a core, but at least four, since most of the real-binary
# tests wait on a terminal, a window or a clock rather than compute.
JOBS ?= $(shell n=$$(nproc); [ "$$n" -lt 4 ] && n=4; echo $$n)

.PHONY: play build test test-release test-asan test-headless test-web web serve bench fuzz soak stress install clean

play: build
	./build/release/talven

build:
	cmake --preset release >/dev/null
	cmake --build --preset release

test: test-release test-asan test-headless test-web

test-release: build
	ctest --preset release -j $(JOBS)

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan -j $(JOBS)

# Without any host library: the machine, the program and the headless tests alone.
test-headless:
	cmake --preset headless >/dev/null
	cmake --build --preset headless
	ctest --preset headless -j $(JOBS)

# The browser build and its test in headless chromium; skipped with one line
# without emscripten or chromium.
test-web:
	bash tests/web/run.sh

# The page in build/web: index.html, talven.js and talven.wasm.
web:
	@command -v emcc >/dev/null || { echo "web: emscripten is not installed (apt-get install emscripten)"; exit 1; }
	cmake --preset web >/dev/null
	cmake --build --preset web

# The page on http://127.0.0.1:8080/ (PORT=... for another port).
PORT ?= 8080
serve: web
	node tests/web/serve.mjs build/web $(PORT)

bench: build
	./bench/run

# Each fuzz target for FUZZ_SECONDS (60) on FUZZ_JOBS processes (every core).
fuzz:
	./fuzz/run

# 100,000 hands of random keys: peak memory, descriptors, the table's file.
soak: build
	./build/release/bench/talven_soak

# SIGKILL at 200 random moments of runs that make the table; the terminal
# under a resize storm, a paste of 1 MB and a hangup.
stress: build
	bash tests/stress/kill_test.sh build/release/talven 200
	bash tests/terminal/test_terminal_stress.sh build/release/talven build/release/tests/talven_hostcheck

install: build
	cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build
