#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them:
#   scripts/fuzz.sh report_file|translator|gbk|calc|backup|report_exchange|ykbb|pay_formula|linked_run
#                   [seconds] [libFuzzer options...]
# New inputs go to build/fuzz/corpus/<target>; a failing input is written to
# build/fuzz/artifacts/ and keeps its place among the fixtures in tests/fuzz/<target>
# once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?"name a target: report_file, translator, gbk, calc, backup, report_exchange, ykbb, pay_formula or linked_run"}
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
build=build/fuzz
# The newest clang installed (clang++-19 before clang++-14 before clang++);
# without any, the packages come first (as root, like run.sh and test.sh).
pick_clang() {
    local newest
    newest=$(compgen -c clang++- | grep -E '^clang\+\+-[0-9]+$' | sort -t- -k2 -n | tail -n1 || true)
    if [[ -n $newest ]]; then
        cxx=$newest cc=clang-${newest#clang++-}
    elif command -v clang++ >/dev/null; then
        cxx=clang++ cc=clang
    else
        return 1
    fi
}
pick_clang || { scripts/deps.sh fuzz && pick_clang; }
CC=$cc CXX=$cxx cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_FUZZ=ON \
      -DVORN_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target"
corpus=$build/corpus/$target
mkdir -p "$corpus" "$build/artifacts"
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$target-")
[[ -f fuzz/$target.dict ]] && options+=(-dict="fuzz/$target.dict")
seeds=()
[[ -d tests/fuzz/$target ]] && seeds=("tests/fuzz/$target")
exec "$build/fuzz/fuzz_$target" "${options[@]}" "$@" "$corpus" "${seeds[@]}"
