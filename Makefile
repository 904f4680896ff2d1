# Entry points. Everything installs what it needs first (tools/setup.sh, as root).
SHELL := /bin/bash
ROOT := $(CURDIR)
WIN ?= build/windows
NATIVE ?= build/native
JOBS ?= 2

.PHONY: run test build native setup prefix bench fuzz clean

setup:
	@bash tools/setup.sh

$(WIN)/build.ninja: | setup
	@bash tools/build-libjpeg.sh windows
	@bash tools/build-giflib.sh windows
	@bash tools/build-libpng.sh windows
	@bash tools/build-libharu.sh windows
	@cmake -S . -B $(WIN) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/mingw-w64-x86_64.cmake \
	  -DLIBJPEG_ROOT=$(ROOT)/build/deps/windows/libjpeg -DGIFLIB_ROOT=$(ROOT)/build/deps/windows/giflib \
	  -DLIBPNG_ROOT=$(ROOT)/build/deps/windows/libpng -DLIBHARU_ROOT=$(ROOT)/build/deps/windows/libharu >/dev/null

build: setup $(WIN)/build.ninja
	@bash tools/build-giflib.sh windows
	@bash tools/build-libpng.sh windows
	@bash tools/build-libharu.sh windows
	@cmake --build $(WIN) -j $(JOBS) --target tarvokdiy

native: setup
	@bash tools/build-libjpeg.sh native
	@bash tools/build-giflib.sh native
	@bash tools/build-libpng.sh native
	@bash tools/build-libharu.sh native
	@cmake -S . -B $(NATIVE) -G Ninja -DLIBJPEG_ROOT=$(ROOT)/build/deps/native/libjpeg \
	  -DGIFLIB_ROOT=$(ROOT)/build/deps/native/giflib -DLIBPNG_ROOT=$(ROOT)/build/deps/native/libpng \
	  -DLIBHARU_ROOT=$(ROOT)/build/deps/native/libharu >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

prefix: setup
	@bash tools/wine-prefix.sh

run: build prefix
	@bash tools/run.sh

test: setup native $(WIN)/build.ninja prefix
	@bash tools/build-giflib.sh windows
	@bash tools/build-libpng.sh windows
	@bash tools/build-libharu.sh windows
	@cmake --build $(WIN) -j $(JOBS)
	@cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)
	@if [ -f tools/fuzz.sh ]; then bash tools/fuzz.sh --short; fi
	@bash tools/with-display.sh bash -c 'cd $(WIN) && ctest --output-on-failure'

bench: build prefix
	@cmake --build $(WIN) -j $(JOBS) --target bench
	@bash tools/bench.sh $(WIN)/bench.exe

fuzz: setup
	@bash tools/fuzz.sh

clean:
	rm -rf build/windows build/native
