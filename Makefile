# The two commands of the README: `make play` and `make test`.
PREFIX ?= /usr/local

.PHONY: play build test test-release test-asan test-headless bench install clean

play: build
	./build/release/talven

build:
	cmake --preset release >/dev/null
	cmake --build --preset release

test: test-release test-asan test-headless

test-release: build
	ctest --preset release

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

# Without any host library: the machine, the program and the headless tests alone.
test-headless:
	cmake --preset headless >/dev/null
	cmake --build --preset headless
	ctest --preset headless

bench: build
	./bench/run

install: build
	cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build
