#!/usr/bin/env bash
# Install what is missing, build, and run every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing
build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
