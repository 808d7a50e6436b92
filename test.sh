#!/usr/bin/env bash
# Builds KIVO LA with warnings as errors and runs every test suite: the format check, the unit,
# GUI and end-to-end tests (the results database's on SQLite and on a PostgreSQL server that
# ctest starts and stops, scripts/postgres.sh), the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and each fuzz target for
# 30 seconds. KIVO_QUICK=1 skips the sanitizer builds and the fuzzing.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
kivo_install_packages

echo "== Format check"
mapfile -t sources < <(cd "$KIVO_ROOT" && git ls-files -co --exclude-standard -- \
    'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' 'tests/*.cpp' 'tests/*.h' \
    'bench/*.cpp' 'fuzz/*.cpp')
(cd "$KIVO_ROOT" && clang-format --dry-run --Werror "${sources[@]}")

echo "== Layer check"
python3 "$KIVO_ROOT/scripts/check-layers.py"

echo "== Build"
kivo_build

echo "== Tests"
# The end-to-end tests run through PortAudio's JACK host: a JACK server on its dummy driver and
# the virtual jig, stopped again whatever happens.
source "$KIVO_ROOT/scripts/jack.sh"
# ctest stops its PostgreSQL servers itself; this is for a run interrupted in the middle.
stop_servers() {
    jack_stop_all
    local dir
    for dir in "$KIVO_BUILD/postgres" "$KIVO_ROOT/build-asan/postgres"; do
        [ -d "$dir" ] && "$KIVO_ROOT/scripts/postgres.sh" stop "$dir" || true
    done
}
trap stop_servers EXIT
jack_start_server
jack_start_jig resistor-8r2
(cd "$KIVO_BUILD" && KIVO_JACK_E2E=resistor-8r2 \
    ctest --output-on-failure --no-tests=error --timeout 600)
jack_start_jig woofer-6.5
(cd "$KIVO_BUILD" && KIVO_JACK_E2E=woofer-6.5 \
    ctest --output-on-failure --no-tests=error --timeout 600 -R "JackEndToEndTest.ADriver")

echo "== A bench that misbehaves mid-sweep: the program stalled, the output lead pulled, the inputs crossed"
jack_learn_jig
jack_expect_rejected_sweep jack_stall_program 2.0 "Samples were lost during the sweep"
jack_expect_rejected_sweep jack_pull_output_lead 2.3 "The drive was lost during the sweep|No sweep reached"
jack_expect_rejected_sweep jack_cross_input_leads 1.0 "input channels are swapped|Channel A read up to"

echo "== A jig pulled out mid-sweep"
jack_expect_failed_sweep "$jack_jig_pid" 1.5 10
echo "== The sound server stopped mid-sweep"
jack_start_jig woofer-6.5
jack_expect_failed_sweep "$jack_server_pid" 1.5 15
jack_stop_all

if [ "${KIVO_QUICK:-0}" != "1" ]; then
    echo "== Core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    asan="$KIVO_ROOT/build-asan"
    cmake -S "$KIVO_ROOT" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKIVO_WERROR=ON \
        -DKIVO_BUILD_GUI=OFF -DKIVO_SANITIZE="address;undefined"
    cmake --build "$asan" --parallel "$(nproc)"
    (cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure --no-tests=error --timeout 900 -L "core|threaded")

    echo "== Threaded tests (audio, worker pool, plot) under ThreadSanitizer"
    tsan="$KIVO_ROOT/build-tsan"
    cmake -S "$KIVO_ROOT" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKIVO_WERROR=ON \
        -DKIVO_BUILD_GUI=OFF -DKIVO_BUILD_TOOLS=OFF -DKIVO_SANITIZE=thread
    cmake --build "$tsan" --parallel "$(nproc)" --target threaded_tests plot_threads_tests
    (cd "$tsan" && TSAN_OPTIONS="halt_on_error=1" ctest --output-on-failure --no-tests=error \
        --timeout 900 -L threaded)

    echo "== Fuzz targets, 30 s each"
    "$KIVO_ROOT/scripts/fuzz.sh" 30
fi
echo "== All tests passed"
