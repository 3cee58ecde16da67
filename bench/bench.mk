# `make bench`: the shell's figures against the physical floor, in one table (see bench/).
# Included before the top Makefile's own targets, so the default goal is handed back at the end.
BENCH_BUILD ?= build-bench
BENCH_FLAGS ?=

.PHONY: bench bench-build

bench-build:
	@tools/deps.sh build window bench bench-peers window-test
	$(call CONFIGURE,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DTIVORA_BENCH=ON -DTIVORA_TESTS=OFF $(CMAKE_FLAGS))
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target tivora_bench

# One Release build of the whole tree; the raw timings of every repetition go to
# $(BENCH_BUILD)/bench.json. BENCH_FLAGS passes options on (see tivora_bench --help).
# Where Chromium is installed, the page's first frame follows (make bench-web, front/web/web.mk).
bench: bench-build
	$(BENCH_BUILD)/tivora_bench --benchmark_out=$(BENCH_BUILD)/bench.json --benchmark_out_format=json $(BENCH_FLAGS)
	@if command -v chromium >/dev/null 2>&1; then $(MAKE) --no-print-directory bench-web; fi

.DEFAULT_GOAL :=
