# The sanitizer build: AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer over the
# whole test suite (kill test and monkey script included), then a random-input run of its own
# seeds, all in build-asan.
ASAN_BUILD ?= build-asan
ASAN_MONKEY_EVENTS ?= 20000
ASAN_MONKEY_SEEDS ?= 4

asan: export ASAN_OPTIONS ?= detect_leaks=1
asan: export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DFOVEA_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j$(JOBS)
	FOVEA_MONKEY_EVENTS=$(ASAN_MONKEY_EVENTS) FOVEA_MONKEY_SEEDS=$(ASAN_MONKEY_SEEDS) FOVEA_MONKEY_FIRST_SEED=1001 \
	  bash tests/scripts/monkey.sh $(ASAN_BUILD)/fovea $(ASAN_BUILD)/assets
