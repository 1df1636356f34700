# The web build (WebAssembly): `make web` builds build-web/, `make web-serve` serves it on this
# machine, `make web-test` runs the browser test against it (the test is part of `make test`
# too, skipped while build-web/ is absent).
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_BIND ?= 127.0.0.1

.PHONY: web web-serve web-test

web:
	@bash tools/web_build.sh $(WEB_BUILD)

web-serve: web
	@echo "Fovea at http://$(WEB_BIND):$(WEB_PORT)/ (Ctrl-C stops it)"
	@python3 -m http.server $(WEB_PORT) --bind $(WEB_BIND) --directory $(WEB_BUILD)

web-test: build web
	@bash tests/scripts/web_browser.sh $(BUILD)/fovea $(BUILD)/assets $(WEB_BUILD)
