# `make deb` builds build/tivora_VERSION_ARCH.deb with CPack; `make test-deb` checks its contents and dependencies.
# Included before the top Makefile's own targets, so the default goal is handed back at the end.
.PHONY: deb deps-deb test-deb

EXTRA_TESTS += test-deb
EXTRA_TEST_DEPS += deb

deps-deb:
	@tools/deps.sh deb

deb: build deps-deb
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/tivora_*.deb

test-deb: deb
	packaging/test_deb.sh $(BUILD)

.DEFAULT_GOAL :=
