#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite: once as it is, once under
# AddressSanitizer and UBSan, a short fuzzing run of the scrapers when clang is there, and the
# threaded tests under ThreadSanitizer. Warnings are errors in every tree.
# Each phase prints a heading and its time. Tests leave most cores idle, so while one tree's
# tests run the next tree is built behind them at the lowest priority; the fuzzer is built
# beside the first tree and its run (one core for a minute) goes on beside everything else.
cd "$(dirname "$0")"
source ./scripts-common.sh
install_missing "${QUBO_PACKAGES[@]}" "${QUBO_TEST_PACKAGES[@]}"
jobs=$(nproc)
started=$SECONDS
trap stop_behind EXIT

# The sanitizer trees keep line tables only: all a report needs, and much less to compile.
asan_tree=(build-asan -DCMAKE_BUILD_TYPE=Debug -DQUBO_SANITIZE=ON -DQUBO_WERROR=ON -DQUBO_BUILD_BENCH=OFF
           -DCMAKE_CXX_FLAGS_DEBUG=-g1)
tsan_tree=(build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUBO_TSAN=ON -DQUBO_WERROR=ON -DQUBO_BUILD_BENCH=OFF
           -DCMAKE_CXX_FLAGS_DEBUG=-g1)

fuzz() {   # the fuzzer and the core library it links, on half the cores; then its run
    local start=$SECONDS built
    QUBO_BUILD_JOBS=$(((jobs + 1) / 2)) build build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
        -DQUBO_FUZZ=ON -DQUBO_BUILD_TESTS=OFF -DQUBO_WERROR=ON -- qubo-fuzz-scrapers
    built=$SECONDS
    ./tools/run-fuzzer.sh build-fuzz
    echo "Built in $((built - start)) s, ran for $((SECONDS - built)) s"
}
export -f fuzz
export jobs
fuzzing=
if command -v clang++ >/dev/null; then
    behind fuzzer "Fuzzer: build (clang) and run" fuzz
    fuzzing=yes
fi

phase "Release: build" build build -DCMAKE_BUILD_TYPE=Release -DQUBO_WERROR=ON   # the program as run.sh builds it
behind asan "ASan+UBSan: build (begun behind the Release tests)" nice build "${asan_tree[@]}"
phase "Release: tests" ctest --test-dir build --output-on-failure -j"$jobs"

join_behind asan
behind tsan "TSan: build (begun behind the ASan+UBSan tests)" nice build "${tsan_tree[@]}"
phase "ASan+UBSan: tests" env ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"

join_behind tsan
# Every test that runs loads, the connection pool or the thumbnail loader on threads of their own.
phase "TSan: threaded tests" ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R "$QUBO_THREADED_TESTS"

if [ -n "$fuzzing" ]; then
    join_behind fuzzer 8
fi

printf '\n=== All phases passed in %d s\n' $((SECONDS - started))
printf '%s\n' "${QUBO_PHASE_TIMES[@]}"
