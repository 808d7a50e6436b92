#!/usr/bin/env bash
# Builds KIVO LA with warnings as errors and runs every test suite: the unit and GUI tests,
# the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the format
# check. KIVO_QUICK=1 skips the sanitizer builds.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
kivo_install_packages

echo "== Format check"
mapfile -t sources < <(cd "$KIVO_ROOT" && git ls-files -co --exclude-standard -- \
    'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' 'tests/*.cpp' 'tests/*.h' \
    'bench/*.cpp' 'fuzz/*.cpp')
(cd "$KIVO_ROOT" && clang-format --dry-run --Werror "${sources[@]}")

echo "== Build"
kivo_build

echo "== Tests"
(cd "$KIVO_BUILD" && ctest --output-on-failure --timeout 600)

if [ "${KIVO_QUICK:-0}" != "1" ]; then
    echo "== Core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    asan="$KIVO_ROOT/build-asan"
    if [ ! -f "$asan/build.ninja" ]; then
        cmake -S "$KIVO_ROOT" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIVO_WERROR=ON \
            -DKIVO_BUILD_GUI=OFF -DKIVO_SANITIZE="address;undefined"
    fi
    cmake --build "$asan" --parallel "$(nproc)"
    (cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure --timeout 900 -L core)
fi
echo "== All tests passed"
