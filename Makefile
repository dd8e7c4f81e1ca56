# The README's commands:
#   make demo    build the editor and run it on a sample table it makes itself (ARGS=-N for
#                no effects; rm build/release/demo/VENEMY.DAT for a fresh sample)
#   make check   lay-out and clang-tidy checks, then build everything with AddressSanitizer and
#                UndefinedBehaviorSanitizer and run every test (the Windows build's too, under Wine,
#                and the web page's in headless Chromium)
#   make check-repeat N=20  run the tests that wait on a terminal, a pty, Wine or a browser N times each
#   make windows cross-compile the Windows programs (.exe) and their tests with mingw-w64
#   make web     the editor as one web page, build/web/vesk-edit.html (make serve-web serves it)
# Each first makes sure the Debian packages it needs are installed.

# What building the programs needs (`make`, `make demo`, `make install`; nlohmann-json and CLI11
# for vesk-table), and what the tests, the fuzzers and the end-to-end tests need on top of it
# (`make check`, `make fuzz`): GoogleTest, zlib to check the save journal's own CRC-32 against,
# libvterm to read the terminal back, clang with its libFuzzer runtime, strace to kill the editor at every system
# call of a save, for the real-terminal tests a virtual X display, xterm and kitty, XTEST key
# presses, window ids and screenshots, and the Windows build's. The Windows build (`make windows`)
# needs the mingw-w64 cross compiler, GoogleTest's sources and Wine, which runs its
# tests. vesk-table's end-to-end tests put its files through the tools modders use on tables:
# csvkit (csvformat, csvcut, csvgrep), Miller (mlr), jq and git, small enough to install for
# every check; and LibreOffice Calc, some 200 MB, which is left to `make spreadsheet-deps` (its
# round trips are skipped, saying so, without it).
BUILD_PACKAGES := cmake g++ make pkg-config nlohmann-json3-dev libcli11-dev
WINDOWS_PACKAGES := g++-mingw-w64-x86-64 googletest wine wine64
# libFuzzer's runtime through Debian's package for the default clang, whatever its version.
FUZZ_PACKAGES := clang libclang-rt-dev
# The layout's formatter and the static checks (make format, make format-check, make tidy): Debian
# 12's clang-format and clang-tidy (14), whose layout the tree is held to.
FORMAT_PACKAGES := clang-format
TIDY_PACKAGES := clang-tidy
BENCH_PACKAGES := libvterm-dev
TABLE_TOOL_PACKAGES := csvkit miller jq git
# The shells the completions are for, and the manual pages' two linters (groff -ww, mandoc).
DOC_PACKAGES := zsh fish mandoc groff-base
SPREADSHEET_PACKAGES := libreoffice-calc
# The web page (`make web`): Debian's emscripten, and the Terminus font (xfonts-terminus, SIL
# Open Font License) with pcf2bdf and python3 to turn it into the page's glyph table, and the
# JSON headers of the table tool's export and import, which the page runs too. Its tests
# (in `make check`) drive the page in Debian's headless Chromium and Firefox ESR from node; npm
# only where the installed node brings none of its own.
WEB_PACKAGES := emscripten xfonts-terminus pcf2bdf python3 nlohmann-json3-dev
WEB_TEST_PACKAGES := $(WEB_PACKAGES) chromium firefox-esr nodejs $(if $(shell command -v npm),,npm)
# The release artefacts (make dist): the Debian package's tools and lintian, the zip, file and
# binutils to check the static programs, the Windows build's and the web page's packages;
# debootstrap for the clean systems of make dist-check.
# The desktop entry's and AppStream metadata's validators, pefile to read the Windows programs'
# resources back, and clang with libc++ for one build on another C++ library.
DIST_PACKAGES := git debhelper dpkg-dev lintian zip unzip file binutils debootstrap $(WINDOWS_PACKAGES) \
                 $(WEB_PACKAGES) desktop-file-utils appstream python3-pefile clang libc++-dev libc++abi-dev
CHECK_PACKAGES := googletest libgtest-dev libgmock-dev zlib1g-dev strace $(BENCH_PACKAGES) $(FUZZ_PACKAGES) $(FORMAT_PACKAGES) $(TIDY_PACKAGES) \
                  xvfb xterm kitty xdotool x11-utils imagemagick $(TABLE_TOOL_PACKAGES) $(DOC_PACKAGES) \
                  $(WINDOWS_PACKAGES) $(WEB_TEST_PACKAGES) $(DIST_PACKAGES)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
empty :=
space := $(empty) $(empty)

BUILD := build/release
CHECK := build/check
FUZZ := build/fuzz
WINDOWS := build/windows
PORTABLE := build/portable
WEB := build/web
# Debian's emscripten runs its JavaScript optimizer under node, with the modules of
# /usr/share/nodejs, where a node not from Debian does not look.
WEB_ENV := NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
WEB_PORT ?= 8037
WEB_TEST := build/web-test
BENCH_WEB := build/bench-web
FUZZ_SECONDS ?= 60
DEMO_DIR := $(BUILD)/demo

.PHONY: all demo check deps check-deps windows-deps fuzz-deps bench-deps spreadsheet-deps clean install uninstall fuzz fuzz-build bench windows \
        portable-check screenshots web web-deps web-test-deps serve-web web-test-modules bench-web-modules dist dist-check \
        dist-deps format format-check format-deps tidy tidy-deps

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

demo: all
	@mkdir -p $(DEMO_DIR)
	@test -f $(DEMO_DIR)/VENEMY.DAT || $(BUILD)/tools/vesk-make-sample $(DEMO_DIR)/VENEMY.DAT
	@# Status 1 is the editor's normal end (0 that of --help and --version): only another one
	@# is reported, and fails the target.
	@cd $(DEMO_DIR) && ../app/vesk-edit $(ARGS); status=$$?; \
	  case $$status in 0|1) ;; *) echo "vesk-edit ended with exit status $$status"; exit $$status;; esac

check: check-deps format-check tidy fuzz-build windows web web-test-modules
	cmake -S . -B $(CHECK) -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON \
	      -DVESK_FUZZ_BIN_DIR=$(CURDIR)/$(FUZZ)/fuzzers -DVESK_WINDOWS_BIN_DIR=$(CURDIR)/$(WINDOWS) \
	      -DVESK_WEB_PAGE=$(CURDIR)/$(WEB)/vesk-edit.html -DVESK_WEB_TEST_MODULES=$(CURDIR)/$(WEB_TEST)/node_modules
	cmake --build $(CHECK) -j $(JOBS)
	cd $(CHECK) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) portable-check
	cd $(WINDOWS) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) dist-check

# The C++ sources laid out as .clang-format says: make format rewrites them in place, make
# format-check (run first by make check) names each file that differs and changes nothing.
SOURCE_FOLDERS := app bench boxes data effects fields keys pc platform raster screen terminal testing tests tools web
FORMAT_SOURCES = $(shell find $(SOURCE_FOLDERS) -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
format: format-deps
	@clang-format -i $(FORMAT_SOURCES)

format-check: format-deps
	@out=$$(clang-format --dry-run --Werror $(FORMAT_SOURCES) 2>&1) || \
	  { printf '%s\n' "$$out" | sed -n 's/:[0-9]*:[0-9]*: error: .*//p' | uniq; \
	    echo "Not as .clang-format lays them out: the files above (make format rewrites them)"; exit 1; }

# clang-tidy with .clang-tidy's checks over every source of the native test build (its compile
# commands; nothing is built), warnings as errors. The LD_PRELOAD stand-in for libc's fcntl
# (tests/e2e/no_locks_preload.cpp) is left out: it must declare the calls as libc does.
TIDY := build/tidy
tidy: tidy-deps
	cmake -S . -B $(TIDY) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	run-clang-tidy -p $(TIDY) -j $(JOBS) -quiet \
	  '^$(CURDIR)/(?!tests/e2e/no_locks_preload\.cpp)($(subst $(space),|,$(SOURCE_FOLDERS)))/.*\.cpp$$'

# The tests that wait on something outside themselves, each run N times and failed at its first
# failed run: those labelled real_terminal (xterm and kitty on a virtual X display), pty and
# browser in the check build, and every Windows test (labelled wine). Run beside a load
# (stress-ng --cpu 8, a build) or on two processors (taskset -c 0,1) to find one that flakes.
N ?= 20
.PHONY: check-repeat
check-repeat: check-deps windows web web-test-modules
	cmake -S . -B $(CHECK) -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON -DVESK_WINDOWS_BIN_DIR=$(CURDIR)/$(WINDOWS) \
	      -DVESK_WEB_PAGE=$(CURDIR)/$(WEB)/vesk-edit.html -DVESK_WEB_TEST_MODULES=$(CURDIR)/$(WEB_TEST)/node_modules
	cmake --build $(CHECK) -j $(JOBS)
	status=0; \
	(cd $(CHECK) && ctest --output-on-failure -j $(JOBS) -L '^(real_terminal|pty|browser|wine)$$' \
	  --repeat until-fail:$(N)) || status=1; \
	(cd $(WINDOWS) && ctest --output-on-failure -j $(JOBS) -L '^wine$$' --repeat until-fail:$(N)) || status=1; \
	exit $$status

# The POSIX build as on macOS and the BSDs (VESK_PORTABLE_ONLY: each Linux-only call replaced by
# its portable fallback): the terminal console's tests and the editor end to end on it.
portable-check: check-deps
	cmake -S . -B $(PORTABLE) -DCMAKE_BUILD_TYPE=Debug -DVESK_PORTABLE_ONLY=ON -DVESK_BENCH=OFF
	cmake --build $(PORTABLE) -j $(JOBS) --target vesk_terminal_test vesk_testing_pty_test vesk_editor_e2e_test
	cd $(PORTABLE) && ctest --output-on-failure -j $(JOBS) -E "_NOT_BUILT|^install\\."

# The Windows programs and their tests, cross-compiled; the tests run under Wine
# (cmake/wine-run.sh, with the Wine prefix in $(WINDOWS)/wine-prefix).
windows: windows-deps
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(WINDOWS) -j $(JOBS)

# The editor as one self-contained web page, $(WEB)/vesk-edit.html (the WebAssembly and the script
# inside it): it works from file:// and from any static server.
web: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB) -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) cmake --build $(WEB) -j $(JOBS) --target vesk-edit
	@ls -l $(WEB)/vesk-edit.html

# The web page's test modules (tests/web/package-lock.json), with npm ci, in $(WEB_TEST); again
# only when the lock file changed. Without npm the page's test says it is skipped.
web-test-modules: $(WEB_TEST)/node_modules/.installed
$(WEB_TEST)/node_modules/.installed: tests/web/package.json tests/web/package-lock.json
	@if command -v npm >/dev/null; then \
	  mkdir -p $(WEB_TEST) && cp tests/web/package.json tests/web/package-lock.json $(WEB_TEST)/ && \
	  cd $(WEB_TEST) && npm ci --no-audit --no-fund --loglevel=error && touch node_modules/.installed; \
	else echo "no npm: the web page's test will be skipped"; fi

# The peer the page's idle cost is judged against in make bench (bench/web_peer): xterm.js and its
# WebGL renderer, with npm ci in $(BENCH_WEB), again only when the lock file changed.
bench-web-modules: $(BENCH_WEB)/node_modules/.installed
$(BENCH_WEB)/node_modules/.installed: bench/web_peer/package.json bench/web_peer/package-lock.json
	@command -v npm >/dev/null || { echo "no npm"; exit 1; }
	mkdir -p $(BENCH_WEB) && cp bench/web_peer/package.json bench/web_peer/package-lock.json $(BENCH_WEB)/ && \
	  cd $(BENCH_WEB) && npm ci --no-audit --no-fund --loglevel=error && touch node_modules/.installed

# The page on http://localhost:$(WEB_PORT)/vesk-edit.html, from this machine only.
serve-web: web
	@echo "http://localhost:$(WEB_PORT)/vesk-edit.html"
	cd $(WEB) && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# libFuzzer targets (clang), each in fuzzers/ of the fuzz build.
fuzz-build: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=OFF \
	      -DVESK_SANITIZE=ON -DVESK_FUZZ=ON -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$(CURDIR)/$(FUZZ)/fuzzers
	cmake --build $(FUZZ) -j $(JOBS)

# Runs every fuzzer for FUZZ_SECONDS over a scratch copy of its corpus.
fuzz: fuzz-build
	@set -e; for f in $(FUZZ)/fuzzers/*_fuzz; do \
	  n=$$(basename $$f); mkdir -p $(FUZZ)/corpus/$$n; \
	  echo "== $$n ($(FUZZ_SECONDS) s)"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 $(FUZZ)/corpus/$$n fuzz/corpus/$$n; \
	done

# Speed and size figures of the real programs (the editor in a pseudo-terminal, vesk-table on the
# whole table): the release build's settings,
# in a tree of its own, as the release build leaves the benchmark out. Then the web page's
# (bench/web_figures.cjs in headless Chromium), its key figures judged against the terminal's and
# its idle cost against xterm.js showing the terminal build behind a pty (bench/web_peer.cjs),
# when the page can be built and Chromium driven here; else one line says they are skipped.
bench: bench-deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=OFF -DVESK_BENCH=ON
	cmake --build build/bench --target vesk-bench vesk-edit vesk-make-sample vesk-table -j $(JOBS)
	build/bench/bench/vesk-bench build/bench/app/vesk-edit > build/bench/figures.txt; \
	  status=$$?; cat build/bench/figures.txt; exit $$status
	@$(MAKE) --no-print-directory bench-web-modules || echo "no xterm.js modules: the page's idle cost is not judged"
	$(call on_the_page,bench/web_figures.cjs $(WEB)/vesk-edit.html build/bench/tools/vesk-make-sample \
	    build/bench/figures.txt build/bench/app/vesk-edit $(CURDIR)/$(BENCH_WEB)/node_modules,the page's figures are)

# The README's pictures: the editor in xterm and kitty on a virtual X display, then the web page,
# vesk-table's balance report and the page's Balance view in headless Chromium.
screenshots: check-deps
	cmake -S . -B build/screenshots -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build/screenshots --target vesk-edit vesk-make-sample vesk-table vesk-real-screenshots -j $(JOBS)
	build/screenshots/tests/e2e/vesk-real-screenshots build/screenshots/app/vesk-edit docs/screenshots
	$(call on_the_page,tests/web/page_screenshot.cjs $(WEB)/vesk-edit.html build/screenshots/tools/vesk-make-sample \
	    docs/screenshots/web-field.png,the web page's picture is)
	$(call in_chromium,tests/web/report_screenshot.cjs $(CURDIR)/build/screenshots/tools/table/vesk-table \
	    build/screenshots/tools/vesk-make-sample docs/screenshots/balance-report.png,the balance report's picture is)
	$(call on_the_page,tests/web/page_balance_screenshot.cjs $(WEB)/vesk-edit.html build/screenshots/tools/vesk-make-sample \
	    build/screenshots/tools/table/vesk-table docs/screenshots/web-balance.png,the web page's Balance picture is)

# The release artefacts of the commit checked out, in build/dist/ (tools/dist/make-dist.sh):
# the Debian package, the static Linux archive, the Windows zip, the web page, the source
# archive, SHA256SUMS.
dist: dist-deps
	$(WEB_ENV) JOBS=$(JOBS) tools/dist/make-dist.sh build/dist build/dist-work

# make dist twice, compared; then each artefact tried on clean Debian 11, 12 and 13 roots, under
# Wine and, the page, in headless Chromium (tools/dist/dist-check.sh). Run by make check.
dist-check: dist-deps check-deps web-test-modules
	cmake -S . -B $(CHECK) -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON \
	      -DVESK_FUZZ_BIN_DIR=$(CURDIR)/$(FUZZ)/fuzzers -DVESK_WINDOWS_BIN_DIR=$(CURDIR)/$(WINDOWS)
	cmake --build $(CHECK) -j $(JOBS) --target vesk-package-edit-run
	$(WEB_ENV) JOBS=$(JOBS) tools/dist/dist-check.sh $(CHECK)/tests/e2e/vesk-package-edit-run \
	  $(CURDIR)/$(WEB_TEST)/node_modules

# make install [PREFIX=/usr/local] [DESTDIR=/staging]: the programs, their manual pages, shell
# completions and desktop entry, put in place whole or not at all (tools/dist/install.sh, as the
# Linux archive's installer); make uninstall [DESTDIR=...] [PREFIX=...] removes just what make
# install put into that place, by the manifest it keeps of each (tools/dist/make-install.sh).
PREFIX ?= /usr/local
install: all
	tools/dist/make-install.sh install $(BUILD) "$(DESTDIR)" "$(PREFIX)"

uninstall:
	@tools/dist/make-install.sh uninstall $(BUILD) "$(DESTDIR)" "$(PREFIX)" \
	  $(if $(filter file default,$(origin PREFIX)),no,yes)

# $(call on_the_page,SCRIPT ARGUMENTS,WHAT is): the web page built and a node script of its own
# run on it in headless Chromium with the test modules. Where the page or those tools cannot be
# had, or the script skips (exit status 77, having said why), one line says WHAT skipped.
define on_the_page
@if $(MAKE) --no-print-directory web-test-deps web web-test-modules; then \
	  NODE_PATH=$(CURDIR)/$(WEB_TEST)/node_modules node $(1); \
	  status=$$?; case $$status in 0) ;; 77) echo "$(2) skipped";; *) exit $$status;; esac; \
	else echo "$(2) skipped: the page or its test tools could not be had"; fi
endef

# $(call in_chromium,SCRIPT ARGUMENTS,WHAT is): as on_the_page, for a script that needs headless
# Chromium and the test modules but not the page.
define in_chromium
@if $(MAKE) --no-print-directory web-test-deps web-test-modules; then \
	  NODE_PATH=$(CURDIR)/$(WEB_TEST)/node_modules node $(1); \
	  status=$$?; case $$status in 0) ;; 77) echo "$(2) skipped";; *) exit $$status;; esac; \
	else echo "$(2) skipped: its test tools could not be had"; fi
endef

# Installs what is missing as root; otherwise says the one line to run. On a system without
# Debian's package tools (Fedora, Arch, macOS, a BSD) the packages are not looked at: CMake's
# configuration (cmake/dependencies.cmake) then says what it misses, by its upstream name.
define install_missing
	@if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then \
	  command -v cmake >/dev/null 2>&1 || { echo "Missing: CMake 3.20 or later (https://cmake.org)"; exit 1; }; \
	  echo "No dpkg-query or apt-get here: Debian's packages are not checked; CMake says what is missing"; \
	  exit 0; \
	fi; \
	missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Run:  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(BUILD_PACKAGES))

check-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(CHECK_PACKAGES))

windows-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(WINDOWS_PACKAGES))

fuzz-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(FUZZ_PACKAGES))

format-deps:
	$(call install_missing,$(FORMAT_PACKAGES))

tidy-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(CHECK_PACKAGES) $(TIDY_PACKAGES))

spreadsheet-deps:
	$(call install_missing,$(SPREADSHEET_PACKAGES))

dist-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(DIST_PACKAGES))

bench-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(BENCH_PACKAGES))

web-deps:
	$(call install_missing,$(WEB_PACKAGES))

web-test-deps:
	$(call install_missing,$(WEB_TEST_PACKAGES))

clean:
	rm -rf build
