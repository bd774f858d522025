# The two commands of the README: `make play` and `make test`.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test build setup bench fuzz clean

setup:
	@bash tools/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/app/numberfall $(ARGS)

# Window tests need a display: without one, they run under a virtual X server.
test: build
	cd $(BUILD) && if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null 2>&1; then \
		xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS); \
	else \
		ctest --output-on-failure -j $(JOBS); \
	fi

bench: build
	$(BUILD)/bench/nf_bench $(ARGS)

fuzz: setup
	bash tools/fuzz.sh $(ARGS)

clean:
	rm -rf $(BUILD)
