# `make install` (the program, manual page, desktop entry, guide and examples) and `make pictures`.
# Included by the top Makefile before its own targets; the default goal is handed back at the end.
PREFIX ?=
PICTURES := docs/pictures
RECIPES := $(PICTURES)/recipes
PICTURE_RUNS := $(BUILD)/pictures
PICTURE_CLOCK := 09:41:00
TIVORA_EXE := $(abspath $(BUILD))/tivora

EXTRA_TEST_DEPS += docs

.PHONY: install pictures

# Into /usr/local unless PREFIX is given (e.g. `make install PREFIX=$$HOME/.local`); DESTDIR is honoured.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# Each picture is a headless run in a folder of its own: the desktop and the menu with the
# examples' start script, as `make run` shows it; the minimise animation with a small
# script of its own; the logo over the examples' desktop; the icon, a corner of the
# "Information" window on a desktop with an empty start script.
pictures: build
	@tools/deps.sh pictures
	rm -rf $(PICTURE_RUNS)
	mkdir -p $(PICTURE_RUNS)/examples $(PICTURE_RUNS)/minimise $(PICTURE_RUNS)/icon $(PICTURES)
	cp examples/*.app $(PICTURE_RUNS)/examples/
	touch $(PICTURE_RUNS)/icon/start.app
	cp $(RECIPES)/minimise.app $(PICTURE_RUNS)/minimise/start.app
	cd $(PICTURE_RUNS)/examples && $(TIVORA_EXE) --headless --clock $(PICTURE_CLOCK) --until 3000 \
	  --screenshot desktop.png
	cd $(PICTURE_RUNS)/examples && $(TIVORA_EXE) --headless --clock $(PICTURE_CLOCK) \
	  --events $(abspath $(RECIPES))/menu.events
	cd $(PICTURE_RUNS)/minimise && $(TIVORA_EXE) --headless --clock $(PICTURE_CLOCK) --until 3000 \
	  --events $(abspath $(RECIPES))/minimise.events --gif minimise.gif --gif-pointer
	cd $(PICTURE_RUNS)/examples && $(TIVORA_EXE) --headless --clock $(PICTURE_CLOCK) --until 2400 \
	  --events $(abspath $(RECIPES))/logo.events --gif logo.gif --gif-pointer
	cp $(PICTURE_RUNS)/examples/desktop.png $(PICTURE_RUNS)/examples/menu.png \
	  $(PICTURE_RUNS)/minimise/minimise.gif $(PICTURE_RUNS)/examples/logo.gif $(PICTURES)/
	cd $(PICTURE_RUNS)/icon && $(TIVORA_EXE) --headless --until 1000 --screenshot icon.png
	convert $(PICTURE_RUNS)/icon/icon.png -crop 64x64+258+0 +repage -strip $(PICTURES)/tivora-icon.png
	@ls -l $(PICTURES)/*.png $(PICTURES)/*.gif

.DEFAULT_GOAL :=
