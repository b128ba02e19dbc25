#!/bin/sh
# A stand-in video downloader for the demo: prints progress lines as a downloader does and
# writes a small text file as the "video".
#   downloader.sh -o TARGET URL
target=
url=
while [ $# -gt 0 ]; do
    case "$1" in
        -o) target=$2; shift 2 ;;
        *) url=$1; shift ;;
    esac
done
if [ -z "$target" ] || [ -z "$url" ]; then
    echo "usage: downloader.sh -o TARGET URL" >&2
    exit 2
fi
echo "[demo] Extracting URL: $url"
echo "[download] Destination: $target"
for percent in 0 10 20 30 40 50 60 70 80 90 100; do
    echo "[download] $percent.0% of 12.34MiB at 2.47MiB/s"
    sleep 0.4
done
printf 'A demo download of %s\n' "$url" > "$target" || exit 1
echo "[download] 100% of 12.34MiB, finished"
