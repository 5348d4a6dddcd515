# `make check` is the project's test command: it installs what the build
# needs, builds everything and runs every test, then the fuzzing build and the
# sound threads' tests under ThreadSanitizer.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
# More options for the configure, e.g. -DVANTREL_TESTROMS=<folder>.
CMAKE_FLAGS ?=
# ON stops every build at any compiler warning (CI sets it).
WERROR ?= OFF

# The tests of the sound driver's threads (the writer, SDL's callback, the
# reopener): built again with ThreadSanitizer, whose report fails a test.
TSAN_TESTS = audio_driver_test audio_model_test audio_unpause_test

.PHONY: all deps build run check test fuzz-check tsan-check clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, started from the build tree (which keeps its config.ini
# and language folder); on a fresh machine this installs the packages and
# configures the build first.
run: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vantrel vantrel_language
	cd $(BUILD) && ./vantrel

test:
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" \
	    ctest --output-on-failure -j $(JOBS) -LE fuzz

fuzz-check: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_FUZZ=ON -DVANTREL_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz --no-tests=ignore

# Only those tests' targets are built: ThreadSanitizer is not told of the
# stack switches of the core's co-threads, so it cannot judge the rest.
tsan-check: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TSAN=ON -DVANTREL_WERROR=$(WERROR)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD) && ctest --output-on-failure -j $(JOBS) -R "^($$(echo $(TSAN_TESTS) | tr ' ' '|'))$$"

check: build test fuzz-check tsan-check

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
