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
                -DGLYPHORY_DEFAULT_LEXICON=OFF -DGLYPHORY_WINDOW=OFF

SOURCE_DIRS  := platform lexicon search tools tests bench fuzz window app
# The fuzz corpus may hold any bytes, including files that happen to end in .h.
FIND_SOURCES := find $(wildcard $(SOURCE_DIRS)) -path fuzz/corpus -prune -o -type f \
                \( -name '*.h' -o -name '*.cpp' \) -print0

# Sanitizer reports should stop the test with a stack trace rather than scroll past.
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS ?= detect_leaks=1:check_initialization_order=1

# Configure $(1) with the options $(2) unless it is configured already, then build it. Kept as
# one recipe so that `make -j` never builds a folder before configuring it.
define configure_and_build
test -f $(1)/CMakeCache.txt || $(if $(3),$(3) )cmake -S . -B $(1) -G Ninja $(2)
cmake --build $(1)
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

# The installed program driven under a virtual X display, as a person would use it.
e2e: deps
	$(call configure_and_build,$(BUILD_DIR),$(DEFAULT_OPTIONS))
	bash tests/e2e/desktop-session.sh $(BUILD_DIR)

run: deps
	$(call configure_and_build,$(BUILD_DIR),$(DEFAULT_OPTIONS))
	$(BUILD_DIR)/bin/glyphory

# The fuzzer adds what it finds to its corpus and writes crashes beside it, so both live in the
# build folder and the checked-in seeds stay untouched.
fuzz: deps
	$(call configure_and_build,$(FUZZ_DIR),$(FUZZ_OPTIONS),CC=clang CXX=clang++)
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/artifacts
	test ! -d fuzz/corpus || cp -R fuzz/corpus/. $(FUZZ_DIR)/corpus/
	$(FUZZ_DIR)/bin/zqLexiconFuzz -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 \
	    -artifact_prefix=$(FUZZ_DIR)/artifacts/ -print_final_stats=1 $(FUZZ_DIR)/corpus

format: deps
	$(FIND_SOURCES) | xargs -0 -r clang-format -i

format-check: deps
	$(FIND_SOURCES) | xargs -0 -r clang-format --dry-run --Werror

bench: deps
	$(call configure_and_build,$(BUILD_DIR),$(DEFAULT_OPTIONS))
	$(BUILD_DIR)/bin/glyphory-bench

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
