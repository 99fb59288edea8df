# The two set-up commands: `make run` and `make test`.
BUILD_DIR ?= build
DEMO_DIR ?= demo-folder
JOBS ?= $(shell nproc)

BUILD_PATH := $(abspath $(BUILD_DIR))
DATABASE := $(DEMO_DIR)/Tests Servos v31.mdb
# A build folder configured earlier keeps its generator; a new one uses Ninja.
GENERATOR := $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-G Ninja)

.PHONY: run test lint format test-sanitizers fuzz build deps clean package check-package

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

# The gates the sources pass besides the tests: clang-format's layout and clang-tidy's checks
# (.clang-format, .clang-tidy), over the build's compile database; the build itself turns warnings
# into errors.
lint: build
	@JOBS=$(JOBS) bash scripts/lint.sh $(BUILD_DIR)

# Lays the sources out as .clang-format says (what lint's first gate checks).
format:
	@find src demo tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

# The Debian package (CPack), in the build folder.
package: build
	@cmake --build $(BUILD_DIR) --target package

# The package built, passed through lintian and run from its unpacked files.
check-package: build
	@bash scripts/check-package.sh $(BUILD_DIR)

# The whole suite again in a Debug build with AddressSanitizer and UBSan, in its own folder: any
# report (memory error, leak outside the suppressed libraries, undefined behaviour) fails its test.
# Qt is built without frame pointers: leaks are traced with the slow unwinder, so that the
# suppressions see the whole allocation stack. Warnings do not stop this build (the Release build's do).
# The scaled window's mouse check is left out here: in this slow build its tooltip step mostly
# times out (the gestures it checks pass in the Release build's run of the same check).
SANITIZER_BUILD_DIR ?= build-asan
SANITIZER_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
SANITIZER_GENERATOR := $(if $(wildcard $(SANITIZER_BUILD_DIR)/CMakeCache.txt),,-G Ninja)

test-sanitizers: deps
	@cmake -S . -B $(SANITIZER_BUILD_DIR) $(SANITIZER_GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_BENCH=OFF -DKESTROVA_WARNINGS_AS_ERRORS=OFF \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZER_FLAGS)" >/dev/null
	@cmake --build $(SANITIZER_BUILD_DIR) -j $(JOBS)
	cd $(SANITIZER_BUILD_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS="suppressions=$(abspath .ci/lsan.supp):print_suppressions=0" \
	  ctest --output-on-failure -j $(JOBS) -E '^x11_scaled_mouse$$'

# The libFuzzer targets (fuzz/), built with clang in their own folder and each run for
# FUZZ_SECONDS from its seeds; what a run finds is kept in build-fuzz/corpus/<target>, and a
# crash or a broken invariant stops with the input that caused it (build-fuzz/crash-*). Leaks are
# the sanitizer build's business: Qt's own allocations would stop every run here.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS := filter_text filter_file bench_log paste server_address
FUZZ_GENERATOR := $(if $(wildcard $(FUZZ_BUILD_DIR)/CMakeCache.txt),,-G Ninja)

fuzz: deps
	@cmake -S fuzz -B $(FUZZ_BUILD_DIR) $(FUZZ_GENERATOR) -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p "$(FUZZ_BUILD_DIR)/corpus/$$target"; \
	  log="$(FUZZ_BUILD_DIR)/fuzz-$$target.log"; \
	  ( cd "$(FUZZ_BUILD_DIR)" && ASAN_OPTIONS=detect_leaks=0 "./$${target}_fuzz" -max_total_time=$(FUZZ_SECONDS) \
	    -print_final_stats=1 "corpus/$$target" "$(abspath fuzz/corpus)/$$target" ) >"$$log" 2>&1 \
	    || { tail -n 40 "$$log"; echo "fuzz: $$target failed (see $$log)"; exit 1; }; \
	  echo "fuzz: $$target, $(FUZZ_SECONDS) s, $$(grep -o 'number_of_executed_units: *[0-9]*' "$$log" | grep -o '[0-9]*$$') inputs"; \
	done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZER_BUILD_DIR) $(FUZZ_BUILD_DIR)
