# The two set-up commands: `make run` and `make test`.
BUILD_DIR ?= build
DEMO_DIR ?= demo-folder
JOBS ?= $(shell nproc)

BUILD_PATH := $(abspath $(BUILD_DIR))
DATABASE := $(DEMO_DIR)/Tests Servos v31.mdb
# A build folder configured earlier keeps its generator; a new one uses Ninja.
GENERATOR := $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-G Ninja)

.PHONY: run test build deps clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The demo folder is written again when its database is missing (an interrupted first run).
run: build
	@[ -f "$(DATABASE)" ] || "$(BUILD_PATH)/kestrova-demo" "$(DEMO_DIR)"
	cd "$(DEMO_DIR)" && "$(BUILD_PATH)/kestrova" $(ARGS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
