# Shared by the real-window test and the benchmarks that run the real program: an X server of
# our own, the local stand-in site serving the demo site, and waiting with a deadline.
# Source it after setting `build` (absolute) and `work` (a scratch folder); it sets DISPLAY,
# `port` and `origin`.

pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
fail() { echo "FAILED: $*"; exit 1; }
# Waits up to 20 s for a condition (a command), polling.
await() {
    local what=$1; shift
    for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
    fail "timed out waiting for $what"
}
listening() { (exec 9<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null; }

# start_x [WITH_WINDOW_MANAGER]: Xvfb, and openbox when asked (it closes windows on Alt+F4).
# Fails (status 1) when no X server could be started.
start_x() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    local xvfb=$!
    pids+=($xvfb)
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(cat "$work/display")"
    if [ -n "${1:-}" ]; then
        openbox >/dev/null 2>&1 &
        pids+=($!)
    fi
}

# The demo site, generated for a free port.
make_site() {
    port=
    for candidate in $(shuf -i 10000-32000 -n 50); do
        if ! listening "$candidate"; then port=$candidate; break; fi
    done
    [ -n "$port" ] || fail "no free port"
    origin="http://127.0.0.1:$port"
    QT_QPA_PLATFORM=offscreen "$build/qubo-demosite" "$origin" "$work/site" >/dev/null 2>&1
}
# start_site LOGFILE: serves it; the requests it received are written to LOGFILE when it stops.
start_site() {
    "$build/qubo-localsite" --port "$port" --routes "$work/site/routes" --log "$1" >/dev/null 2>&1 &
    site=$!
    pids+=($site)
    await "the stand-in site" listening "$port"
}
stop_site() { kill "$site"; wait "$site" 2>/dev/null || true; }

# start_qubo HOME: the program in a real window, against the stand-in site; sets `qubo` and `win`.
start_qubo() {
    (cd "$1" && exec env QUBO_E2E_SITE_ORIGIN="$origin" HOME="$1" QT_QPA_PLATFORM=xcb "$build/tests/qubo-e2e" >/dev/null 2>&1) &
    qubo=$!
    pids+=($qubo)
    win=$(xdotool search --sync --onlyvisible --name '^QUBO v1.0.0-beta1$' | head -1)
}
