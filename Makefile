# Thin wrapper around CMake. `make run` builds and starts KELTUN, installing
# only what that needs; `make test` installs the rest, builds and runs every
# test, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzzer for FUZZ_SECONDS, then the
# builds packagers make (scripts/ci_builds.sh).
# `make check` builds and runs the fast tiers (unit and golden tests).
# `make install` installs the program and its manual page (PREFIX=/usr/local),
# `make package` builds a Debian package in $(BUILD)/, `make screenshots`
# redraws docs/screenshots/ from their key scripts, `make goldens` records
# the golden screens of tests/golden/ afresh.
BUILD ?= build
SAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
CI_BUILDS ?= build-ci
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

# Any sanitizer report fails the run. Leaks are checked only where
# LeakSanitizer can run at all (not under ptrace, as in some containers).
SAN_OPTIONS = ASAN_OPTIONS=halt_on_error=1:detect_leaks=$$leaks:check_initialization_order=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# Our own builds stop on any warning; plain CMake builds leave that off.
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTUN_WERROR=ON

.PHONY: all build run check test test-sanitize test-fuzz test-builds deps deps-run clean install package screenshots goldens

all: build

deps-run:
	@bash scripts/deps.sh run

deps:
	@bash scripts/deps.sh test

$(BUILD)/CMakeCache.txt: | deps-run
	$(CONFIGURE)

# Configured again, so that a tree first made by `make run` finds the test
# libraries that deps has just installed.
build: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target keltun
	./$(BUILD)/keltun

# The tiers are ctest labels: unit, golden, e2e, browser, package, soak.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(unit|golden)$$'

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE '^browser$$'
	@$(MAKE) --no-print-directory test-web
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-fuzz
	@$(MAKE) --no-print-directory test-builds

# Release with gcc and with clang, Debian's flags, Ninja: no warning anywhere.
test-builds: | deps
	bash scripts/ci_builds.sh $(CI_BUILDS) $(JOBS)

# The end-to-end tests drive the plain binary and do not run twice, nor does
# the package, which builds from the sources.
test-sanitize: | deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTUN_WERROR=ON -DKELTUN_SANITIZE=ON -DKELTUN_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && leaks=0; ASAN_OPTIONS=detect_leaks=1 tests/keltun_tests --gtest_filter=- >/dev/null 2>&1 && leaks=1; \
	  echo "LeakSanitizer: $$leaks"; $(SAN_OPTIONS) ctest --output-on-failure -j $(JOBS) -LE '^(e2e|browser|package)$$'

# Only where clang's libFuzzer is installed; scripts/deps.sh installs it.
test-fuzz: | deps
	@probe=$$(mktemp -d); \
	echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >$$probe/p.cpp; \
	if clang++ -fsanitize=fuzzer $$probe/p.cpp -o $$probe/p 2>/dev/null; then rm -rf $$probe; else \
	  rm -rf $$probe; echo "clang's libFuzzer is not installed: fuzzing skipped"; exit 0; fi; \
	set -e; \
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTUN_WERROR=ON \
	  -DKELTUN_FUZZ=ON -DKELTUN_TESTS=OFF -DKELTUN_BENCH=OFF -DKELTUN_FUZZ_SECONDS=$(FUZZ_SECONDS); \
	cmake --build $(FUZZ_BUILD) -j $(JOBS); \
	cd $(FUZZ_BUILD); leaks=0; ASAN_OPTIONS=detect_leaks=1 fuzz/fuzz_entry -runs=0 >/dev/null 2>&1 && leaks=1; \
	$(SAN_OPTIONS) ctest --output-on-failure -j $(JOBS) -R '^fuzz[.]'; \
	for log in fuzz/logs/*.log; do echo "$$(basename $$log .log): $$(grep -h '^stat::number_of_executed_units' $$log)"; done

# The browser edition: emscripten builds the libraries again in $(WEB_BUILD),
# the native build converts the console font, and $(WEB_OUT) ends up with one
# index.html that works from any static server or straight from disk.
WEB_BUILD ?= build-web
WEB_OUT ?= $(BUILD)/web
PORT ?= 8000
# Debian's emcc finds its JavaScript modules only here.
EMENV = NODE_PATH=/usr/share/nodejs

.PHONY: web serve test-web

# The font tool needs the test packages (libpng, console-data); configuring
# again finds them in a tree that `make run` made first.
web: $(BUILD)/CMakeCache.txt | deps
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target keltun-vgafont
	@command -v emcmake >/dev/null || { echo "emscripten is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
	test -f $(WEB_BUILD)/CMakeCache.txt || $(EMENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=MinSizeRel -DKELTUN_WERROR=ON -DKELTUN_TESTS=OFF -DKELTUN_BENCH=OFF \
	  -DKELTUN_VGAFONT=$(abspath $(BUILD))/tools/vgafont/keltun-vgafont -DKELTUN_WEB_OUT=$(abspath $(WEB_OUT))
	$(EMENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "KELTUN in the browser: http://127.0.0.1:$(PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB_OUT)

# Browser tests in Debian's Chromium, driven by playwright-core from npm.
test-web: | deps
	@if ! command -v emcmake >/dev/null || [ ! -x /usr/bin/chromium ] || ! command -v npm >/dev/null; then \
	  echo "emscripten, chromium or npm is not installed: browser tests skipped (scripts/deps.sh installs them)"; \
	  exit 0; fi; \
	set -e; $(MAKE) --no-print-directory web; \
	cd web; [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; \
	cd $(abspath $(BUILD)) && KELTUN_BROWSER_REQUIRED=1 KELTUN_WEB_PAGE=$(abspath $(WEB_OUT))/index.html ctest --output-on-failure -L '^browser$$'

install: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target keltun keltun_manpage
	cmake --install $(BUILD) --prefix $(PREFIX)

# dpkg-buildpackage -us -uc -b on a copy of the sources, then lintian.
package: | deps
	bash scripts/package.sh $(BUILD) $(JOBS)

# Records tests/golden/ afresh from today's program, for a change that is meant.
goldens: build
	KELTUN_UPDATE_GOLDEN=1 ./$(BUILD)/tests/keltun_golden_tests --gtest_brief=1

screenshots: build
	./$(BUILD)/tools/screenshot/keltun-screenshot --out docs/screenshots tools/screenshot/shots.txt

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(CI_BUILDS)
