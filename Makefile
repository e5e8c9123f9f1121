# A thin front for CMake. Every target installs what is missing first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps build run test test-asan test-tsan bench fuzz install uninstall package clean

all: build

deps:
	@scripts/install-deps

build/CMakeCache.txt:
	cmake -S . -B build -DGYRELLE_WERROR=ON $(CMAKE_FLAGS)

build: deps build/CMakeCache.txt
	cmake --build build -j $(JOBS)

run: build
	./build/gyrelle

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B build-asan -DGYRELLE_SANITIZE=address $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

test-tsan: deps
	cmake -S . -B build-tsan -DGYRELLE_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -j $(JOBS)

bench: build
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS) --target benchmarks
	scripts/run-benchmarks build-bench

fuzz: deps
	scripts/run-fuzzers

# DESTDIR stages the files under another root, as packagers do.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Removes what the last install from build/ put in place.
uninstall:
	DESTDIR="$(DESTDIR)" cmake --build build --target uninstall

package: build
	cd build && cpack -G DEB

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
