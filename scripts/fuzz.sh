#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UBSan, in build-fuzz)
# and runs them.
#
#   scripts/fuzz.sh [run] [-t SECONDS] [-o CRASHDIR] [-j JOBS] [TARGET...]
#       runs each target for SECONDS (default 600), JOBS at a time (default: all), new crashes
#       kept as files in CRASHDIR (default fuzz/crashes), new corpus entries in
#       build-fuzz/corpus/TARGET; prints runs and coverage per target.
#   scripts/fuzz.sh replay [TARGET...]
#       runs every seed of fuzz/corpus/TARGET and every damaged input of fuzz/damaged/ that
#       enters there once; fails on the first crash.
#   scripts/fuzz.sh ci
#       replay, then every target for 20 s side by side (crashes in build-fuzz/crashes).
#   scripts/fuzz.sh build
#
# fuzz/known/TARGET lists faults of a target that are known and being mended elsewhere, one a
# line (see fuzz/README.md): "skip FILE" leaves a damaged input out of the replay, "env N=V"
# sets a variable for the target, "ubsan CHECK:PATTERN" suppresses a UBSan report, "allow
# timeout" and "allow oom" let a timed run end in that way without failing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-fuzz
all_targets=(tvar document text_import dbf_import dde_codec dde_transport vk_e7 wmf rc_script)

# The damaged inputs (fuzz/damaged/) that enter through each target.
damaged_dirs() {
    case $1 in
    tvar | document) echo doc ;;
    dde_transport) echo dde ;;
    vk_e7) echo vk ;;
    wmf) echo wmf ;;
    esac
}

pick_clang() {
    for v in "" -16 -15; do
        if command -v "clang++$v" >/dev/null && printf '%s\n' '#include <source_location>' \
            'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long)' \
            '{ return int(std::source_location::current().line()) * 0; }' |
            "clang++$v" -x c++ -std=c++20 -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
            echo "$v"
            return
        fi
    done
    echo "fuzz.sh: no clang with libFuzzer and std::source_location (scripts/debian-packages.txt)" >&2
    exit 1
}

do_build() {
    local v launcher=()
    v=$(pick_clang)
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    CC=clang$v CXX=clang++$v "$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZUP_FUZZ=ON -DZUP_SANITIZE=OFF -DZUP_TESTS=OFF -DZUP_BENCH=OFF -DZUP_GUI=ON "${launcher[@]}"
}

# Known faults of a target: the lines of one kind, without the kind.
known() {
    local file=$top/fuzz/known/$1
    [[ -f $file ]] || return 0
    sed -n "s/^$2 //p" "$file"
}

# Runs a command for a target with its sanitizer settings and known-fault variables.
with_target_env() {
    local t=$1
    shift
    local supp=$build/known-$t.supp
    known "$t" ubsan >"$supp"
    local env=(QT_QPA_PLATFORM=offscreen
        "ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp"
        "LSAN_OPTIONS=suppressions=$top/fuzz/lsan.supp")
    local line
    while IFS= read -r line; do
        [[ -n $line ]] && env+=("$line")
    done < <(known "$t" env)
    env "${env[@]}" "$@"
}

options=(-timeout=25 -rss_limit_mb=2560 -malloc_limit_mb=2560)

replay_one() {
    local t=$1 files=() skip d f rel
    skip=$(known "$t" skip)
    [[ -d $top/fuzz/corpus/$t ]] && while IFS= read -r f; do files+=("$f"); done \
        < <(find "$top/fuzz/corpus/$t" -type f | sort)
    for d in $(damaged_dirs "$t"); do
        while IFS= read -r f; do
            rel=${f#"$top/fuzz/damaged/"}
            if grep -qxF "$rel" <<<"$skip"; then
                echo "fuzz.sh: $t: $rel left out (fuzz/known/$t)"
                continue
            fi
            files+=("$f")
        done < <(find "$top/fuzz/damaged/$d" -type f | sort)
    done
    echo "fuzz.sh: $t: replaying ${#files[@]} inputs"
    local log=$build/replay-$t.log
    if ! (cd "$build" && with_target_env "$t" "$build/fuzz/fuzz_$t" "${options[@]}" "${files[@]}") >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz.sh: $t: an input of the replay crashed (log: $log)" >&2
        return 1
    fi
}

# One timed run; prints "TARGET: runs N, cov X, ft Y" and fails on a crash that is not allowed.
run_one() {
    local t=$1 secs=$2 crashes=$3
    local log=$build/run-$t.log work=$build/corpus/$t
    mkdir -p "$work" "$crashes"
    local rc=0
    (cd "$build" && with_target_env "$t" "$build/fuzz/fuzz_$t" "${options[@]}" -max_total_time="$secs" \
        -print_final_stats=1 -artifact_prefix="$crashes/$t-" "$work" "$top/fuzz/corpus/$t") >"$log" 2>&1 || rc=$?
    local stats runs cov ft
    stats=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -oE 'cov: [0-9]+' <<<"$stats" | grep -oE '[0-9]+' || echo "?")
    ft=$(grep -oE 'ft: [0-9]+' <<<"$stats" | grep -oE '[0-9]+' || echo "?")
    echo "$t: runs ${runs:-?}, cov $cov, ft $ft"
    if ((rc != 0)); then
        local kind
        kind=$(grep -oE 'Test unit written to [^ ]+' "$log" | tail -n 1 | sed 's/.*\///' | cut -d- -f2 || true)
        if [[ -n $kind ]] && known "$t" allow | grep -qxF "$kind"; then
            echo "fuzz.sh: $t: a known $kind (fuzz/known/$t), kept in $crashes"
            return 0
        fi
        tail -n 40 "$log"
        echo "fuzz.sh: $t: crashed (log: $log, input in $crashes)" >&2
        return 1
    fi
}

# Runs the targets with at most JOBS at a time; ends with "fuzz: N passed, M failed".
run_all() {
    local secs=$1 crashes=$2 jobs=$3
    shift 3
    local failed=0 pids=() t p
    for t in "$@"; do
        while (($(jobs -rp | wc -l) >= jobs)); do sleep 1; done
        run_one "$t" "$secs" "$crashes" &
        pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done
    echo "fuzz: $(($# - failed)) passed, $failed failed"
    ((failed == 0))
}

mode=run
case ${1:-} in run | replay | ci | build) mode=$1; shift ;; esac
secs=600 crashes=$top/fuzz/crashes jobs=${#all_targets[@]}
while getopts "t:o:j:" opt; do
    case $opt in
    t) secs=$OPTARG ;;
    o) crashes=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")

do_build
case $mode in
build) ;;
replay)
    for t in "${targets[@]}"; do replay_one "$t"; done
    ;;
run)
    run_all "$secs" "$crashes" "$jobs" "${targets[@]}"
    ;;
ci)
    for t in "${targets[@]}"; do replay_one "$t"; done
    run_all 20 "$build/crashes" "$jobs" "${targets[@]}"
    ;;
esac
