# The editor files (included by the top Makefile): vim's syntax and file type, and the VS Code
# extension's grammar. `make test` runs test-editors: vim opens the examples headless, and the
# grammar's tokens are checked on the examples with vscode-textmate (from npm).
.PHONY: test-editors

EXTRA_TESTS += test-editors
EXTRA_TEST_DEPS += editors $(if $(shell command -v npm 2>/dev/null),,npm)

test-editors:
	editors/test/vim_test.sh
	cd editors/test && npm ci --no-audit --no-fund --loglevel=error && node --test grammar.test.mjs
