#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would get it: lintian finds no
# error, its dependencies are declared, and the programs unpacked from it into a temporary folder
# run on their own: the version, a demo folder written by the unpacked kestrova-demo and a
# picture of the unpacked kestrova's window on that folder.
# Usage: scripts/check-package.sh [BUILD_DIR]   (make check-package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

rm -f "$build"/kestrova_*.deb
cmake --build "$build" --target package >/dev/null
deb=$(ls "$build"/kestrova_*.deb)
echo "Paquet : $deb"
dpkg-deb -c "$deb"
dpkg-deb -f "$deb" Package Version Section Maintainer Depends Recommends

# Libraries found by dpkg-shlibdeps, and the Qt drivers loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6widgets6 libqt6sql6-sqlite libqt6sql6-psql libpq5 libmdb3; do
  grep -q "\b$package\b" <<<"$depends" || { echo "Dépendance absente : $package" >&2; exit 1; }
done

echo "--- lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
bin="$work/root/usr/bin"
for program in kestrova kestrova-convert kestrova-demo; do
  if ldd "$bin/$program" | grep -q 'not found'; then
    echo "$program : bibliothèque introuvable" >&2
    ldd "$bin/$program" >&2
    exit 1
  fi
  file -b "$bin/$program" | grep -q 'stripped' && ! file -b "$bin/$program" | grep -q 'not stripped' \
    || { echo "$program n'est pas dépouillé de ses symboles" >&2; exit 1; }
done

echo "--- programmes du paquet"
"$bin/kestrova" --version
"$bin/kestrova-convert" --version
"$bin/kestrova-demo" "$work/demo" --servos 12
(cd "$work/demo" && QT_QPA_PLATFORM=offscreen "$bin/kestrova" --screenshot "$work/fenetre.png")
file -b "$work/fenetre.png" | grep -q '^PNG image data' || { echo "Pas d'image de la fenêtre" >&2; exit 1; }
file -b "$work/fenetre.png"
echo "Paquet conforme"
