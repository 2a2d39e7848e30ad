# make run   install what is missing, build, start the tool
# make test  install what is missing, build, run every test
# make test-windows  the same for the Windows build of the core, under Wine

BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build run test test-windows install package package-check test-sanitize fuzz soak bench demo screenshots format clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV38T_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/KV38T2xxConfig

test: build
	cd $(BUILD) && ctest --output-on-failure

# The Qt-free core and the Win32 serial port, cross-built with mingw-w64
# into build-windows/ and run under Wine against the simulator.
test-windows:
	scripts/install-deps --windows
	scripts/test-windows build-windows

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

# Transfer times against the simulator at the real line rate.
bench: build
	scripts/bench $(BUILD)

# The tool in front of a simulated KV38T-B on /dev/ttyKV38T-demo.
demo: build
	scripts/demo $(BUILD)

# The four windows rendered from the real widgets.
screenshots: build
	$(BUILD)/tools/screenshots/screenshots docs/screenshots

# Lays out every source file as .clang-format says (clang-format 14).
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-*
