#!/bin/sh
# A stand-in video downloader for the demo: prints progress as the two real downloaders do
# and writes a small text file as the "video". The video comes as youtube-dl prints it to a
# pipe (each update begun by "\r"), the audio as yt-dlp prints it (an estimated size, lines).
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
echo "[download] Destination: $target.f137.mp4"
for step in 0 1 2 3 4 5 6 7 8 9; do
    printf '\r[download] %5s%% of 12.34MiB at 2.47MiB/s ETA 00:%02d' "$((step * 10)).0" "$((5 - step / 2))"
    sleep 0.4
done
printf '\r[download] 100%% of 12.34MiB in 00:05\n'
echo "[download] Destination: $target.f140.m4a"
for step in 0 1 2 3 4; do
    printf '[download] %5s%% of ~  3.20MiB at    1.20MiB/s ETA 00:%02d (frag %d/5)\n' "$((step * 20)).0" "$((5 - step))" "$((step + 1))"
    sleep 0.4
done
echo "[download] 100% of    3.20MiB in 00:00:02 at 1.60MiB/s"
printf 'A demo download of %s\n' "$url" > "$target" || exit 1
echo "[Merger] Merging formats into \"$target\""
