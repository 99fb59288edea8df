#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when some are missing.
set -eu
packages=(cmake g++ make ninja-build qt6-base-dev qt6-charts-dev libqt6opengl6-dev
  libqt6sql6-sqlite libquazip1-qt6-dev qt6-image-formats-plugins libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core mdbtools mdbtools-dev libmdb3 libqt6sql6-psql postgresql libpq-dev openssl
  qt6-svg-dev libqt6svg6 poppler-utils ccache pkg-config libsqlite3-dev libjpeg62-turbo-dev
  qt6-translations-l10n openbox xdotool x11-utils python3 clang libclang-rt-dev lintian appstream
  desktop-file-utils dpkg-dev file man-db chromium python3-websocket clang-format clang-tidy)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Paquets manquants : ${missing[*]}" >&2
  echo "Installez-les en tant que root : apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
