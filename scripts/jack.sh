# The JACK server on its dummy driver and kivo-virtual-jig, for the end-to-end tests of test.sh.
# Sourced after setup.sh; every process started here is stopped by jack_stop_all.

jack_server_pid=""
jack_jig_pid=""

jack_print_logs() {
    echo "---- jackd.log" >&2
    cat "$KIVO_BUILD/jackd.log" >&2 || true
    echo "---- virtual-jig.log" >&2
    cat "$KIVO_BUILD/virtual-jig.log" >&2 || true
}

jack_stop_all() {
    local pid
    for pid in "$jack_jig_pid" "$jack_server_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    for pid in "$jack_jig_pid" "$jack_server_pid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
    done
    jack_jig_pid=""
    jack_server_pid=""
}

# Starts the server and waits until it answers; fails with its log otherwise.
jack_start_server() {
    jackd --no-realtime -d dummy -r 44100 -p 1024 > "$KIVO_BUILD/jackd.log" 2>&1 &
    jack_server_pid=$!
    for _ in $(seq 100); do
        jack_lsp > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "The JACK server did not come up." >&2
    jack_print_logs
    return 1
}

# Puts presets/$1.json on the virtual jig's leads, replacing the jig that ran before, and waits
# until its ports are there; fails with both logs otherwise.
jack_start_jig() {
    if [ -n "$jack_jig_pid" ]; then
        kill "$jack_jig_pid" 2>/dev/null || true
        wait "$jack_jig_pid" 2>/dev/null || true
    fi
    "$KIVO_BUILD/bin/kivo-virtual-jig" --preset "$KIVO_ROOT/presets/$1.json" \
        >> "$KIVO_BUILD/virtual-jig.log" 2>&1 &
    jack_jig_pid=$!
    for _ in $(seq 100); do
        jack_lsp 2>/dev/null | grep -q "USB AUDIO  CODEC:capture_2" && return 0
        sleep 0.1
    done
    echo "The virtual jig did not come up with $1." >&2
    jack_print_logs
    return 1
}

# Runs a free-air sweep and kills process $1 after $2 seconds; the program must fail within $3
# seconds, say why, and write neither its export nor its project.
jack_expect_failed_sweep() {
    local victim=$1 after=$2 within=$3
    local work
    work=$(mktemp -d)
    (sleep "$after"; kill "$victim" 2>/dev/null) &
    local killer=$!
    local start status=0
    start=$(date +%s%N)
    timeout 60 "$KIVO_BUILD/bin/kivo-la-cli" --settings "$work/kivo-la.ini" sweep --free-air \
        --export "$work/out.zma" --project "$work/out.laz" > "$work/out.txt" 2> "$work/err.txt" \
        || status=$?
    local elapsed=$((($(date +%s%N) - start) / 1000000))
    wait "$killer" 2>/dev/null || true
    cat "$work/err.txt"
    local ok=1
    [ "$status" -ne 0 ] || { echo "FAILED: the sweep exited with status 0" >&2; ok=0; }
    [ "$status" -ne 124 ] || { echo "FAILED: the program hung" >&2; ok=0; }
    [ "$elapsed" -lt $((within * 1000)) ] || { echo "FAILED: took $elapsed ms" >&2; ok=0; }
    [ -s "$work/err.txt" ] || { echo "FAILED: no message on standard error" >&2; ok=0; }
    if [ -e "$work/out.zma" ] || [ -e "$work/out.laz" ]; then
        echo "FAILED: the failed sweep was exported or saved" >&2
        ok=0
    fi
    echo "exit status $status after $elapsed ms"
    rm -rf "$work"
    [ "$ok" -eq 1 ]
}

# The port connected to port $1.
jack_peer() {
    jack_lsp -c "$1" | sed -n '2p' | sed 's/^ *//'
}

# What goes wrong on a bench, done to a running sweep by kivo-la-cli's process $1:
jack_stall_program() { kill -STOP "$1" && sleep 0.3 && kill -CONT "$1"; }
jack_pull_output_lead() {
    jack_disconnect "$(jack_peer "USB AUDIO  CODEC:playback_1")" "USB AUDIO  CODEC:playback_1"
}
# The crossed connections are made before the straight ones go, so that the inputs never fall
# silent (which would be taken for a jig pulled out).
jack_cross_input_leads() {
    local a b
    a=$(jack_peer "USB AUDIO  CODEC:capture_1")
    b=$(jack_peer "USB AUDIO  CODEC:capture_2")
    jack_connect "USB AUDIO  CODEC:capture_1" "$b"
    jack_connect "USB AUDIO  CODEC:capture_2" "$a"
    jack_disconnect "USB AUDIO  CODEC:capture_1" "$a"
    jack_disconnect "USB AUDIO  CODEC:capture_2" "$b"
}

# Runs a free-air sweep and does $1 (one of the functions above, given the program's process)
# after $2 seconds; the sweep must be rejected with a message matching $3 and write neither its
# export nor its project. The jig is known from the settings of an earlier healthy sweep, so
# that no probe runs first.
jack_expect_rejected_sweep() {
    local action=$1 after=$2 pattern=$3
    local work
    work=$(mktemp -d)
    cp "$KIVO_BUILD/jack-known-jig.ini" "$work/kivo-la.ini"
    "$KIVO_BUILD/bin/kivo-la-cli" --settings "$work/kivo-la.ini" sweep --free-air \
        --export "$work/out.zma" --project "$work/out.laz" > "$work/out.txt" 2> "$work/err.txt" &
    local program=$!
    sleep "$after"
    "$action" "$program"
    local status=0
    wait "$program" || status=$?
    cat "$work/err.txt"
    local ok=1
    [ "$status" -eq 1 ] || { echo "FAILED: the sweep exited with status $status" >&2; ok=0; }
    grep -Eq -- "$pattern" "$work/err.txt" || { echo "FAILED: no /$pattern/" >&2; ok=0; }
    if [ -e "$work/out.zma" ] || [ -e "$work/out.laz" ]; then
        echo "FAILED: the rejected sweep was exported or saved" >&2
        ok=0
    fi
    rm -rf "$work"
    [ "$ok" -eq 1 ]
}

# A healthy sweep whose settings (the jig confirmed by its probe) the rejected sweeps start from.
jack_learn_jig() {
    rm -f "$KIVO_BUILD/jack-known-jig.ini"
    "$KIVO_BUILD/bin/kivo-la-cli" --settings "$KIVO_BUILD/jack-known-jig.ini" sweep > /dev/null
    grep -q "^Confirmed Jigs=device USB AUDIO CODEC" "$KIVO_BUILD/jack-known-jig.ini"
}
