#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing: those to build and run, and with --tests those to test.
set -euo pipefail

packages=(
    ccache clang-19 cmake lld-19 ninja-build
    fonts-dejavu-core libqt6svg6 qcoro-qt6-dev qt6-base-dev qt6-qpa-plugins
    qt6-httpserver-dev qt6-websockets-dev
    qt6-webengine-dev
    g++-mingw-w64-x86-64-posix
    libsodium-dev libsqlcipher-dev libssl-dev
    libsecret-1-0 odbc-mariadb qtkeychain-qt6-dev unixodbc-dev
)
test_packages=(
    clang-format-19 clang-tidy-19 git libbenchmark-dev libclang-rt-19-dev libgmock-dev libgtest-dev
    minisign procps
    locales
    dbus-bin dbus-daemon gnome-keyring libfreexl-dev mariadb-client-core mariadb-server-core
    libreoffice-calc-nogui python3 python3-xlrd
    wine wine64
)
if [[ ${1:-} == --tests ]]; then
    packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
