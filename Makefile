# Everyday entry points for developers and CI (.ci/run). CMake does the real work; this file only
# picks the build folders and the options each kind of build uses.

BUILD_DIR    ?= build
ASAN_DIR     ?= build-asan
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 60
CTEST_FLAGS  ?= --output-on-failure --no-tests=error -j2

DEFAULT_OPTIONS := -DGLYPHORY_WERROR=ON
SANITIZE_OPTIONS := -DGLYPHORY_SANITIZE=ON -DGLYPHORY_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
FUZZ_OPTIONS := -DGLYPHORY_FUZZ=ON -DBUILD_TESTING=OFF -DGLYPHORY_BENCH=OFF \
                -DGLYPHORY_DEFAULT_LEXICON=OFF

SOURCE_DIRS  := platform lexicon search tools tests bench fuzz window app
# The fuzz corpus may hold any bytes, including files that happen to end in .h.
FIND_SOURCES := find $(wildcard $(SOURCE_DIRS)) -path fuzz/corpus -prune -o -type f \
                \( -name '*.h' -o -name '*.cpp' \) -print0

# Sanitizer reports should stop the test with a stack trace rather than scroll past.
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS ?= detect_leaks=1:check_initialization_order=1

# Rebuilds are much faster through ccache where it is installed; nothing needs it.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
DEFAULT_OPTIONS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
SANITIZE_OPTIONS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
FUZZ_OPTIONS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
endif

# Configure $(1) with the options $(2) unless it is configured already, then build it (or only
# the target $(4)). Kept as one recipe so that `make -j` never builds a folder before
# configuring it.
define configure_and_build
test -f $(1)/CMakeCache.txt || $(if $(3),$(3) )cmake -S . -B $(1) -G Ninja $(2)
cmake --build $(1)$(if $(4), --target $(4))
endef

.PHONY: deps build test e2e run fuzz format format-check bench clean

deps:
	@bash scripts/install-deps.sh

build:
	$(call configure_and_build,$(BUILD_DIR),$(DEFAULT_OPTIONS))

test: deps
	$(call configure_and_build,$(BUILD_DIR),$(DEFAULT_OPTIONS))
	ctest --test-dir $(BUILD_DIR) $(CTEST_FLAGS)
	$(call configure_and_build,$(ASAN_DIR),$(SANITIZE_OPTIONS))
	ctest --test-dir $(ASAN_DIR) $(CTEST_FLAGS)

# The Debian package, built in $(PACKAGE_DIR) and checked with lintian and the desktop's
# validators (scripts/build-package.sh).
PACKAGE_DIR ?= build-package
.PHONY: package
package: deps
	bash scripts/build-package.sh $(PACKAGE_DIR)

# The installed program used as a person would, under openbox (X11), sway, KDE Plasma and GNOME (Wayland).
e2e: deps
	$(call configure_and_build,$(BUILD_DIR),$(DEFAULT_OPTIONS))
	bash tests/e2e/desktop-session.sh $(BUILD_DIR)

run: deps
	$(call configure_and_build,$(BUILD_DIR),$(DEFAULT_OPTIONS))
	$(BUILD_DIR)/bin/glyphory

# Every fuzz target runs for FUZZ_SECONDS on a copy of its seeds (scripts/run-fuzzers.sh).
fuzz: deps
	$(call configure_and_build,$(FUZZ_DIR),$(FUZZ_OPTIONS),CC=clang CXX=clang++,fuzzers)
	bash scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

format: deps
	$(FIND_SOURCES) | xargs -0 -r clang-format -i

format-check: deps
	$(FIND_SOURCES) | xargs -0 -r clang-format --dry-run --Werror

bench: deps
	$(call configure_and_build,$(BUILD_DIR),$(DEFAULT_OPTIONS))
	$(BUILD_DIR)/bin/glyphory-bench
	$(BUILD_DIR)/bin/glyphory-find-bench

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(PACKAGE_DIR)
