#!/usr/bin/env bash
# Installs the Debian packages Orvana needs to build, run and test. Idempotent and quiet when all is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-qpa-plugins libqt6svg6 libgl-dev libx11-dev
  libsodium-dev libssl-dev minisign libbenchmark-dev libgtest-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool imagemagick poppler-utils trayer metacity icewm kwin-x11 weston qt6-wayland libxcb1-dev
  openbox x11-utils xsel dbus at-spi2-core pulseaudio pulseaudio-utils python3-pyatspi gir1.2-atspi-2.0
  libsm-dev libcups2-dev cups-daemon cups-client cups-core-drivers
  clang libclang-rt-14-dev clang-format
  desktop-file-utils appstream dpkg-dev curl file lintian man-db
  ccache makeself python3 locales strace
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The print tests also run the program in a German session, whose locale must be there.
has_german_locale() { locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; }
[ ${#missing[@]} -eq 0 ] && has_german_locale && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}) and no sudo to install them." >&2; exit 1; }
  sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt (an unattended upgrade, a software centre) may hold the lock for a while: wait for it up to
  # five minutes rather than fail at once.
  apt_get=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300)
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
fi
has_german_locale || "${sudo[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
