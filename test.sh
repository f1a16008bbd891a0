#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
# Both this build and a release build of the program and of every benchmark
# compile with warnings as errors (the optimiser finds some warnings only in
# the release build); the benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=build/debug
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BENCH=OFF \
      -DVORN_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
check=build/release-check
cmake -S . -B "$check" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVORN_BENCH=ON \
      -DVORN_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$check" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target vorn benches
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=Asia/Shanghai
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export XDG_CONFIG_HOME="$PWD/$build/xdg-config" XDG_RUNTIME_DIR="$PWD/$build/xdg-runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$build"
ctest --output-on-failure -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --timeout 300
