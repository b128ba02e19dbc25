#!/usr/bin/env bash
# Runs the scraper fuzzer for a bounded time, seeded with the test page fixtures, the real
# pages of both layouts and the real channel pages and feeds (copied, never touched), and
# fails when it finds a crash. Findings are kept in BUILDDIR/fuzz-findings/.
#   tools/run-fuzzer.sh BUILDDIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

builddir=${1:?usage: tools/run-fuzzer.sh BUILDDIR [SECONDS]}
seconds=${2:-60}
fuzzer="$builddir/qubo-fuzz-scrapers"
if [ ! -x "$fuzzer" ]; then
    echo "run-fuzzer: $fuzzer is not built (configure with clang++ and -DQUBO_FUZZ=ON)" >&2
    exit 2
fi

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fixtures/pages/* tests/fixtures/realpages/*.html tests/fixtures/modernpages/*.html \
    tests/fixtures/modernpages/*.json tests/fixtures/channelpages/*.json tests/fixtures/channelpages/*.xml \
    tests/fixtures/channelpages/*.html "$corpus/"
findings="$builddir/fuzz-findings"
mkdir -p "$findings"

# The largest real page is about 1 MB; every input runs both scrapers several times.
status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$fuzzer" -max_total_time="$seconds" -timeout=25 -max_len=1100000 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" || status=$?
if [ "$status" -ne 0 ]; then
    echo "run-fuzzer: the fuzzer failed (status $status); findings in $findings/" >&2
    exit 1
fi
