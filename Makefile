# tivora: `make run` starts the shell, `make test` runs every test. Each installs what it needs.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The test targets build with warnings as errors; the others keep their folder's setting
# (off in a fresh folder), so that a newer compiler's new warning does not stop a user's build.
TEST_CMAKE_FLAGS := -DTIVORA_WERROR=ON

# `$(call CONFIGURE,FOLDER,FLAGS)` configures FOLDER from this tree. A folder once configured
# from another source folder (fuzz/ and bench/ were projects of their own) starts afresh.
STALE_CACHE = $(shell grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)$$' $(1)/CMakeCache.txt \
  || [ ! -e $(1)/CMakeCache.txt ] || echo stale)
CONFIGURE = cmake -S . -B $(1) $(if $(call STALE_CACHE,$(1)),--fresh) $(2) >/dev/null

.PHONY: all build run test test-plain test-asan deps-build deps-test clean

# The parts add their own targets, extra test steps (EXTRA_TESTS) and packages
# (EXTRA_TEST_DEPS, groups of tools/deps.sh) from their folders. Each one is required: a
# missing part stops make with its name rather than leaving its steps out of `make test`.
EXTRA_TESTS :=
EXTRA_TEST_DEPS :=
include front/web/web.mk
include fuzz/fuzz.mk
include bench/bench.mk
include docs/docs.mk
include packaging/deb.mk
include editors/editors.mk

.DEFAULT_GOAL := all
all: build

deps-build:
	@tools/deps.sh build window

deps-test:
	@tools/deps.sh build window test window-test bench $(EXTRA_TEST_DEPS)

# The program alone, needing only the build and window packages. It shares $(BUILD) with
# test-plain but sets none of the tests' options: a fresh folder has the tests off, and a
# folder test-plain configured keeps its settings (only its tests are left unbuilt here),
# so the two never configure the folder back and forth or rebuild each other's work.
build: deps-build
	$(call CONFIGURE,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS))
	cmake --build $(BUILD) -j $(JOBS) --target tivora

# The examples' start script; screenshots and recordings (Ctrl+F5, Ctrl+F7) land here, not in examples/.
run: build
	$(abspath $(BUILD))/tivora examples

# Every test, then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: deps-test
	$(MAKE) test-plain test-asan $(EXTRA_TESTS)

# The plain build also compiles the benchmarks (not run here: make bench), so they cannot rot.
test-plain:
	$(call CONFIGURE,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVORA_TESTS=ON -DTIVORA_BENCH=ON $(TEST_CMAKE_FLAGS) $(CMAKE_FLAGS))
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan:
	$(call CONFIGURE,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DTIVORA_TESTS=ON -DTIVORA_SANITIZE=ON $(TEST_CMAKE_FLAGS) $(CMAKE_FLAGS))
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
