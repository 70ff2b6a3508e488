# Thin wrapper around CMake. `make run` builds and starts KELTUN, installing
# only what that needs; `make test` installs the rest, builds and runs every
# test, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzzer for FUZZ_SECONDS, then the
# builds packagers make (scripts/ci_builds.sh).
# `make check` builds and runs the fast tiers (unit and golden tests).
# `make install` installs what `make` built: the program and its manual page
# (PREFIX=/usr/local); `make uninstall` removes them again;
# `make package` builds a Debian package in $(BUILD)/, `make screenshots`
# redraws pictures/screenshots/ from their key scripts, `make goldens` records
# the golden screens of tests/golden/ afresh.
BUILD ?= build
SAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
CI_BUILDS ?= build-ci
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

# Our own builds stop on any warning; plain CMake builds leave that off.
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTUN_WERROR=ON

# Each target installs what it needs (scripts/deps.sh PROFILE) and no more.
DEPS = deps-run deps-build deps-web deps-package deps-test

.PHONY: all build run check lint format test test-sanitize test-fuzz test-builds deps $(DEPS) clean install uninstall package screenshots goldens

all: build

$(DEPS): deps-%:
	@bash scripts/deps.sh $*

deps: deps-test

$(BUILD)/CMakeCache.txt: | deps-run
	$(CONFIGURE)

# Configured again, so that a tree first made by `make run` finds the test
# libraries that deps-build has just installed.
build: deps-build
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target keltun
	./$(BUILD)/keltun

# The tiers are ctest labels: unit, golden, e2e, browser, package, soak.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(unit|golden)$$'

# clang-format, clang-tidy, ShellCheck, pyflakes and ESLint with the repository's
# settings (scripts/lint.sh).
lint: build
	bash scripts/lint.sh $(BUILD) $(JOBS)

# Formats every C++ file in place, as `make lint` wants it.
format:
	bash scripts/lint.sh --format

test: deps-test
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE '^browser$$'
	@grep -h '^terminals: ' $(BUILD)/Testing/Temporary/LastTest.log || true
	@$(MAKE) --no-print-directory lint
	@$(MAKE) --no-print-directory test-web
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-fuzz
	@$(MAKE) --no-print-directory test-builds

# Release with gcc and with clang, Debian's flags, Ninja: no warning anywhere.
test-builds: | deps-test
	bash scripts/ci_builds.sh $(CI_BUILDS) $(JOBS)

test-sanitize: | deps-test
	bash scripts/test_sanitize.sh $(SAN_BUILD) $(JOBS)

test-fuzz: | deps-test
	bash scripts/test_fuzz.sh $(FUZZ_BUILD) $(JOBS) $(FUZZ_SECONDS)

# The browser edition: one index.html in $(WEB_OUT), built with emscripten in
# $(WEB_BUILD); the native build converts the console font.
WEB_BUILD ?= build-web
WEB_OUT ?= $(BUILD)/web
PORT ?= 8000

.PHONY: web serve test-web

web: | deps-web $(BUILD)/CMakeCache.txt
	bash scripts/web.sh $(BUILD) $(WEB_BUILD) $(WEB_OUT) $(JOBS)

serve: web
	@echo "KELTUN in the browser: http://127.0.0.1:$(PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB_OUT)

# Browser tests in Debian's Chromium, driven by playwright-core from npm.
test-web: | deps-test $(BUILD)/CMakeCache.txt
	bash scripts/test_web.sh $(BUILD) $(WEB_BUILD) $(WEB_OUT) $(JOBS)

# Installs what `make` built, stripped. Run as root (`sudo make install`)
# on a build of another user's, whatever is out of date is built as that
# user, so that no file of root's lands in $(BUILD)/; its record of the
# installed files is handed to that user too.
install:
	@[ -f $(BUILD)/build.ninja ] || { echo "No build in $(BUILD)/: run make first (as yourself), then sudo make install" >&2; exit 1; }
	@owner=$$(stat -c %u $(BUILD)); as=; \
	if [ "$$(id -u)" -eq 0 ] && [ "$$owner" -ne 0 ]; then \
	  as="setpriv --reuid=$$owner --regid=$$(stat -c %g $(BUILD)) --clear-groups"; \
	fi; \
	$$as cmake --build $(BUILD) -j $(JOBS) --target keltun keltun_manpage
	cmake --install $(BUILD) --prefix $(PREFIX) --strip
	@chown --reference=$(BUILD) $(BUILD)/install_manifest.txt

# Removes the files that the last `make install` installed.
uninstall:
	@[ -f $(BUILD)/install_manifest.txt ] || { echo "Nothing to uninstall: no $(BUILD)/install_manifest.txt (make install writes it)" >&2; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do [ ! -e "$$f" ] && [ ! -L "$$f" ] || { rm -f -- "$$f" && echo "removed $$f"; }; done < $(BUILD)/install_manifest.txt

# dpkg-buildpackage on the sources of HEAD, then lintian.
package: | deps-package
	bash scripts/package.sh $(BUILD) $(JOBS)

# Records tests/golden/ afresh from today's program, for a change that is meant.
goldens: build
	KELTUN_UPDATE_GOLDEN=1 ./$(BUILD)/tests/keltun_golden_tests --gtest_brief=1

screenshots: build
	./$(BUILD)/tools/screenshot/keltun-screenshot --out pictures/screenshots tools/screenshot/shots.txt

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(CI_BUILDS)
