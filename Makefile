# The two commands of the README: `make play` and `make test`; `make web` and
# `make serve` for the game in a browser. Each first installs the Debian
# packages it needs that are missing (tools/packages).
PREFIX ?= /usr/local
# Tests in parallel: one a core, but at least four, since most of the real-binary
# tests wait on a terminal, a window or a clock rather than compute, and at most
# eight, so that the sanitizer build's real-time tests keep their pace.
JOBS ?= $(shell n=$$(nproc); [ "$$n" -lt 4 ] && n=4; [ "$$n" -gt 8 ] && n=8; echo $$n)
PACKAGES = tools/install-packages

.PHONY: play game build test test-packages test-format test-release test-asan test-tsan test-headless test-clang test-lint test-web web \
	serve bench fuzz soak stress install clean format lint web-packages dist deb test-deb test-bare

play: game
	./build/release/talven

# The game alone, without the tests and benchmarks. The release build is
# configured the first time; afterwards it reconfigures itself when a
# CMakeLists.txt changes or a library it lacked is installed, and make test
# configures it with its tests.
game:
	@$(PACKAGES) play
	[ -f build/release/build.ninja ] || cmake --preset release -DTALVEN_TESTS=OFF -DTALVEN_BENCH=OFF
	cmake --build --preset release --target talven

# The whole release build, tests and benchmarks included.
build:
	@$(PACKAGES) play test
	cmake --preset release
	cmake --build --preset release

test: test-format test-release test-asan test-tsan test-headless test-clang test-lint test-web test-deb

test-packages:
	@$(PACKAGES) play test window web browser deb

# The sources in the project's form (tools/format); make format puts them in it.
test-format: test-packages web-packages
	tools/format --check

# The browser test's driver and the JavaScript formatter, from the lock file.
web-packages:
	@[ -x tests/web/node_modules/.bin/prettier ] && [ -d tests/web/node_modules/puppeteer-core ] || \
		npm ci --prefix tests/web --no-audit --no-fund

test-release: test-packages build
	ctest --preset release -j $(JOBS)

test-asan: test-packages
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j $(JOBS)

# The threaded parts (the expert's pool, the speaker's thread) under the
# thread sanitizer: their tests alone (the test preset's filter).
test-tsan: test-packages
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan -j $(JOBS)

# Without any host library: the machine, the program and the headless tests alone.
test-headless: test-packages
	cmake --preset headless
	cmake --build --preset headless
	ctest --preset headless -j $(JOBS)

# The whole tree, tests included, built with clang as well.
test-clang: test-packages
	cmake --preset clang
	cmake --build --preset clang
	ctest --preset clang -j $(JOBS)

# The browser build and its test in headless chromium; skipped with one line
# without emscripten or chromium.
test-web: test-packages
	bash tests/web/run.sh

# The page in build/web: index.html, talven.js and talven.wasm.
web:
	@$(PACKAGES) play web
	cmake --preset web
	cmake --build --preset web

# The page on http://127.0.0.1:8080/ (PORT=... for another port).
PORT ?= 8080
serve: web
	node tests/web/serve.mjs build/web $(PORT)

bench: build
	./bench/run

# Each fuzz target for FUZZ_SECONDS (60) on FUZZ_JOBS processes (every core).
fuzz:
	@$(PACKAGES) play fuzz
	./fuzz/run

# 100,000 hands of random keys: peak memory, descriptors, the table's file.
soak: build
	./build/release/bench/talven_soak

# SIGKILL at 200 random moments of runs that make the table; the terminal
# under a resize storm, a paste of 1 MB and a hangup.
stress: build
	bash tests/stress/kill_test.sh build/release/talven 200
	bash tests/terminal/test_terminal_stress.sh build/release/talven build/release/tests/talven_hostcheck

# The game, talven-expert, the manual pages, the README and licences, and with
# the window its icon, menu entry and metainfo; the programs stripped (the
# release build keeps its debug information for the tests and benchmarks).
install: game
	cmake --build --preset release
	cmake --install build/release --prefix "$(PREFIX)" --strip

# The source release, build/dist/talven-VERSION.tar.gz (the tracked files),
# and the page for a static web server, build/dist/talven-VERSION-web.tar.gz.
dist: web
	tools/dist build/dist
	tools/web-dist build/web build/dist

# The Debian package by Debian's tools: build/deb/talven_VERSION-1_ARCH.deb and
# its debug symbols' package, checked by lintian.
deb:
	@$(PACKAGES) play deb
	tools/build-deb build/deb

# The package of make deb on a bare Debian 12 (tests/packaging/bare_debian.sh;
# root, the network and the window tests' tools): installed with apt, played
# in a terminal and in a window as the menu starts it, purged.
BARE ?= /tmp/bare
test-bare: deb build
	bash tests/packaging/bare_debian.sh build/release "$$(ls -t build/deb/talven_*.deb | head -1)" $(BARE)

# The package built and its contents and dependencies checked; skipped with
# one line without Debian's packaging tools.
test-deb: test-packages
	bash tests/packaging/test_deb.sh build/deb

# C++, Python and JavaScript in the project's form: clang-format, black, prettier.
format: test-packages web-packages
	tools/format

# clang-tidy with the checks of .clang-tidy over the clang build, and the
# functions nothing calls (tools/unused); make test runs it after the clang build.
lint: test-packages
	tools/lint

test-lint: test-clang
	tools/lint

clean:
	rm -rf build
