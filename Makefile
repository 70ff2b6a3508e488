# Thin wrapper around CMake. `make run` builds and starts KELTUN; `make test`
# builds and runs every test. `make install` installs the program and its
# manual page (PREFIX=/usr/local), `make package` builds a Debian package in
# $(BUILD)/, `make screenshots` redraws docs/screenshots/ from their key scripts.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all build run test deps clean install package screenshots

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/keltun

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

screenshots: build
	./$(BUILD)/tools/screenshot/keltun-screenshot --out docs/screenshots tools/screenshot/shots.txt

clean:
	rm -rf $(BUILD)
