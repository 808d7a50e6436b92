#!/usr/bin/env bash
# The virtual jig's arguments: anything it cannot use is refused with its usage and status 2
# before it touches JACK, and a preset it cannot read with status 1.
#   VirtualJigArgumentsTest.sh JIG
set -uo pipefail
jig=$1
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# refused NAME STATUS PATTERN ARGUMENTS...
refused() {
    local name=$1 expected=$2 pattern=$3
    shift 3
    timeout 10 "$jig" "$@" > /dev/null 2> "$work/err"
    local status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAILED $name: exit status $status, expected $expected"
        failures=$((failures + 1))
    elif ! grep -Eq -- "$pattern" "$work/err"; then
        echo "FAILED $name: no /$pattern/"
        sed 's/^/  err: /' "$work/err" | head -3
        failures=$((failures + 1))
    fi
}

for latency in abc -1 1e3 500001 99999999999 ""; do
    refused "latency-$latency" 2 "--latency takes a number of frames from 0 to 500000" \
        --latency "$latency"
done
refused missing-value 2 "--preset needs a value" --preset
refused unknown 2 "unknown argument --frobnicate" --frobnicate
refused empty-name 2 "--name needs a name" --name ""
mkfifo "$work/pipe.json"
refused preset-pipe 1 "is a named pipe, not a file" --preset "$work/pipe.json"
"$jig" --help | grep -q "^Usage: kivo-virtual-jig" || { echo "FAILED help"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
    echo "$failures virtual-jig checks failed"
    exit 1
fi
echo "every virtual-jig check passed"
