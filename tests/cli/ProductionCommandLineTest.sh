#!/usr/bin/env bash
# The production line through kivo-la-cli: exit statuses and output of one unit, 1000 simulated
# units into SQLite and into PostgreSQL with every record present and the statistics equal to
# those computed from the exported records, the server stopped for 10 s in the middle of a run,
# and the program killed mid-run. The PostgreSQL server is the test fixture's
# (scripts/postgres.sh, KIVO_POSTGRES_URL); without it this test fails, it never skips.
#   ProductionCommandLineTest.sh CLI PRESETS POSTGRES_SCRIPT
set -uo pipefail
cli=$1
presets=$2
postgres_script=$3
failures=0
work=$(mktemp -d)
background=""
trap '[ -n "$background" ] && kill "$background" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
[ -n "${KIVO_POSTGRES_URL:-}" ] || { echo "FAILED: KIVO_POSTGRES_URL is not set (run through ctest)"; exit 1; }
pg=$KIVO_POSTGRES_URL
lite="sqlite:$work/results.sqlite"

fail() {
    echo "FAILED $*"
    failures=$((failures + 1))
}

# kivo NAME ARGS...: the program with a settings file of the test's own; output in $work/NAME.*
kivo() {
    local name=$1
    shift
    "$cli" --settings "$work/kivo-la.ini" "$@" > "$work/$name.out" 2> "$work/$name.err"
}

expect_status() { # NAME EXPECTED ACTUAL
    if [ "$3" -ne "$2" ]; then
        fail "$1: exit status $3, expected $2"
        sed 's/^/  err: /' "$work/$1.err" | head -5
    fi
}
expect_in() { # NAME FILE PATTERN
    grep -Eq -- "$3" "$work/$1.$2" || { fail "$1: $2 lacks /$3/"; head -5 "$work/$1.$2"; }
}

# The records of a plan in a database, as CSV rows without the header.
export_rows() { # NAME RESULTS PLAN
    rm -f "$work/$1.csv"
    "$cli" --settings "$work/kivo-la.ini" results export --csv "$work/$1.csv" --plan "$3" \
        --results "$2" 2> /dev/null || { fail "$1: the export failed"; return; }
    tail -n +2 "$work/$1.csv"
}

# units_script FILE PREFIX COUNT STATION RESULTS: a script testing units PREFIX-1 .. PREFIX-COUNT
# of the simulated line by the plan.
units_script() {
    {
        echo "jig $presets/line-6.5.json"
        for i in $(seq -w 1 "$3"); do
            echo "production --plan $work/plan.json --serial $2-$i --station $4 --results $5"
        done
    } > "$1"
}
# wait_verdicts FILE COUNT: until FILE holds COUNT verdicts (at most a minute).
wait_verdicts() {
    for _ in $(seq 1200); do
        [ "$(grep -c '"verdict"' "$1")" -ge "$2" ] && return 0
        sleep 0.05
    done
    fail "fewer than $2 verdicts in $1"
}

cat > "$work/plan.json" << 'PLAN'
{ "name": "line", "version": 1, "fastSweep": true, "guardBandPercent": 5,
  "limits": { "Re": [5.26, 5.94], "Fs": [39.9, 50.9], "Qms": [3.28, 4.92],
              "Qes": [0.378, 0.482], "Qts": [0.34, 0.44], "Le1k": [0.52, 0.72] } }
PLAN
line=(--simulate "$presets/line-6.5.json")
plan=(--plan "$work/plan.json")

# ---- 1000 units into each back end, the two runs side by side: one script of 1000
# production lines each, as a bench would run them (starting the program 1000 times costs
# about as much again).
units_script "$work/thousand-sqlite.kivo" UNIT 1000 bench-sqlite "$lite"
units_script "$work/thousand-postgres.kivo" UNIT 1000 bench-postgres "$pg"
started=$SECONDS
kivo thousand-sqlite --simulate script "$work/thousand-sqlite.kivo" &
sqlite_run=$!
kivo thousand-postgres --simulate script "$work/thousand-postgres.kivo"
postgres_status=$?
wait "$sqlite_run"
sqlite_status=$?
echo "1000 units into each back end: $((SECONDS - started)) s"
expect_status thousand-sqlite 0 "$sqlite_status"
expect_status thousand-postgres 0 "$postgres_status"

# field NAME KEY FILE: the value of "KEY" in the parameter object "NAME" of a stats JSON file.
field() {
    awk -v name="\"$1\"" -v key="\"$2\":" '
        $1 == "\"name\":" { current = $2; sub(/,$/, "", current) }
        current == name && $1 == key { value = $2; sub(/,$/, "", value); print value; exit }' "$3"
}

for backend in sqlite postgres; do
    results=$lite
    [ "$backend" = postgres ] && results=$pg
    rows=$(export_rows "export-$backend" "$results" line)
    count=$(printf '%s\n' "$rows" | grep -c .)
    distinct=$(printf '%s\n' "$rows" | cut -d, -f1 | sort -u | grep -c '^UNIT-')
    [ "$count" -eq 1000 ] && [ "$distinct" -eq 1000 ] ||
        fail "$backend: $count records of $distinct serials, expected 1000 of 1000"
    printed_passes=$(grep -c '"verdict": "pass"' "$work/thousand-$backend.out")
    stored_passes=$(printf '%s\n' "$rows" | awk -F, '$7 == "pass"' | grep -c .)
    [ "$printed_passes" -eq "$stored_passes" ] ||
        fail "$backend: $printed_passes passes printed, $stored_passes stored"
    "$cli" --settings "$work/kivo-la.ini" results stats --plan line --results "$results" --json \
        > "$work/stats-$backend.json" || fail "$backend: results stats failed"
    grep -q "\"firstPassed\": $stored_passes," "$work/stats-$backend.json" ||
        fail "$backend: first-pass count is not $stored_passes"
    grep -q '"serials": 1000,' "$work/stats-$backend.json" || fail "$backend: serials are not 1000"
    # Count, mean, sample standard deviation, minimum and maximum of each limited parameter,
    # computed here from the exported records, against the program's figures.
    column=8
    for name in $(head -1 "$work/export-$backend.csv" | tr -d '\r' | cut -d, -f8- | tr ',' ' '); do
        expected=$(printf '%s\n' "$rows" | awk -F, -v c=$column '
            $c != "" { n++; x[n] = $c + 0; s += x[n]; if (n == 1 || x[n] < lo) lo = x[n];
                       if (n == 1 || x[n] > hi) hi = x[n] }
            END { m = s / n; for (i = 1; i <= n; i++) q += (x[i] - m) ^ 2;
                  printf "%d %.17g %.17g %.17g %.17g\n", n, m, sqrt(q / (n - 1)), lo, hi }')
        actual="$(field "$name" count "$work/stats-$backend.json") $(field "$name" mean "$work/stats-$backend.json") $(field "$name" sd "$work/stats-$backend.json") $(field "$name" min "$work/stats-$backend.json") $(field "$name" max "$work/stats-$backend.json")"
        if ! awk -v e="$expected" -v a="$actual" 'BEGIN {
                split(e, x, " "); split(a, y, " ");
                if (x[1] != y[1]) exit 1
                for (i = 2; i <= 5; i++) {
                    d = x[i] - y[i]; if (d < 0) d = -d
                    m = x[i] < 0 ? -x[i] : x[i]
                    # The export is exact; the sums here run in another order.
                    if (d > 1e-9 * m + 1e-15) exit 1
                }
            }'; then
            fail "$backend: $name statistics differ: from the records $expected, program $actual"
        fi
        column=$((column + 1))
    done
done

# ---- One unit: exit statuses and output.
passing=$(grep -B2 '"verdict": "pass"' "$work/thousand-sqlite.out" | grep -o 'UNIT-[0-9]*' | head -1)
kivo pass "${line[@]}" production "${plan[@]}" --serial "$passing" --station bench-sqlite \
    --operator "A. Operator" --lot L1 --results "$lite" --report "$work/unit.pdf"
expect_status pass 0 $?
for key in "\"serial\": \"$passing\"" '"verdict": "pass"' '"retest": 1' '"reasons": \[\]' \
    '"parameters": \{' '"quality": \{' '"Fs": ' '"operator": "A. Operator"'; do
    expect_in pass out "$key"
done
head -c 5 "$work/unit.pdf" | grep -q '%PDF-' || fail "pass: the report was not written"
failing=$(grep -B2 '"verdict": "fail"' "$work/thousand-sqlite.out" | grep -o 'UNIT-[0-9]*' | head -1)
kivo fail "${line[@]}" production "${plan[@]}" --serial "$failing" --results "$lite"
expect_status fail 3 $?
expect_in fail out '"verdict": "fail"'
expect_in fail out '"parameter": "(Re|Fs|Qms|Qes|Qts|Le1k)"'
# A third test of a serial that the plan allows two retests of is still fine; a fourth is not.
kivo retest "${line[@]}" production "${plan[@]}" --serial "$failing" --results "$lite"
expect_status retest 3 $?
kivo capped "${line[@]}" production "${plan[@]}" --serial "$failing" --results "$lite"
expect_status capped 1 $?
expect_in capped err "which allows 2 retests"
# A sweep the instrument rejects is no verdict, and nothing is recorded.
sed 's/"jig": { "noise": 2e-6 }/"jig": { "noise": 2e-6, "faults": { "dropBlockAt": 1.0 } }/' \
    "$presets/line-6.5.json" > "$work/broken-line.json"
grep -q dropBlockAt "$work/broken-line.json" || fail "the broken line was not made"
before=$(export_rows before "$lite" line | grep -c .)
kivo rejected --simulate "$work/broken-line.json" production "${plan[@]}" --serial NEW-1 \
    --results "$lite"
expect_status rejected 1 $?
expect_in rejected err "No verdict"
[ ! -s "$work/rejected.out" ] || fail "rejected: a verdict was printed"
after=$(export_rows after "$lite" line | grep -c .)
[ "$before" -eq "$after" ] || fail "rejected: a record was stored ($before, then $after)"
kivo usage "${line[@]}" production "${plan[@]}" --results "$lite"
expect_status usage 2 $?
kivo long-serial "${line[@]}" production "${plan[@]}" --serial "$(printf 'x%.0s' $(seq 65))" \
    --results "$lite"
expect_status long-serial 1 $?
expect_in long-serial err "longer than 64 characters"
kivo password "${line[@]}" production "${plan[@]}" --serial NEW-2 \
    --results "postgresql://kivo:secret@localhost/kivo_results"
expect_status password 1 $?
expect_in password err "password file"

# ---- A golden sample: reference units tested under a lot of their own give the plan's next
# version, limits at the mean +- k sd; the database then keeps both versions with their authors.
for i in 1 2 3 4 5; do
    "$cli" --settings "$work/kivo-la.ini" "${line[@]}" production "${plan[@]}" --serial "GOLD-$i" \
        --lot GOLDEN --results "$lite" > /dev/null 2>&1
done
kivo golden results golden --plan line --lot GOLDEN --k 3 --by "Q. Engineer" \
    --out "$work/golden.json" --results "$lite"
expect_status golden 0 $?
grep -q '"version": 2' "$work/golden.json" || fail "golden: the plan is not version 2"
grep -q '"changedBy": "Q. Engineer"' "$work/golden.json" || fail "golden: the author is missing"
kivo golden-unit "${line[@]}" production --plan "$work/golden.json" --serial GOLD-6 --results "$lite"
expect_in golden-unit out '"version": 2'
kivo plans results plans --plan line --results "$lite"
expect_in plans out "line version 1, changed by"
expect_in plans out "line version 2, changed by Q. Engineer on "

# ---- The server stopped for 10 s in the middle of a run of 600 units: the records of that time
# wait in the spool and reach the server, once each, when it answers again.
units_script "$work/outage.kivo" OUT 600 outage "$pg"
"$cli" --settings "$work/kivo-la.ini" --simulate script "$work/outage.kivo" \
    > "$work/outage.out" 2> "$work/outage.err" &
background=$!
wait_verdicts "$work/outage.out" 20
"$postgres_script" halt "$KIVO_POSTGRES_DIR" || fail "outage: the server did not stop"
sleep 10
"$postgres_script" resume "$KIVO_POSTGRES_DIR" || fail "outage: the server did not start again"
wait "$background"
status=$?
background=""
[ "$status" -eq 0 ] || { fail "outage: the script failed"; head -5 "$work/outage.err"; }
spooled=$(grep -c '"spooled": true' "$work/outage.out")
echo "outage: $spooled of 600 records waited for the server"
[ "$spooled" -gt 0 ] || fail "outage: no record waited for the server"
grep '"waiting"' "$work/outage.out" | tail -1 | grep -q '"waiting": 0' ||
    fail "outage: records still wait at the end (the run ended before the server came back?)"
rows=$(export_rows outage-export "$pg" line | grep ',outage,')
[ "$(printf '%s\n' "$rows" | grep -c .)" -eq 600 ] &&
    [ "$(printf '%s\n' "$rows" | cut -d, -f1 | sort -u | grep -c .)" -eq 600 ] ||
    fail "outage: the server does not hold the 600 records once each"
kivo waiting results waiting --results "$pg"
expect_in waiting out "waiting: 0"

# ---- The program killed mid-run: at most the unit in progress is missing.
for backend in sqlite postgres; do
    results=$lite
    [ "$backend" = postgres ] && results=$pg
    units_script "$work/kill.kivo" KILL 400 "killed-$backend" "$results"
    "$cli" --settings "$work/kivo-la.ini" --simulate script "$work/kill.kivo" \
        > "$work/kill-$backend.out" 2>&1 &
    background=$!
    wait_verdicts "$work/kill-$backend.out" 25
    kill -9 "$background"
    wait "$background" 2> /dev/null
    background=""
    printed=$(grep -c '"verdict"' "$work/kill-$backend.out")
    rows=$(export_rows "kill-$backend" "$results" line | grep ",killed-$backend,")
    stored=$(printf '%s\n' "$rows" | grep -c .)
    if [ "$stored" -lt "$printed" ] || [ "$stored" -gt $((printed + 1)) ]; then
        fail "killed ($backend): $printed units printed, $stored stored"
    fi
    for serial in $(grep -o '"serial": "KILL-[0-9]*"' "$work/kill-$backend.out" | cut -d'"' -f4); do
        printf '%s\n' "$rows" | grep -q "^$serial," || fail "killed ($backend): $serial is missing"
    done
    # The database takes the next unit as ever.
    kivo "after-kill-$backend" "${line[@]}" production "${plan[@]}" --serial KILL-NEXT \
        --station "killed-$backend" --results "$results"
    status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || fail "killed ($backend): the next unit failed"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all production command-line checks passed"
