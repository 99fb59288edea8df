# The two set-up commands: `make run` and `make test`.
BUILD_DIR ?= build
DEMO_DIR ?= demo
JOBS ?= $(shell nproc)

.PHONY: run test build deps clean screenshot

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

$(DEMO_DIR):
	$(BUILD_DIR)/kestrova-demo $(DEMO_DIR)

run: build
	@[ -d $(DEMO_DIR) ] || $(BUILD_DIR)/kestrova-demo $(DEMO_DIR)
	cd $(DEMO_DIR) && ../$(BUILD_DIR)/kestrova $(ARGS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
