# Convenience targets around CMake. The program alone builds in build-run/ (make, make run,
# make install), the test suite with it in build/.
RUN_BUILD := build-run
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors in every build that tests run from (make test and each part of
# make check); the program's own builds (make run, make install, the packages) only warn,
# so that a compiler newer than the project's still builds it, unless TRAKTORY_WERROR=ON
# (as CI sets it).
TRAKTORY_WERROR ?= OFF
TEST_WERROR ?= ON
test test-build check stress windows-test web-test sanitize fuzz tidy bench: \
  TRAKTORY_WERROR = $(TEST_WERROR)
# The tests' patience: the longest, in seconds, any of them waits for a condition before it
# gives up (stretched for a sanitized build). Its one setting, for the suite and its scripts,
# given only to the builds that configure the tests.
export TRAKTORY_TEST_PATIENCE ?= 120
CONFIGURE = cmake -DTRAKTORY_WERROR=$(TRAKTORY_WERROR)
TEST_CONFIGURE = $(CONFIGURE) -DTRAKTORY_TEST_PATIENCE=$(TRAKTORY_TEST_PATIENCE)

.PHONY: all build run install uninstall package install-package package-test windows-package test test-build stress check sanitize fuzz windows windows-test web web-page-deps web-dev-deps web-serve web-test web-bench clean format format-check tidy bench

all: build

$(RUN_BUILD)/CMakeCache.txt:
	$(CONFIGURE) -S . -B $(RUN_BUILD) -DBUILD_TESTING=OFF

build: $(RUN_BUILD)/CMakeCache.txt
	cmake --build $(RUN_BUILD) -j $(JOBS)

run: build
	./$(RUN_BUILD)/traktory

# Installs under PREFIX (staged under DESTDIR when that is set).
PREFIX ?= /usr/local
install: build
	cmake --install $(RUN_BUILD) --prefix $(PREFIX)

# Removes what the last `make install` from this build put, as its manifest lists it, and the
# folders it made that are empty now; PREFIX and DESTDIR as they were for install.
uninstall:
	DESTDIR="$(DESTDIR)" sh tools/uninstall.sh $(RUN_BUILD) $(PREFIX)

# The Debian package and the source tarball, in build-package/; the package keeps the
# program where Debian keeps games.
PACKAGE_BUILD := build-package
package:
	$(CONFIGURE) -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DTRAKTORY_INSTALL_BINDIR=games
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB && cpack --config CPackSourceConfig.cmake

# The program and the whole suite, which make test then runs.
test-build:
	$(TEST_CONFIGURE) -S . -B $(BUILD) -DTRAKTORY_REQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

test: test-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Starts on one X server, in a row and at once, bare and under a window manager.
STRESS_STARTS ?= 1000
stress: test-build
	sh tests/scripts/stress_startup.sh ./$(BUILD)/traktory $(STRESS_STARTS)

# Everything CI runs: the formatting, clang-tidy, the suite, many starts at once, the Windows
# build under wine, the page in a browser, the suite under sanitizers, and the fuzzers for a
# while; the last line says that all of it passed.
check: format-check tidy test stress windows-test web-test sanitize fuzz
	@echo "make check: everything passed (formatting, clang-tidy, the suite, the starts, Windows, the web, the sanitizers, the fuzzers)"

# traktory.exe, cross-built with mingw-w64.
WINDOWS_BUILD := build-windows
windows:
	$(TEST_CONFIGURE) -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Root runs its commands as they are, anyone else through sudo.
AS_ROOT := $(if $(filter 0,$(shell id -u)),,sudo)

# The Debian package, installed on this machine; without root or sudo it stops before it
# builds anything.
install-package:
	@[ -z "$(AS_ROOT)" ] || command -v sudo >/dev/null || { \
	  echo "make install-package: installing the package needs root: run it as root, or install sudo" >&2; \
	  exit 1; }
	$(MAKE) --no-print-directory package
	$(AS_ROOT) apt-get install -y ./$(PACKAGE_BUILD)/traktory_*.deb

# Installs the Debian package on this machine, uses it and removes it again (as root); then
# make install and make uninstall from the same build, under a PREFIX and a DESTDIR.
package-test: package
	sh tests/scripts/package_test.sh $(PACKAGE_BUILD)/traktory_*.deb $(PACKAGE_BUILD)/traktory-*.tar.gz
	sh tests/scripts/install_test.sh $(PACKAGE_BUILD)

# traktory.exe with the README and the license in a zip, in build-windows/.
windows-package: windows
	cd $(WINDOWS_BUILD) && cpack -G ZIP

# The unit tests built for Windows, and the program from the zip end to end, both under
# wine (which must not stop to offer its .NET and HTML engines when it sets up a new prefix).
export WINEDLLOVERRIDES := mscoree,mshtml=
UNZIPPED := $(WINDOWS_BUILD)/unzipped
windows-test: windows-package test-build
	WINEDEBUG=-all ctest --test-dir $(WINDOWS_BUILD) --output-on-failure
	rm -rf $(UNZIPPED) && mkdir -p $(UNZIPPED)
	cd $(UNZIPPED) && cmake -E tar xf ../traktory-*-windows.zip
	test -f $(UNZIPPED)/LICENSE.txt
	sh tests/scripts/windows_readme_check.sh $(UNZIPPED)/README.txt
	TRAKTORY_WINDOWS_EXE=$(CURDIR)/$(UNZIPPED)/traktory.exe \
	  ./$(BUILD)/tests/end_to_end_tests --gtest_filter='Wine.*'

# The page that plays the program in a browser, built with Emscripten into build-web/page/:
# index.html with what it loads (and their compressed forms), which works served and opened
# from the file. xterm.js (and, for the tests and the benchmark, puppeteer-core and
# Lighthouse) come from npm as web/package-lock.json has them; `make web` installs only
# what the page needs. Debian's emcc finds its own JavaScript modules in /usr/share/nodejs.
WEB_BUILD := build-web
WEB_PORT ?= 8000
EMSCRIPTEN_ENV := NODE_PATH=$(if $(NODE_PATH),$(NODE_PATH):)/usr/share/nodejs
WEB_OPTIONS = -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch"
WEB_CONFIGURE = $(EMSCRIPTEN_ENV) emcmake $(TEST_CONFIGURE) $(WEB_OPTIONS)
# npm rewrites node_modules/.package-lock.json at each install.
NPM_INSTALLED = [ web/node_modules/.package-lock.json -nt web/package-lock.json ]
web-page-deps:
	@$(NPM_INSTALLED) || (cd web && npm ci --omit=dev --no-audit --no-fund)
web-dev-deps:
	@[ -e web/node_modules/puppeteer-core/package.json ] && $(NPM_INSTALLED) || \
	  (cd web && npm ci --no-audit --no-fund)

web: web-page-deps
	$(EMSCRIPTEN_ENV) emcmake $(CONFIGURE) $(WEB_OPTIONS) -DBUILD_TESTING=OFF
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node web/serve.mjs $(WEB_BUILD)/page $(WEB_PORT)

# The unit tests under node, and the page end to end in headless Chromium and Firefox.
web-test: web-dev-deps
	$(WEB_CONFIGURE) -DBUILD_TESTING=ON
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS)

# The race in headless Chromium and Firefox against its pauses, the page's load time, its
# transfer size, and Lighthouse's figures for it.
web-bench: web-dev-deps
	$(WEB_CONFIGURE) -DBUILD_TESTING=ON -DTRAKTORY_BENCHMARKS=ON
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	node bench/web_bench.mjs $(WEB_BUILD)
	TRAKTORY_BROWSER=firefox node bench/web_bench.mjs $(WEB_BUILD)

# Address and undefined-behaviour sanitizers over the whole suite; the thread sanitizer over
# the end-to-end tests, every one of which runs the program or a driver with its threads. A
# report from any program the tests ran fails the run, and is shown.
sanitize:
	$(TEST_CONFIGURE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTRAKTORY_SANITIZE=address,undefined
	cmake --build build-asan -j $(JOBS)
	LSAN_OPTIONS="suppressions=$(CURDIR)/tests/sanitizers/lsan.supp print_suppressions=0" \
	  sh tests/scripts/sanitized_ctest.sh build-asan -j $(JOBS)
	$(TEST_CONFIGURE) -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTRAKTORY_SANITIZE=thread
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$(CURDIR)/tests/sanitizers/tsan.supp" \
	  sh tests/scripts/sanitized_ctest.sh build-tsan -j $(JOBS) -L end_to_end

FUZZ_SECONDS ?= 60
fuzz:
	CXX=clang++ $(TEST_CONFIGURE) -S . -B build-fuzz -DTRAKTORY_FUZZERS=ON
	cmake --build build-fuzz -j $(JOBS) --target terminal_keys_fuzzer line_edit_fuzzer
	for fuzzer in terminal_keys line_edit; do \
	  mkdir -p build-fuzz/corpus/$$fuzzer && \
	  ./build-fuzz/tests/fuzz/$${fuzzer}_fuzzer -max_total_time=$(FUZZ_SECONDS) \
	    build-fuzz/corpus/$$fuzzer > build-fuzz/$$fuzzer.log 2>&1 \
	    || { tail -n 60 build-fuzz/$$fuzzer.log; exit 1; }; \
	  tail -n 1 build-fuzz/$$fuzzer.log; \
	done

clean:
	rm -rf $(RUN_BUILD) $(BUILD) $(WINDOWS_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD) build-asan build-tsan build-fuzz \
	  $(TIDY_BUILD) $(TIDY_BUILD)-windows

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# clang-tidy with the checks of .clang-tidy over what the Linux build compiles, the
# benchmarks included, and over the Windows backends as the cross build compiles them; the
# two builds are only configured, for their compile commands, and the Wayland protocols'
# headers, which the build makes, made.
TIDY_BUILD := build-tidy
tidy:
	$(TEST_CONFIGURE) -S . -B $(TIDY_BUILD) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
	  -DTRAKTORY_REQUIRE_TESTS=ON -DTRAKTORY_BENCHMARKS=ON
	cmake --build $(TIDY_BUILD) --target traktory_wayland_protocols
	$(TEST_CONFIGURE) -S . -B $(TIDY_BUILD)-windows -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	JOBS=$(JOBS) sh tests/scripts/tidy.sh $(TIDY_BUILD) $(TIDY_BUILD)-windows

# The drawing calls and a race inside the benchmark's own process, then the real program on
# a pseudo-terminal at four screen sizes and three scales, measured from outside, alone and
# beside its peers written with plain Xlib and with SDL2; last, the Windows build's race
# under wine beside its own platform's 5 ms sleeps.
bench:
	$(TEST_CONFIGURE) -S . -B $(BUILD) -DTRAKTORY_BENCHMARKS=ON
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/bench/drawing_bench
	./$(BUILD)/bench/program_bench
	./$(BUILD)/bench/terminal_bench
	./$(BUILD)/bench/wayland_bench
	./$(BUILD)/bench/peer_bench
	$(TEST_CONFIGURE) -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DTRAKTORY_BENCHMARKS=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target wine_race_bench
	WINEDEBUG=-all wine $(WINDOWS_BUILD)/bench/wine_race_bench.exe
