#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite: once as it is, once under
# AddressSanitizer and UBSan, a short fuzzing run of the scrapers when clang is there, and the
# threaded tests under ThreadSanitizer.
cd "$(dirname "$0")"
source ./scripts-common.sh
install_missing "${QUBO_PACKAGES[@]}" "${QUBO_TEST_PACKAGES[@]}"
jobs=$(nproc)

build build -DCMAKE_BUILD_TYPE=Release   # the flags run.sh builds with
ctest --test-dir build --output-on-failure -j"$jobs"

build build-asan -DCMAKE_BUILD_TYPE=Debug -DQUBO_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"

if command -v clang++ >/dev/null; then
    build build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DQUBO_FUZZ=ON -DQUBO_BUILD_TESTS=OFF
    ./tools/run-fuzzer.sh build-fuzz
fi

# The threaded parts once more under ThreadSanitizer.
build build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUBO_TSAN=ON
# Every test that runs loads, the connection pool or the thumbnail loader on threads of their own.
ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R "$QUBO_THREADED_TESTS"

