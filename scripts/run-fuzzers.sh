#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for the given number of seconds each, on a copy of
# its seeds (fuzz/corpus/<target>/). The fuzzer adds what it finds to that copy and writes
# crashes beside it, so both live in the build folder and the checked-in seeds stay untouched.
# Prints one summary line per target and fails if any target found something.
set -euo pipefail
build_dir=${1:?usage: run-fuzzers.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run-fuzzers.sh BUILD_DIR SECONDS}
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mapfile -t targets < <(sed -n 's/^glyphory_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
failed=()
summary=()
for target in "${targets[@]}"; do
    corpus=$build_dir/corpus/$target
    artifacts=$build_dir/artifacts/$target/
    mkdir -p "$corpus" "$artifacts"
    [[ ! -d fuzz/corpus/$target ]] || cp -R "fuzz/corpus/$target/." "$corpus/"
    log=$build_dir/$target.log
    echo "== $target: ${seconds}s" >&2
    if "$build_dir/bin/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
        status=ok
    else
        status=FAILED
        failed+=("$target")
        tail -40 "$log" >&2
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    summary+=("$(printf '%-24s %-6s %12s executions, %s artifacts' "$target" "$status" \
        "${runs:-?}" "$(find "$artifacts" -type f | wc -l)")")
done
printf '%s\n' "${summary[@]}"
((${#failed[@]} == 0)) || { echo "fuzz findings in: ${failed[*]}" >&2; exit 1; }
