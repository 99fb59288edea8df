#!/usr/bin/env bash
# The install tree as a user's system gets it: installed into a temporary DESTDIR under /usr, it
# holds the three programs and nothing built for the developers, a menu entry and AppStream
# metadata that the desktop's own validators accept, an icon, a French manual page per program
# that names every option of its --help, and the user guide where the About page looks for it.
# Usage: check_install.sh BUILD_DIR
set -uo pipefail
build=$1
skip=77

missing=()
for tool in desktop-file-validate appstreamcli man file; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Outils absents : ${missing[*]} (scripts/install-deps.sh les installe)"
  [ "${KESTROVA_REQUIRE_FIXTURES:-}" = 1 ] && exit 1
  exit $skip
fi

failures=0
fail() { echo "ÉCHEC : $*"; failures=$((failures + 1)); }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || { echo "cmake --install a échoué"; exit 1; }
usr="$root/usr"
app_id=example.kestrova.kestrova

# Exactly the four programs: no benchmark, test or build tool.
programs=$(cd "$usr/bin" && ls | tr '\n' ' ')
[ "$programs" = "kestrova kestrova-convert kestrova-demo kestrova-publish " ] || fail "programmes installés : $programs"

for f in share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/icons/hicolor/scalable/apps/kestrova.svg share/kestrova/kestrova.doc \
         share/doc/kestrova/copyright share/doc/kestrova/changelog.gz; do
  [ -s "$usr/$f" ] || fail "fichier absent : $f"
done

desktop="$usr/share/applications/$app_id.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate : $out"
[ -z "$out" ] || fail "desktop-file-validate : $out"
grep -q '^Exec=kestrova --choisir-dossier$' "$desktop" || fail "l'entrée de menu ne démarre pas dans le dossier choisi"
grep -q '^MimeType=' "$desktop" && fail "l'entrée de menu déclare un type MIME"

out=$(appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" 2>&1) || fail "appstreamcli : $out"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$usr/share/metainfo/$app_id.metainfo.xml" \
  || fail "les métadonnées AppStream ne nomment pas l'entrée de menu"

file -b "$usr/share/icons/hicolor/scalable/apps/kestrova.svg" | grep -q SVG || fail "l'icône n'est pas un SVG"
head -c 5 "$usr/share/kestrova/kestrova.doc" | grep -q '{\\rtf' || fail "le guide installé n'est pas un document RTF"

# Each manual page formats without a warning and names every option that the program's help gives.
for program in kestrova kestrova-convert kestrova-demo kestrova-publish; do
  page="$usr/share/man/man1/$program.1.gz"
  [ -s "$page" ] || { fail "page de manuel absente : $program"; continue; }
  text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$page" 2>"$root/warnings") || fail "man $program"
  [ -s "$root/warnings" ] && fail "avertissements de man pour $program : $(cat "$root/warnings")"
  grep -q "STATUT DE SORTIE" <<<"$text" || fail "$program : section STATUT DE SORTIE absente"
  case $program in
    kestrova-demo) usage=$("$usr/bin/$program" 2>&1) ;;
    *) usage=$("$usr/bin/$program" --help 2>&1) ;;
  esac
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
    grep -qF -- "$option" <<<"$text" || fail "$program : l'option $option manque à la page de manuel"
  done
done

version=$("$usr/bin/kestrova" --version) || fail "kestrova --version installé"
grep -qx "kestrova [0-9.]*" <<<"$version" || fail "version : $version"

[ $failures -eq 0 ] && echo "Arborescence installée conforme"
exit $((failures > 0))
