#!/usr/bin/env bash
# Installs the browser test's npm packages (from the committed lock file) into FOLDER, once per
# change of the lock file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
folder="$1"
mkdir -p "$folder"
cp "$here/checkin.test.mjs" "$folder/"
if [ -d "$folder/node_modules" ] && cmp -s "$here/package-lock.json" "$folder/package-lock.json"; then
    exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$folder/"
cd "$folder"
npm ci --no-audit --no-fund --ignore-scripts
