# The browser build: `make web` builds the page into build-web/, `make serve` serves it on 127.0.0.1.
# Included before the top Makefile's own targets, so the default goal is handed back at the end.
WEB_OUT ?= build-web
WEB_PORT ?= 8640
EMXX ?= em++
# Debian's emcc finds its acorn module only through NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs

WEB_SHELL_SOURCES = $(wildcard pc/*.cpp screen/*.cpp shell/*.cpp windows/*.cpp commands/*.cpp \
  desktop/*.cpp taskbar/*.cpp)
WEB_FRONT_SOURCES = $(wildcard front/web/*.cpp) front/common/pointer.cpp front/common/input_queue.cpp
WEB_SHELL_OBJECTS = $(patsubst %.cpp,$(WEB_OUT)/obj/%.o,$(WEB_SHELL_SOURCES))
WEB_FRONT_OBJECTS = $(patsubst %.cpp,$(WEB_OUT)/obj/%.o,$(WEB_FRONT_SOURCES))
WEB_PAGE_FILES = $(addprefix $(WEB_OUT)/,screen.js input.js touch.js share.js sound.js page.js page.css sw.js \
  tivora.webmanifest tivora-icon.png tivora-icon-192.png tivora-icon-512.png)
WEB_START_APP = $(wildcard examples/start.app)

# The machine stops by throwing pc::MachineStopped, so exceptions stay on; Asyncify lets
# the shell's own loops give the browser its turns.
WEB_CXXFLAGS = -std=c++20 -Os -fexceptions -I. -Wall -Wextra -MMD -MP
WEB_LDFLAGS = -Oz -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 \
  -sENVIRONMENT=web \
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=[]

.PHONY: web serve deps-web test-web

EXTRA_TESTS += test-web
EXTRA_TEST_DEPS += web browser $(if $(shell command -v npm 2>/dev/null),,npm)

deps-web:
	@tools/deps.sh web

web: deps-web
	@$(MAKE) --no-print-directory -j $(JOBS) web-files

.PHONY: web-files
web-files: $(WEB_OUT)/tivora.js $(WEB_OUT)/index.html $(WEB_PAGE_FILES)
	@size=$$(cat $(WEB_OUT)/tivora.js $(WEB_OUT)/tivora.wasm | gzip -9 | wc -c); \
	  echo "web: $(WEB_OUT)/ built; tivora.js + tivora.wasm gzipped: $$size bytes"

# The shell's own sources get the usual warnings; only the browser front end's are errors.
$(WEB_OUT)/obj/front/web/%.o: front/web/%.cpp front/web/web.mk
	@mkdir -p $(dir $@)
	$(WEB_ENV) $(EMXX) $(WEB_CXXFLAGS) -Werror -c $< -o $@

$(WEB_OUT)/obj/%.o: %.cpp front/web/web.mk
	@mkdir -p $(dir $@)
	$(WEB_ENV) $(EMXX) $(WEB_CXXFLAGS) -c $< -o $@

$(WEB_OUT)/tivora.js: $(WEB_SHELL_OBJECTS) $(WEB_FRONT_OBJECTS) front/web/web.mk
	$(WEB_ENV) $(EMXX) $(WEB_LDFLAGS) $(filter %.o,$^) -o $@

$(WEB_OUT)/index.html: front/web/index.html front/web/make_page.py front/web/default.app $(WEB_START_APP)
	@mkdir -p $(WEB_OUT)
	python3 front/web/make_page.py front/web/index.html examples/start.app front/web/default.app $@

$(WEB_OUT)/%: front/web/%
	@mkdir -p $(WEB_OUT)
	cp $< $@

serve: web
	@echo "Serving $(WEB_OUT)/ at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	cd $(WEB_OUT) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# Builds the page, then checks it in a real Chromium when one is installed.
test-web: web
	@if command -v chromium >/dev/null 2>&1; then \
	  cd front/web/test && npm ci --no-audit --no-fund --loglevel=error && \
	  WEB_ROOT=$(abspath $(WEB_OUT)) node --test page.test.mjs devices.test.mjs; \
	else \
	  echo "test-web: chromium is not installed; the browser tests are skipped"; \
	fi

-include $(WEB_SHELL_OBJECTS:.o=.d) $(WEB_FRONT_OBJECTS:.o=.d)

.DEFAULT_GOAL :=
