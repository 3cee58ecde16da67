# Fuzzing and soak runs (included by the top Makefile). `make fuzz` runs every fuzz target for
# FUZZ_SECONDS on FUZZ_WORKERS processes; `make soak` runs the shell for one virtual hour.
# `make test` runs the short versions: test-fuzz (FUZZ_CI_RUNS inputs per target) and
# test-soak (one virtual minute, plain and under the sanitizers).
FUZZ_BUILD ?= build-fuzz
# The targets work inside a folder of their own, so every path they are given is absolute.
FUZZ_DIR = $(abspath $(FUZZ_BUILD))
# Every fuzz/fuzz_NAME.cpp is a target (fuzz/CMakeLists.txt builds the same list).
FUZZ_TARGETS ?= $(patsubst fuzz/fuzz_%.cpp,%,$(sort $(wildcard fuzz/fuzz_*.cpp)))
FUZZ_SECONDS ?= 600
FUZZ_WORKERS ?= $(JOBS)
FUZZ_CI_RUNS ?= 2000
# Each text input paints a whole random screen twice for each of up to four texts, and the
# differential test runs in the suite as well: fewer inputs keep its short run as short as
# the others'.
FUZZ_CI_RUNS_text ?= 500
SOAK_MINUTES ?= 60
SOAK_SEED ?= 1
FUZZ_CORPUS_SEEDS := $(CURDIR)/tests/fuzz_corpus
FUZZ_MAX_LEN_scripts := 8192
# The checker's target takes the script target's inputs: its dictionary and its seeds.
FUZZ_LIKE_check := scripts
FUZZ_MAX_LEN_check := 8192
FUZZ_MAX_LEN_input := 1200
FUZZ_MAX_LEN_DEFAULT := 4096
FUZZ_MAX_LEN_text := 800
# The flags of target $(1); every path absolute (see FUZZ_DIR). Its dictionary and seed
# folder are used when they exist.
FUZZ_FLAGS = -timeout=30 -rss_limit_mb=2048 $(addprefix -dict=,$(abspath $(wildcard fuzz/$(or $(FUZZ_LIKE_$(1)),$(1)).dict))) \
  -max_len=$(or $(FUZZ_MAX_LEN_$(1)),$(FUZZ_MAX_LEN_DEFAULT)) -artifact_prefix=$(FUZZ_DIR)/findings/$(1)-
FUZZ_SEEDS = $(abspath $(wildcard $(FUZZ_CORPUS_SEEDS)/$(or $(FUZZ_LIKE_$(1)),$(1))))

# One short run of target $(1): a fixed number of inputs from a fixed seed, starting from
# the seed corpus (every regression case among it); new inputs go to a scratch folder.
define FUZZ_CI_RUN
rm -rf $(FUZZ_DIR)/ci-corpus/$(1); mkdir -p $(FUZZ_DIR)/ci-corpus/$(1) $(FUZZ_DIR)/findings; \
echo "fuzz $(1): $(or $(FUZZ_CI_RUNS_$(1)),$(FUZZ_CI_RUNS)) runs"; \
$(FUZZ_DIR)/fuzz_$(1) $(call FUZZ_FLAGS,$(1)) -seed=1 -runs=$(or $(FUZZ_CI_RUNS_$(1)),$(FUZZ_CI_RUNS)) -print_final_stats=1 \
  $(FUZZ_DIR)/ci-corpus/$(1) $(call FUZZ_SEEDS,$(1)) 2>$(FUZZ_DIR)/ci-$(1).log \
  || { tail -n 60 $(FUZZ_DIR)/ci-$(1).log; exit 1; }; \
grep -E '^stat::number_of_executed_units|^Done' $(FUZZ_DIR)/ci-$(1).log;
endef

# One long run of target $(1). Its corpus stays in the build folder and grows run after
# run; the run's last status line (its executions first) goes to fuzz-history.txt.
define FUZZ_LONG_RUN
mkdir -p $(FUZZ_DIR)/corpus/$(1) $(FUZZ_DIR)/findings; \
echo "fuzz $(1): $(FUZZ_SECONDS) s on $(FUZZ_WORKERS) workers, log $(FUZZ_DIR)/fuzz-$(1).log"; \
$(FUZZ_DIR)/fuzz_$(1) $(call FUZZ_FLAGS,$(1)) -fork=$(FUZZ_WORKERS) -max_total_time=$(FUZZ_SECONDS) \
  $(FUZZ_DIR)/corpus/$(1) $(call FUZZ_SEEDS,$(1)) 2>$(FUZZ_DIR)/fuzz-$(1).log \
  || { tail -n 60 $(FUZZ_DIR)/fuzz-$(1).log; exit 1; }; \
last=$$(grep -E '^#[0-9]+:' $(FUZZ_DIR)/fuzz-$(1).log | tail -n 1); echo "$$last"; \
echo "$$(date -u '+%Y-%m-%d %H:%M') $(1) $$last" >> $(FUZZ_DIR)/fuzz-history.txt;
endef

EXTRA_TESTS += test-fuzz test-soak
EXTRA_TEST_DEPS += fuzz

.PHONY: fuzz-build fuzz test-fuzz soak test-soak

# The fuzz targets and soak runs only, from the root project with clang; FUZZ_CMAKE_FLAGS passes
# options on (the test runs below build with warnings as errors).
FUZZ_CMAKE_FLAGS ?=
fuzz-build:
	@tools/deps.sh build fuzz
	$(call CONFIGURE,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTIVORA_FUZZ=ON -DTIVORA_TESTS=OFF -DTIVORA_WINDOW=OFF $(FUZZ_CMAKE_FLAGS))
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target tivora_fuzz

.PHONY: fuzz-test-build
fuzz-test-build:
	@$(MAKE) --no-print-directory fuzz-build FUZZ_CMAKE_FLAGS="$(TEST_CMAKE_FLAGS) $(FUZZ_CMAKE_FLAGS)"

test-fuzz: fuzz-test-build
	@set -e; $(foreach t,$(FUZZ_TARGETS),$(call FUZZ_CI_RUN,$(t)))

fuzz: fuzz-build
	@set -e; $(foreach t,$(FUZZ_TARGETS),$(call FUZZ_LONG_RUN,$(t)))

soak: fuzz-build
	$(FUZZ_BUILD)/soak --minutes $(SOAK_MINUTES) --seed $(SOAK_SEED)

test-soak: fuzz-test-build
	$(FUZZ_BUILD)/soak --minutes 1 --warm-up-ms 10000 --seed $(SOAK_SEED)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(FUZZ_BUILD)/soak_sanitized --minutes 1 --warm-up-ms 10000 --seed $(SOAK_SEED) --no-memory-check
