# Shared by run.sh and test.sh: the Debian packages the project needs, and the build folder.
# Sourced, not run.

KIVO_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-qpa-plugins qt6-svg-dev libgl-dev fonts-liberation fonts-liberation2
    portaudio19-dev libasound2-dev libjack-jackd2-dev jackd2
    nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql
    libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev poppler-utils
    clang clang-format libclang-rt-14-dev python3
    desktop-file-utils dpkg-dev libxml2-utils shared-mime-info
)

KIVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KIVO_BUILD="$KIVO_ROOT/build"

# Installs what is missing when run as root; otherwise prints the one command that would.
kivo_install_packages() {
    local missing=()
    local package
    for package in "${KIVO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds the main build folder; extra arguments are build targets.
kivo_build() {
    if [ ! -f "$KIVO_BUILD/build.ninja" ]; then
        cmake -S "$KIVO_ROOT" -B "$KIVO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DKIVO_WERROR=ON -DKIVO_BUILD_BENCH=ON
    fi
    if [ $# -gt 0 ]; then
        cmake --build "$KIVO_BUILD" --parallel "$(nproc)" --target "$@"
    else
        cmake --build "$KIVO_BUILD" --parallel "$(nproc)"
    fi
}
