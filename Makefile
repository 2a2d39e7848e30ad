# make run   install what is missing, build, start the tool
# make test  install what is missing, build, run every test

BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test demo screenshots clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/KV38T2xxConfig

test: build
	cd $(BUILD) && ctest --output-on-failure

# The tool in front of a simulated KV38T-B on /dev/ttyKV38T-demo.
demo: build
	scripts/demo $(BUILD)

# The four windows rendered from the real widgets.
screenshots: build
	$(BUILD)/tools/screenshots/screenshots docs/screenshots

clean:
	rm -rf build build-*
