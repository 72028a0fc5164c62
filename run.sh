#!/usr/bin/env bash
# Install what is missing, build, and start the program from its program folder.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing
build
exec ./build/bin/belmor-lottery "$@"
