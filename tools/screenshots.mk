# `make screenshots`: every screen drawn headless by the software renderer, into build/screenshots/.
screenshots: build
	@bash tools/screenshots.sh $(BUILD) $(BUILD)/screenshots
# The same tour at 200% text on a 360×800 phone, and in the dark theme: build/screenshots-200/
# and build/screenshots-dark/.
.PHONY: screenshots-looks
screenshots-looks: build
	@FOVEA_SHOTS_TEXT_SIZE=200 FOVEA_SHOTS_SCREEN=360x800 bash tools/screenshots.sh $(BUILD) $(BUILD)/screenshots-200
	@FOVEA_SHOTS_THEME=dark bash tools/screenshots.sh $(BUILD) $(BUILD)/screenshots-dark
