# Front door. Every target first makes sure the toolchain is installed.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
NATIVE := build/native
WIN32 := build/win32
WIN64 := build/win64
RELEASE := build/release
FUZZ := build/fuzz
SECONDS ?= 60
DIST := $(CURDIR)/dist
# The Linux tool's folder, beside the NSIS layout in the release folder.
LINUX := $(DIST)/zivra-scramble-linux-x86_64

.PHONY: all toolchain native win32 win64 release dist package bench fuzz fuzz-build test test-format test-native test-win32 test-fuzz demo clean

all: dist

toolchain:
	@bash scripts/install-toolchain.sh

native: toolchain
	@cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

win32: toolchain
	@cmake -S . -B $(WIN32) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake \
	  -DCMAKE_BUILD_TYPE=MinSizeRel -DZIVRA_DIST_DIR=$(DIST) \
	  -DZIVRA_WIN64_PREFIX=$(CURDIR)/$(WIN64)/wineprefix >/dev/null
	@cmake --build $(WIN32) -j $(JOBS)

win64: toolchain
	@cmake -S . -B $(WIN64) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake \
	  -DCMAKE_BUILD_TYPE=MinSizeRel -DZIVRA_DIST_DIR=$(DIST) >/dev/null
	@cmake --build $(WIN64) -j $(JOBS)

# The Linux build of zivra-scramble, which ships in an archive of its own.
release: toolchain
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DZIVRA_SANITIZE=OFF \
	  -DZIVRA_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

# The release folder: the layout of an NSIS installation, and the Linux
# tool's folder.
dist: win32 win64 release
	@rm -rf $(DIST)
	@cmake --install $(WIN32) --prefix $(DIST) >/dev/null
	@cmake --install $(WIN64) --prefix $(DIST) >/dev/null
	@cmake --install $(RELEASE) --prefix $(LINUX) --strip >/dev/null
	@echo "dist: $$(cd $(DIST) && find . -type f | sort | tr '\n' ' ')"

# dist/ZivraNsisPlugin-VERSION.zip, the NSIS layout to unpack over NSIS,
# and beside it dist/zivra-scramble-VERSION-linux-x86_64.tar.gz, the Linux
# tool's folder under a name with the version.
package: dist
	@version=$$($(LINUX)/zivra-scramble --version | cut -d' ' -f2); \
	  zip=ZivraNsisPlugin-$$version.zip; \
	  linux=zivra-scramble-$$version-linux-x86_64; \
	  (cd $(DIST) && zip -qr $$zip Plugins Include Examples Docs Bin) && \
	  tar -czf $(DIST)/$$linux.tar.gz -C $(DIST) --sort=name --owner=0 \
	    --group=0 --numeric-owner --transform "s,^$(notdir $(LINUX)),$$linux," \
	    $(notdir $(LINUX)) && \
	  echo "package: dist/$$zip dist/$$linux.tar.gz"

# Benchmarks of every build; the figures go to build/bench/summary.txt.
bench: win32 win64
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DZIVRA_SANITIZE=OFF \
	  -DZIVRA_TESTS=OFF -DZIVRA_BENCH=ON >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@cmake -S . -B $(WIN32) -DZIVRA_BENCH=ON >/dev/null
	@cmake --build $(WIN32) -j $(JOBS)
	@cmake -S . -B $(WIN64) -DZIVRA_BENCH=ON >/dev/null
	@cmake --build $(WIN64) -j $(JOBS)
	@bash scripts/bench.sh $(CURDIR)/build/bench $(RELEASE)/bin/zivra_bench \
	  $(CURDIR)/$(WIN32) $(CURDIR)/$(WIN64)

# libFuzzer targets (clang, ASan, UBSan) over the native stand-in platform.
fuzz-build: toolchain
	@cmake -S . -B $(FUZZ) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIVRA_TESTS=OFF -DZIVRA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS)

# Each target for SECONDS seconds, from its seed corpus in testdata/fuzz.
fuzz: fuzz-build
	@bash scripts/fuzz.sh $(CURDIR)/$(FUZZ) $(CURDIR)/testdata/fuzz time $(SECONDS)

# Each target over its seed corpus and a fixed number of further runs.
test-fuzz: fuzz-build
	@bash scripts/fuzz.sh $(CURDIR)/$(FUZZ) $(CURDIR)/testdata/fuzz runs 10000

test-native: native
	@cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)

# Unit tests under wine, the host tier and the installer tier, for the
# i686 and the x86-64 targets at once.
test-win32: package
	@# Both prefixes are made before the tests start, not by the first of
	@# thirty tests started at once.
	@bash scripts/wine-run.sh $(CURDIR)/$(WIN32)/wineprefix cmd /c exit 0 & w32=$$!; \
	  bash scripts/wine64-run.sh $(CURDIR)/$(WIN64)/wineprefix cmd /c exit 0 & w64=$$!; \
	  status=0; wait $$w32 || status=1; wait $$w64 || status=1; exit $$status
	@status=0; \
	  (cd $(WIN64) && ctest --output-on-failure -j $(JOBS) > ctest.log 2>&1) & \
	  w64=$$!; \
	  (cd $(WIN32) && ctest --output-on-failure -j $(JOBS)) || status=1; \
	  wait $$w64 || status=1; \
	  echo "== x86-64 build (build/win64)"; cat $(WIN64)/ctest.log; \
	  exit $$status

# Every C and C++ file follows .clang-format.
test-format: toolchain
	@bash scripts/format-check.sh

test: test-format test-native test-win32 test-fuzz

demo: dist
	@bash examples/demo.sh $(DIST) $(CURDIR)/$(WIN32)

clean:
	rm -rf build dist
