# Set-up, build and test wrapper. `make run` and `make test` work on a fresh Debian machine.
# Each build tree is configured from a preset in CMakePresets.json: dev (or ci with WERROR=ON) for
# BUILD, sanitize for SANITIZE, fuzz for FUZZBUILD.

BUILD      ?= build
SANITIZE   ?= build-sanitize
FUZZBUILD  ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_TIME  ?= 20
# Warnings are errors only when asked for (`make test WERROR=ON`, as .ci/run does).
WERROR     ?= OFF

# Everything the build, the tests, the benchmarks, the fuzzers and the screenshots need; the last two
# lines are for the tests of the completions, the manual pages and the installed tree.
PACKAGES := cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libicu-dev libsqlite3-dev libpq-dev postgresql \
            qt6-l10n-tools qt6-tools-dev qt6-translations-l10n \
            fonts-liberation2 fonts-dejavu-core \
            clang libclang-rt-14-dev \
            xvfb xauth imagemagick xdotool poppler-utils xdg-utils \
            bash-completion zsh desktop-file-utils appstream shared-mime-info libfile-mimeinfo-perl \
            man-db groff-base

# Only `make bench` needs these: a reference sieve to compare with, the disk-usage baselines the
# folder scanner is measured against, and GNU time for peak memory.
BENCH_PACKAGES := primesieve gdu time

# More options for every cmake configure, e.g. CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug.
CMAKE_FLAGS ?=

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
# make runs ctest in the tree itself, so BUILD and SANITIZE may name any folder; the test presets in
# CMakePresets.json set the same environment for their own trees.
TEST_ENV := QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(abspath $(BUILD))/test-runtime
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
                 LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:print_suppressions=0 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The configure command of each build tree: its preset in CMakePresets.json, the tree (the preset's
# folder unless BUILD, SANITIZE or FUZZBUILD say otherwise), WERROR and CMAKE_FLAGS.
BUILD_PRESET       := $(if $(filter ON,$(WERROR)),ci,dev)
CONFIGURE_BUILD    := $(strip cmake --preset $(BUILD_PRESET) -B $(BUILD) -DDISKORY_WERROR=$(WERROR) $(CMAKE_FLAGS))
CONFIGURE_SANITIZE := $(strip cmake --preset sanitize -B $(SANITIZE) -DDISKORY_WERROR=$(WERROR) $(CMAKE_FLAGS))
CONFIGURE_FUZZ     := $(strip cmake --preset fuzz -B $(FUZZBUILD) -DDISKORY_WERROR=$(WERROR) $(CMAKE_FLAGS))

.PHONY: all deps build test test-sanitize run run-vardel bench fuzz clean FORCE

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	else \
	  echo "All build and test packages are installed."; \
	fi

# $(call configure-rule,TREE,COMMAND): TREE/.flags holds the command of TREE's last configure and
# is rewritten only when the command differs, so TREE is configured again exactly when its flags
# (WERROR, CMAKE_FLAGS, ...) or the presets changed. Changes to the CMakeLists are ninja's to notice.
# An option dropped from CMAKE_FLAGS keeps its value in the tree's cache until `make clean`.
define configure-rule
$(1)/.flags: FORCE
	@mkdir -p $(1); printf '%s\n' '$(2)' | cmp -s - $$@ || printf '%s\n' '$(2)' > $$@
$(1)/build.ninja: $(1)/.flags CMakePresets.json | deps
	$(2)
	@touch $$@
endef
$(eval $(call configure-rule,$(BUILD),$(CONFIGURE_BUILD)))
$(eval $(call configure-rule,$(SANITIZE),$(CONFIGURE_SANITIZE)))
$(eval $(call configure-rule,$(FUZZBUILD),$(CONFIGURE_FUZZ)))

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

test-sanitize: deps $(SANITIZE)/build.ninja
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(abspath $(SANITIZE))/test-runtime \
	  $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The run targets build only the programs they start, not the tests and benchmarks.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target diskory diskory-cli
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/bin/diskory; \
	else \
	  echo "No display is available, so diskory cannot open its window."; \
	  echo "Scanning /usr/share/doc with diskory-cli instead ..."; \
	  $(BUILD)/bin/diskory-cli scan /usr/share/doc --format html -o $(abspath $(BUILD))/usr-share-doc.htm && \
	  echo "The catalogue page is $(abspath $(BUILD))/usr-share-doc.htm"; \
	fi

run-vardel: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vardel vardel-cli
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/bin/vardel; \
	else \
	  echo "No display is available, so vardel cannot open its dialog."; \
	  echo "Counting the primes below 100000000 with vardel-cli instead:"; \
	  $(BUILD)/bin/vardel-cli count 100000000; \
	fi

bench: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	@for b in $(BUILD)/bin/bench/*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || exit 1; \
	done
	@[ ! -x bench/run-cli-bench ] || bench/run-cli-bench $(BUILD)
	@[ ! -x bench/vardel-cli-bench ] || bench/vardel-cli-bench $(BUILD)

fuzz: deps $(FUZZBUILD)/build.ninja
	cmake --build $(FUZZBUILD) -j $(JOBS)
	@found=0; for f in $(FUZZBUILD)/bin/fuzz/*; do \
	  [ -x "$$f" ] || continue; found=1; echo "== $$f ($(FUZZ_TIME) s)"; \
	  mkdir -p $(FUZZBUILD)/corpus/$$(basename $$f); \
	  QT_QPA_PLATFORM=offscreen "$$f" -max_total_time=$(FUZZ_TIME) $(FUZZBUILD)/corpus/$$(basename $$f) || exit 1; \
	done; [ $$found = 1 ] || echo "No fuzz targets are built yet."

clean:
	rm -rf $(BUILD) $(SANITIZE) $(FUZZBUILD)
