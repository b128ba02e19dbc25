# Shared by run.sh and test.sh: installs what is missing and builds.
set -euo pipefail

QUBO_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libcurl4-openssl-dev libssl-dev libsimdjson-dev)
# The local stand-in of the site (tests and the demo): content encodings and HTTP/2.
QUBO_SITE_PACKAGES=(zlib1g-dev libbrotli-dev libzstd-dev libnghttp2-dev)
# The real-window test: an X server, a window manager, and keys and clicks from outside.
QUBO_DESKTOP_TEST_PACKAGES=(xvfb xdotool openbox)
QUBO_TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-dev openssl desktop-file-utils
                    "${QUBO_SITE_PACKAGES[@]}" "${QUBO_DESKTOP_TEST_PACKAGES[@]}")

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {   # build DIR [cmake options...]
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

# The tests that run threads of the program's own (loads, the connection pool, the thumbnail
# loader): test.sh runs them under ThreadSanitizer too.
QUBO_THREADED_TESTS='MainWindow|BrowserKeys|DeferredSave|SingleInstance|CloseSignals|PlaylistSave|ProgramProcess|LaterStart|ProcessGroupsTest|DownloadFloodTest|TodaysLayout|RedrawTest|LongTexts|PageCounts|LongTitles|SessionTest|PlayerTest|DownloadTest|HistoryTest|BookmarksTest|PlaylistTest|ClosedTabsTest|ListWindow|ListFileWriter|KeptLists|SubscriptionsWindow|LoadWorker|Fetcher|PageDownloader|LocalSite|ConnectionPool|ThumbnailLoader|ThumbnailPictures|DownloadProgressWindowTest'
