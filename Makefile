# The two set-up commands: `make run` and `make test`.
BUILD_DIR ?= build
DEMO_DIR ?= demo-folder
JOBS ?= $(shell nproc)

BUILD_PATH := $(abspath $(BUILD_DIR))
DATABASE := $(DEMO_DIR)/Tests Servos v31.mdb
# A build folder configured earlier keeps its generator; a new one uses Ninja.
GENERATOR := $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-G Ninja)

.PHONY: run test test-sanitizers build deps clean package check-package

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

# The Debian package (CPack), in the build folder.
package: build
	@cmake --build $(BUILD_DIR) --target package

# The package built, passed through lintian and run from its unpacked files.
check-package: build
	@bash scripts/check-package.sh $(BUILD_DIR)

# The whole suite again in a Debug build with AddressSanitizer and UBSan, in its own folder: any
# report (memory error, leak outside the suppressed libraries, undefined behaviour) fails its test.
# Qt is built without frame pointers: leaks are traced with the slow unwinder, so that the
# suppressions see the whole allocation stack.
SANITIZER_BUILD_DIR ?= build-asan
SANITIZER_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
SANITIZER_GENERATOR := $(if $(wildcard $(SANITIZER_BUILD_DIR)/CMakeCache.txt),,-G Ninja)

test-sanitizers: deps
	@cmake -S . -B $(SANITIZER_BUILD_DIR) $(SANITIZER_GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZER_FLAGS)" >/dev/null
	@cmake --build $(SANITIZER_BUILD_DIR) -j $(JOBS)
	cd $(SANITIZER_BUILD_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS="suppressions=$(abspath .ci/lsan.supp):print_suppressions=0" \
	  ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZER_BUILD_DIR)
