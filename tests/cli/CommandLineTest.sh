#!/usr/bin/env bash
# The command-line program as a user at a shell meets it: exit statuses, where its texts go, and
# what it refuses before anything is measured or written. Every case runs in a folder and with a
# settings file of its own.
#   CommandLineTest.sh CLI FIXTURES PRESETS
set -uo pipefail
cli=$1
fixtures=$2
presets=$3
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME EXPECTED_STATUS ARGUMENTS...: runs the program in a fresh folder; its output lands in
# $case/out and $case/err.
run() {
    local name=$1 expected=$2
    shift 2
    case_dir="$work/$name"
    mkdir -p "$case_dir"
    (cd "$case_dir" && "$cli" --settings "$case_dir/kivo-la.ini" "$@" > out 2> err)
    local status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAILED $name: exit status $status, expected $expected"
        sed 's/^/  err: /' "$case_dir/err" | head -5
        failures=$((failures + 1))
    fi
}

# expect NAME FILE PATTERN: FILE of the last case holds PATTERN (grep -E).
expect() {
    if ! grep -Eq -- "$3" "$case_dir/$2"; then
        echo "FAILED $1: $2 lacks /$3/"
        sed "s/^/  $2: /" "$case_dir/$2" | head -5
        failures=$((failures + 1))
    fi
}
expect_empty() {
    if [ -s "$case_dir/$2" ]; then
        echo "FAILED $1: $2 is not empty"
        failures=$((failures + 1))
    fi
}
expect_same() {
    if ! cmp -s "$2" "$3"; then
        echo "FAILED $1: $2 was changed"
        failures=$((failures + 1))
    fi
}

# Help and usage.
for flag in --help -h; do
    run "help$flag" 0 "$flag"
    expect "help$flag" out "^Usage: kivo-la-cli"
    expect "help$flag" out "save-plot-image|print parameters"
    expect_empty "help$flag" err
done
run no-arguments 2
expect no-arguments err "^Usage: kivo-la-cli"
run unknown-command 2 frobnicate
expect unknown-command err "unknown command frobnicate"

# Numbers on the command line.
for level in nan inf -81 28 1e9 ten; do
    run "level-$level" 2 --simulate sweep --level "$level"
    expect "level-$level" err "--level takes a level from -80 to 27 dBu"
done
for rate in nan 96000 8000 -44100; do
    run "rate-$rate" 2 import "$fixtures/real/L16RNX_0g_242_27mV.zma" --rate "$rate"
    expect "rate-$rate" err "--rate takes a sample rate of 44100 or 48000 Hz"
done

# Measurements and files.
run sweep 0 --simulate "$presets/woofer-6.5.json" sweep --free-air --json \
    --export "$work/sweep/curve.zma" --clio "$work/sweep/clio.txt" --project "$work/sweep/p.laz"
expect sweep out '"Fs": 45\.'
for file in curve.zma clio.txt p.laz; do
    [ -s "$work/sweep/$file" ] || { echo "FAILED sweep: $file was not written"; failures=$((failures + 1)); }
done
run project-info 0 project-info "$work/sweep/p.laz" --json
expect project-info out '"slot": 0,'
expect project-info out '"Fs": 45\.'
run realtime 0 --simulate --realtime sweep
expect realtime out "^Fs +0"
run info 0 --simulate info
expect info out "^input device: Line \(Simulated Jig\)"
run import 0 import "$fixtures/real/L16RNX_0g_242_27mV.zma" --json
expect import out '"Fs": 45\.'
run import-missing 1 import /nonexistent/file.zma
expect import-missing err "not found"
head -c 4000000 /dev/urandom > "$work/random.bin"
run import-binary 1 import "$work/random.bin"
expect import-binary err "No data was found in the imported file"
run project-damaged 1 project-info "$fixtures/cut.laz"
expect project-damaged err "is damaged: The file ended"

# Nothing is truncated or overwritten by a refused name or settings file.
printf 'my notes\n' > "$work/notes.txt"
cp "$work/notes.txt" "$work/notes.kept"
run project-name 2 --simulate sweep --project "$work/notes.txt"
expect project-name err "project files end in .laz"
expect_same project-name "$work/notes.txt" "$work/notes.kept"
# settings_refused NAME FILE PATTERN: FILE as --settings is refused (status 2, PATTERN on
# standard error) and left as it was.
settings_refused() {
    cp "$2" "$work/$1.kept"
    (cd "$work" && "$cli" --settings "$2" --simulate info > /dev/null 2> "$work/$1.err")
    local status=$?
    [ "$status" -eq 2 ] || { echo "FAILED $1: exit status $status"; failures=$((failures + 1)); }
    grep -q -- "$3" "$work/$1.err" || { echo "FAILED $1: no /$3/"; failures=$((failures + 1)); }
    expect_same "$1" "$2" "$work/$1.kept"
}
cp "$fixtures/cut.laz" "$work/settings.laz"
settings_refused settings-project "$work/settings.laz" "is not a settings file"

# Scripts.
mkdir -p "$work/a-folder"
run script-folder 2 script "$work/a-folder"
expect script-folder err "is a folder, not a file"
printf '\xEF\xBB\xBFprint status\n' > "$work/bom.txt"
run script-bom 0 --simulate script "$work/bom.txt"
expect script-bom out "^Using the simulated jig"
printf 'print status\n%s\n' "$(printf 'x%.0s' $(seq 500))" > "$work/long.txt"
run script-long-line 1 --simulate script "$work/long.txt"
expect script-long-line err "^kivo-la-cli: line 2: Not a script line: x{80}\.\.\.$"
for seconds in nan -1 5x 1e9; do
    printf 'wait %s\n' "$seconds" > "$work/wait.txt"
    run "wait-$seconds" 1 --simulate script "$work/wait.txt"
    expect "wait-$seconds" err "line 1: Not a number of seconds from 0 to 86400"
done
printf 'set sweep-level nan\n' > "$work/set.txt"
run set-nan 1 --simulate script "$work/set.txt"
expect set-nan err "The value of sweep-level must be a number"
printf 'set Impedance Setup/Primary Calibration = 0\n' > "$work/set-key.txt"
run set-key 1 --simulate script "$work/set-key.txt"
expect set-key err "Primary Calibration was refused \(outside 0.5 to 2\)"

# Exports never replace the program's own files, nor other files unless --force says so; an
# earlier export is replaced. The project of the sweep case above is the victim.
cp "$work/sweep/p.laz" "$work/victim.laz"
cp "$work/sweep/p.laz" "$work/victim.kept"
cp "$work/sweep/p.laz" "$work/project-copy.txt"
for option in --export --clio; do
    run "export-over-project$option" 2 --simulate sweep "$option" "$work/victim.laz"
    expect "export-over-project$option" err "An export is never written to"
    expect_same "export-over-project$option" "$work/victim.laz" "$work/victim.kept"
    run "export-over-copy$option" 2 --simulate sweep "$option" "$work/project-copy.txt"
    expect "export-over-copy$option" err "exists and is not an impedance data export"
    expect_same "export-over-copy$option" "$work/project-copy.txt" "$work/victim.kept"
done
run export-forced 0 --simulate --force sweep --export "$work/project-copy.txt"
grep -q "^Freq" "$work/project-copy.txt" || { echo "FAILED export-forced: not replaced"; failures=$((failures + 1)); }
run export-again 0 --simulate sweep --export "$work/project-copy.txt"
# (Without a Symmetry test its export is refused for that first.)
for line in "export $work/victim.laz" "clio $work/victim.laz" "export-symmetry $work/victim.laz"; do
    printf '%s\n' "$line" > "$work/export.kivo"
    run "script-${line%% *}" 1 --simulate script "$work/export.kivo"
    expect "script-${line%% *}" err "line 1: (An export is never written to|There is no Symmetry test)"
    expect_same "script-${line%% *}" "$work/victim.laz" "$work/victim.kept"
done
printf 'export-symmetry %s\n' "$work/symmetry.txt" > "$work/symmetry.kivo"
run export-symmetry-no-test 1 --simulate script "$work/symmetry.kivo"
expect export-symmetry-no-test err "There is no Symmetry test to export"
[ -e "$work/symmetry.txt" ] && { echo "FAILED export-symmetry-no-test: a report was written"; failures=$((failures + 1)); }

# Saving through a link writes the file it points to, and the link stays.
mkdir -p "$work/store"
cp "$work/sweep/p.laz" "$work/store/real.laz"
ln -s store/real.laz "$work/link.laz"
printf 'save-project %s\n' "$work/link.laz" > "$work/link.kivo"
run save-through-link 0 --simulate script "$work/link.kivo"
[ -L "$work/link.laz" ] || { echo "FAILED save-through-link: the link was replaced"; failures=$((failures + 1)); }
cmp -s "$work/store/real.laz" "$work/victim.kept" && { echo "FAILED save-through-link: the store's file is as it was"; failures=$((failures + 1)); }
printf '[User Registration]\nName=Ada\n' > "$work/store/real.ini"
ln -s store/real.ini "$work/link.ini"
(cd "$work" && "$cli" --settings "$work/link.ini" --simulate info > /dev/null 2>&1)
[ -L "$work/link.ini" ] && grep -q "^\[Scope Setup\]" "$work/store/real.ini" || { echo "FAILED settings-through-link"; failures=$((failures + 1)); }

# A European CSV is no settings file: refused and left as it was.
printf 'Freq;Ohm;Deg\n10,000;+7,1179;+25,2241\n20,000;+7,2066;+25,5530\n' > "$work/measure.csv"
settings_refused settings-csv "$work/measure.csv" 'line 1, "Freq;Ohm;Deg"'

run command-without-number 2 --simulate command
expect command-without-number err "command takes one or more command numbers"

# Inputs that never end or block are refused at once (timeout only guards against a hang).
mkfifo "$work/pipe.kivo" "$work/pipe.zma"
run script-device 2 script /dev/zero
expect script-device err "is a device, not a file"
run script-pipe 2 script "$work/pipe.kivo"
expect script-pipe err "is a named pipe, not a file"
run import-device 1 import /dev/zero
expect import-device err "is a device, not a file"
run import-pipe 1 import "$work/pipe.zma"
expect import-pipe err "is a named pipe, not a file"
head -c 1000000 /dev/urandom > "$work/random.kivo"
run script-random 1 --simulate script "$work/random.kivo"
expect script-random err "^kivo-la-cli: line [0-9]+: The line (holds the byte|is longer)"
stdin_script() {
    local name=$1 expected=$2 pattern=$3
    shift 3
    "$@" | timeout 60 "$cli" --settings "$work/stdin.ini" --simulate script - > /dev/null 2> "$work/$name.err"
    local status=${PIPESTATUS[1]}
    [ "$status" -eq "$expected" ] || { echo "FAILED $name: exit status $status, expected $expected"; failures=$((failures + 1)); }
    grep -Eq -- "$pattern" "$work/$name.err" || { echo "FAILED $name: no /$pattern/"; failures=$((failures + 1)); }
}
stdin_script script-stdin-zero 1 "line 1: The line holds the byte 0x00" cat /dev/zero
stdin_script script-endless-line 1 "line 1: The line is longer than 8192 characters" \
    sh -c "yes x | tr -d '\n'"
stdin_script script-stdin-random 1 "line [0-9]+: The line" cat /dev/urandom

# A misbehaving bench is named and nothing is written; the sweep's checks are in its JSON.
run swapped-jig 1 --simulate "$presets/jig-swapped-inputs.json" sweep --free-air \
    --project "$work/swapped.laz"
expect swapped-jig err "input channels are swapped"
[ ! -e "$work/swapped.laz" ] || { echo "FAILED swapped-jig: the project was written"; failures=$((failures + 1)); }
run hum-jig 0 --simulate "$presets/jig-mains-hum.json" sweep --json
expect hum-jig out '"warnings": \['
expect hum-jig out 'Mains hum at 50 Hz, only'
expect hum-jig out '"snrDb": [0-9]'
# A USB headset named like the codec is refused by its probe before anything is measured.
run usb-headset 1 --simulate "$presets/usb-headset.json" sweep
expect usb-headset err '"USB Audio Device" is not used as the jig'
expect usb-headset err "NOT FOUND"
# The self-test, the simulated jig connecting each step's leads itself.
run selftest 0 --simulate "$presets/woofer-6.5.json" selftest --json
expect selftest out '"passed": true'
expect selftest out '"name": "Largest clean level"'
expect selftest kivo-la.ini "^Jig Self Test Result=PASS"
run selftest-swapped 3 --simulate "$presets/jig-swapped-inputs.json" selftest
expect selftest-swapped out "^Channel order +FAIL"

if [ "$failures" -ne 0 ]; then
    echo "$failures command-line checks failed"
    exit 1
fi
echo "every command-line check passed"
