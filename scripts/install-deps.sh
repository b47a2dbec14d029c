#!/bin/sh
# Installs the Debian packages the build and the tests need, only those absent.
# Works as root without a terminal (CI) and through sudo for other users.
set -eu

PACKAGES="qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools ccache
qt6-image-formats-plugins qt6-l10n-tools libgl1-mesa-dev cmake ninja-build g++ socat
xvfb xauth python3-pymodbus python3-serial python3-serial-asyncio mbpoll libmodbus-dev
libxlsxwriter-dev libgif-dev xdg-utils poppler-utils unrtf python3-openpyxl
libsodium-dev qtkeychain-qt6-dev openssl pkg-config libwmf-bin fonts-urw-base35
desktop-file-utils dpkg-dev clang-format clang-tidy"

missing=""
for p in $PACKAGES; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
