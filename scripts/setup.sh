#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-httpserver-dev qt6-websockets-dev qt6-tools-dev qt6-tools-dev-tools
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    libqt6sql6-sqlite libqt6sql6-psql postgresql qt6-qpa-plugins
    libsimpleini-dev libicu-dev libpugixml-dev libxlsxwriter-dev libsodium-dev libqrencode-dev
    libzip-dev libfreexl-dev
    opencc fonts-noto-cjk xvfb xauth qt6-translations-l10n
    python3 xdotool xclip imagemagick x11-utils chromium nodejs openssl
    libbenchmark-dev libsqlite3-dev
)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

build() {
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$jobs"
}
