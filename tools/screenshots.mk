# `make screenshots`: every screen drawn headless by the software renderer, into build/screenshots/.
screenshots: build
	@bash tools/screenshots.sh $(BUILD) $(BUILD)/screenshots
