# The web build (WebAssembly): `make web` builds build-web/, `make web-serve` serves it on this
# machine (compressed, as a phone should get it), `make web-test` runs the browser test against
# it (the test is part of `make test` too, skipped while build-web/ or the browsers are absent),
# `make web-bench` measures its start on a throttled phone.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_BIND ?= 127.0.0.1

.PHONY: web web-serve web-test web-test-deps web-bench

web:
	@bash tools/web_build.sh $(WEB_BUILD)

web-serve: web
	@python3 tools/web_serve.py --bind $(WEB_BIND) --port $(WEB_PORT) $(WEB_BUILD)

# Chromium, Firefox ESR, node and the test's npm modules (tools/web_test_deps.sh; make web runs
# it too).
web-test-deps:
	@bash tools/web_test_deps.sh

web-test: build web web-test-deps
	@bash tests/scripts/web_browser.sh $(BUILD)/fovea $(BUILD)/assets $(WEB_BUILD)

# First and repeat visit in Chromium, CPU 4x slower, 9 Mbit/s and 150 ms round trip (RUNS=3).
web-bench: web web-test-deps
	@bash tools/web_bench.sh $(WEB_BUILD)
