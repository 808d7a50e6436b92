#!/usr/bin/env bash
# Builds KIVO LA and starts it. Arguments are passed to the program (for example --simulate).
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
kivo_install_packages
kivo_build kivo-la
exec "$KIVO_BUILD/bin/kivo-la" "$@"
