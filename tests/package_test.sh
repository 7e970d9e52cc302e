#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder, unpacked into a
# scratch root with dpkg -x, and the unpacked program started offscreen.
#   package_test.sh <build folder>
set -euo pipefail
BUILD=$1
SCRATCH=$(mktemp -d /tmp/quadrillo-package.XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$BUILD"
if ! cpack -G DEB -B "$SCRATCH/out" >"$SCRATCH/cpack.log" 2>&1; then
    cat "$SCRATCH/cpack.log" >&2
    fail "cpack -G DEB"
fi
DEB=$(ls "$SCRATCH"/out/quadrillo_*.deb)
echo "Package: $DEB ($(du -h "$DEB" | cut -f1))"

# Declared dependencies: found by the library scan and named by hand.
DEPENDS=$(dpkg-deb --field "$DEB" Depends)
for dep in libqt6widgets6 libqt6sql6 libcurl libqt6sql6-mysql qt6-qpa-plugins mariadb-client libqt6webenginecore6-bin; do
    grep -q "$dep" <<<"$DEPENDS" || fail "dependency $dep missing from: $DEPENDS"
done

R="$SCRATCH/root"
dpkg -x "$DEB" "$R"
for f in usr/bin/quadrillo usr/bin/transmira \
         usr/lib/quadrillo/libquadrillo_core.so usr/lib/quadrillo/libquadrillo_ui.so \
         usr/lib/quadrillo/quadrillo-createdb usr/lib/quadrillo/scripts/privatedb.sh usr/lib/quadrillo/scripts/demodb.sh \
         usr/share/quadrillo/database.sql usr/share/quadrillo/demo.sql usr/share/quadrillo/demo_turno.sql \
         usr/share/quadrillo/reports/118News.html usr/share/doc/quadrillo/manuale.html \
         usr/share/applications/quadrillo.desktop usr/share/applications/transmira.desktop \
         usr/share/icons/hicolor/scalable/apps/quadrillo-ambulanza.svg; do
    [ -e "$R/$f" ] || fail "$f not in the package"
done
[ -x "$R/usr/lib/quadrillo/scripts/demodb.sh" ] || fail "demodb.sh not executable"
for entry in quadrillo transmira; do
    desktop="$R/usr/share/applications/$entry.desktop"
    grep -q '^Categories=Office;' "$desktop" || fail "$entry.desktop: category"
    grep -q '^Icon=quadrillo-ambulanza$' "$desktop" || fail "$entry.desktop: icon"
    grep -q "^Exec=$entry\$" "$desktop" || fail "$entry.desktop: command"
    if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
done

# The unpacked programs use the package's own libraries, not the build's.
ldd "$R/usr/bin/quadrillo" | grep -q "=> $R/usr/bin/../lib/quadrillo/libquadrillo_ui.so" || fail "run path of quadrillo"
ldd "$R/usr/lib/quadrillo/quadrillo-createdb" | grep -q "=> $R/usr/lib/quadrillo/libquadrillo_core.so" || fail "run path of quadrillo-createdb"

# Started offscreen: no configuration anywhere, then the user's file.
export HOME="$SCRATCH/home" XDG_CONFIG_HOME="$SCRATCH/config" XDG_RUNTIME_DIR="$SCRATCH/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
OUT=$(timeout 60 "$R/usr/bin/quadrillo" --version)
echo "$OUT"
grep -q '^Quadrillo Centralino 5.0$' <<<"$OUT" || fail "version line"
grep -q "nessun file (cercato in $R/usr/bin/servizi.ini, $XDG_CONFIG_HOME/quadrillo/servizi.ini, /etc/quadrillo/servizi.ini)" <<<"$OUT" \
    || [ -f /etc/quadrillo/servizi.ini ] || fail "places looked at"
mkdir -p "$XDG_CONFIG_HOME/quadrillo"
printf '[DATABASE]\nHOSTNAME=127.0.0.1\n' > "$XDG_CONFIG_HOME/quadrillo/servizi.ini"
OUT=$(timeout 60 "$R/usr/bin/quadrillo" --version)
grep -q "^Configurazione: $XDG_CONFIG_HOME/quadrillo/servizi.ini$" <<<"$OUT" || fail "user's file: $OUT"
timeout 60 "$R/usr/bin/transmira" --help >/dev/null || fail "transmira does not start"
echo "PASS"
