# The browser build: `make web` builds the page into build-web/, `make serve` serves it on 127.0.0.1.
# Included before the top Makefile's own targets, so the default goal is handed back at the end.
# The page is the root CMake project built with Emscripten's wrapper (see front/web/CMakeLists.txt);
# its build files go to build-web/obj/, the served files to build-web/ itself.
WEB_OUT ?= build-web
WEB_PORT ?= 8640
WEB_CMAKE_FLAGS ?=
# Debian's emcc finds its acorn module only through NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: web serve deps-web test-web bench-web

EXTRA_TESTS += test-web
EXTRA_TEST_DEPS += web browser $(if $(shell command -v npm 2>/dev/null),,npm)

deps-web:
	@tools/deps.sh web

web: deps-web
	$(WEB_ENV) emcmake $(call CONFIGURE,$(WEB_OUT)/obj,-DTIVORA_WEB_OUT=$(abspath $(WEB_OUT)) $(WEB_CMAKE_FLAGS))
	$(WEB_ENV) cmake --build $(WEB_OUT)/obj -j $(JOBS)
	@cd $(WEB_OUT) && checker="check_worker.mjs tivora-check.mjs tivora-check.wasm" && later="$$checker inspector.mjs" && \
	  size=$$(ls *.mjs *.js tivora-shell.wasm | grep -vxF "$$(echo $$later | tr ' ' '\n')" | xargs cat | gzip -9 | wc -c) && \
	  echo "web: $(WEB_OUT)/ built; its scripts and tivora-shell.wasm gzipped: $$size bytes," \
	    "the inspector it loads after its first picture: $$(gzip -9 < inspector.mjs | wc -c) bytes," \
	    "and the checker its editor loads: $$(cat $$checker | gzip -9 | wc -c) bytes"

serve: web
	@echo "Serving $(WEB_OUT)/ at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	cd $(WEB_OUT) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# Builds the page with warnings as errors, then checks it in a real Chromium when one is installed.
test-web:
	@$(MAKE) --no-print-directory web WEB_CMAKE_FLAGS="$(TEST_CMAKE_FLAGS) $(WEB_CMAKE_FLAGS)"
	@if command -v chromium >/dev/null 2>&1; then \
	  cd front/web/test && npm ci --no-audit --no-fund --loglevel=error && \
	  WEB_ROOT=$(abspath $(WEB_OUT)) node --test page.test.mjs devices.test.mjs command.test.mjs mount.test.mjs sources.test.mjs findings.test.mjs \
	    shell_data.test.mjs types.test.mjs inspector.test.mjs saved_state.test.mjs first_picture.test.mjs; \
	else \
	  echo "test-web: chromium is not installed; the browser tests are skipped"; \
	fi

# The page's first frame beside a plain canvas page's, in turns (front/web/test/first_frame.bench.mjs),
# then each page's idle load, the whole browser counted (idle.bench.mjs); WEB_BENCH_ROUNDS sets how many
# rounds of the first. Then the inspector's history of a busy 11-minute run: what it holds and takes,
# and how soon a chosen moment shows (history.bench.mjs). `make bench` runs it too when Chromium is installed.
WEB_BENCH_ROUNDS ?= 31
bench-web:
	@$(MAKE) --no-print-directory web
	@if command -v chromium >/dev/null 2>&1; then \
	  cd front/web/test && npm ci --no-audit --no-fund --loglevel=error && \
	  WEB_ROOT=$(abspath $(WEB_OUT)) node first_frame.bench.mjs $(WEB_BENCH_ROUNDS) && \
	  WEB_ROOT=$(abspath $(WEB_OUT)) node idle.bench.mjs && \
	  WEB_ROOT=$(abspath $(WEB_OUT)) node history.bench.mjs; \
	else \
	  echo "bench-web: chromium is not installed; the page's bench is skipped"; \
	fi

.DEFAULT_GOAL :=
