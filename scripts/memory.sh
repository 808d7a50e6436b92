#!/usr/bin/env bash
# The memory figures of the instrument: the desktop program idling with an empty project, the
# peak of "kivo-la-cli info", the peaks of scripts that never end being refused (one endless
# line, endless random bytes, a file of random bytes), and kivo-memory (a full project, a
# 300-sweep soak). Needs a build in build/ (./test.sh or ./run.sh makes one) and GNU time
# (Debian's "time" package).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cmake --build "$KIVO_BUILD" --target kivo-la kivo-la-cli kivo-memory > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

QT_QPA_PLATFORM=offscreen "$KIVO_BUILD/bin/kivo-la" --settings "$work/gui.ini" --simulate \
    > /dev/null 2>&1 &
gui=$!
sleep 4
echo "desktop program, idle with an empty project: $(awk '/VmRSS/ {print $2 / 1024 " MB"}' \
    "/proc/$gui/status") resident"
kill "$gui"
wait "$gui" 2>/dev/null || true

/usr/bin/time -f "kivo-la-cli info: %M kB at its peak" \
    "$KIVO_BUILD/bin/kivo-la-cli" --settings "$work/cli.ini" --simulate info > /dev/null

# refused_peak LABEL [SCRIPT]: the peak resident size of kivo-la-cli refusing SCRIPT, or the
# script on its standard input.
refused_peak() {
    /usr/bin/time -q -o "$work/peak" -f "%M" "$KIVO_BUILD/bin/kivo-la-cli" \
        --settings "$work/cli.ini" --simulate script "${2:--}" > /dev/null 2>&1 || true
    echo "$1: $(cat "$work/peak") kB at its peak"
}
{ yes x | tr -d '\n' | refused_peak "a script of one endless line, refused"; } || true
refused_peak "a script of endless random bytes, refused" < /dev/urandom
head -c $((256 << 20)) /dev/urandom > "$work/random.kivo"
refused_peak "a 256 MB script of random bytes, refused" "$work/random.kivo"
rm -f "$work/random.kivo"
"$KIVO_BUILD/bin/kivo-memory"
