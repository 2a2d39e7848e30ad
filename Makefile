# make run   install what is missing, build the tool, start it
# make test  install what is missing, build, run every test
# make test-windows  the same for the Windows build of the core, under Wine
# make package-windows  the desktop tool for Windows: a zip and an installer

BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test test-windows windows package-windows test-windows-gui screenshots-windows install package package-check test-sanitize fuzz soak bench demo screenshots format clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV38T_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds the tool alone, not the tests.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target KV38T2xxConfig
	$(BUILD)/src/KV38T2xxConfig

test: build
	cd $(BUILD) && ctest --output-on-failure

# The Qt-free core and the Win32 serial port, cross-built with mingw-w64
# into build-windows/ and run under Wine against the simulator.
test-windows:
	scripts/install-deps --windows
	scripts/test-windows build-windows

# KV38T2xxConfig.exe and kv38t.exe in build-windows/qt/src, against Qt for
# Windows, which scripts/windows-qt builds from Debian's source the first
# time (about an hour) and keeps for the machine.
windows:
	scripts/install-deps --windows
	scripts/build-windows build-windows

# The zip and the installer, into build-windows/.
package-windows:
	scripts/install-deps --windows
	scripts/package-windows build-windows

# The windows' own tests built for Windows and run under Wine, then the
# installer's round trip in a fresh Wine prefix.
test-windows-gui:
	scripts/install-deps --windows
	scripts/test-windows-gui build-windows

# The windows of the Windows build under Wine, into docs/screenshots/windows-*.png.
screenshots-windows:
	scripts/install-deps --windows
	scripts/windows-screenshots build-windows

# The programs, menu entry, icon, metadata and manual pages under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian package, into $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# Installs the package on a fresh Debian 12 root and tries it (needs root).
package-check: package
	scripts/package-check $(BUILD)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the thread tests under ThreadSanitizer.
test-sanitize: deps
	scripts/test-sanitize

# A short run of each fuzz target (FUZZ_SECONDS each).
fuzz: deps
	scripts/fuzz

# 1000 connection cycles against the simulator, with resource figures.
soak: build
	scripts/soak $(BUILD)

# Transfer times against the simulator at the real line rate, commission's
# devices per hour on 1, 2 and 4 adapters, and kv38t history over 10,000
# writes (figures in docs/performance.md).
bench: build
	scripts/bench $(BUILD)

# The tool in front of a simulated KV38T-B on /dev/ttyKV38T-demo.
demo: build
	scripts/demo $(BUILD)

# The windows rendered from the real widgets, into docs/screenshots.
screenshots: build
	$(BUILD)/tools/screenshots/screenshots docs/screenshots

# Lays out every source file as .clang-format says (clang-format 14).
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-*
