# The web build (WebAssembly): `make web` builds build-web/, `make web-serve` serves it on this
# machine, `make web-test` runs the browser test against it (the test is part of `make test`
# too, skipped while build-web/ or the browsers are absent).
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_BIND ?= 127.0.0.1

.PHONY: web web-serve web-test web-test-deps

web:
	@bash tools/web_build.sh $(WEB_BUILD)

web-serve: web
	@echo "Fovea at http://$(WEB_BIND):$(WEB_PORT)/ (Ctrl-C stops it)"
	@python3 -m http.server $(WEB_PORT) --bind $(WEB_BIND) --directory $(WEB_BUILD)

# Chromium, Firefox ESR, node and the test's npm modules (tools/web_test_deps.sh; make web runs
# it too).
web-test-deps:
	@bash tools/web_test_deps.sh

web-test: build web web-test-deps
	@bash tests/scripts/web_browser.sh $(BUILD)/fovea $(BUILD)/assets $(WEB_BUILD)
