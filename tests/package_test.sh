#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder, checked by lintian
# (no error and no warning), unpacked into a scratch root with dpkg -x, and the
# unpacked programs started offscreen.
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
# (The web view's and the charts' libraries come from the scan of the plugins.)
for dep in libqt6widgets6 libqt6sql6 libcurl libqt6sql6-mysql qt6-qpa-plugins mariadb-client libqt6webenginecore6-bin \
           libqt6webenginewidgets6 libqt6charts6; do
    grep -q "$dep" <<<"$DEPENDS" || fail "dependency $dep missing from: $DEPENDS"
done

# lintian, as a Debian maintainer runs it: any error or warning fails.
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$DEB" >"$SCRATCH/lintian.log" 2>&1 || true
    cat "$SCRATCH/lintian.log"
    if grep -Eq '^(E|W): ' "$SCRATCH/lintian.log"; then
        fail "lintian reports errors or warnings"
    fi
    echo "lintian: no error, no warning"
else
    fail "lintian is not installed (scripts/common.sh installs it)"
fi
[ -z "$(dpkg-deb --ctrl-tarfile "$DEB" | tar -t | grep -E 'postinst|postrm')" ] || fail "needless maintainer scripts"

R="$SCRATCH/root"
dpkg -x "$DEB" "$R"
LIBDIR=$(cd "$R/usr/lib" && ls -d */quadrillo | grep -v '^quadrillo$' | head -1)
for f in usr/bin/quadrillo usr/bin/transmira \
         "usr/lib/$LIBDIR/libquadrillo_core.so" "usr/lib/$LIBDIR/libquadrillo_ui.so" \
         "usr/lib/$LIBDIR/libquadrillo_webmap.so" "usr/lib/$LIBDIR/libquadrillo_charts.so" \
         "usr/lib/$LIBDIR/libquadrillo_feeds.so" \
         usr/lib/quadrillo/quadrillo-createdb usr/lib/quadrillo/scripts/privatedb.sh usr/lib/quadrillo/scripts/demodb.sh \
         usr/share/quadrillo/database.sql usr/share/quadrillo/demo.sql usr/share/quadrillo/demo_turno.sql \
         usr/share/quadrillo/reports/118News.html usr/share/doc/quadrillo/manuale.html \
         usr/share/applications/quadrillo.desktop usr/share/applications/transmira.desktop \
         usr/share/icons/hicolor/scalable/apps/quadrillo-ambulanza.svg \
         usr/share/doc/quadrillo/copyright usr/share/doc/quadrillo/changelog.gz \
         usr/share/man/man1/quadrillo.1.gz usr/share/man/man1/transmira.1.gz; do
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
# (ldd's whole answer first: grep -q stops reading at the first match, and
# under pipefail ldd's broken pipe would fail the check.)
LIBS=$(ldd "$R/usr/bin/quadrillo")
grep -q "=> $R/usr/bin/../lib/$LIBDIR/libquadrillo_ui.so" <<<"$LIBS" || fail "run path of quadrillo"
! grep -Eq 'libQt6(WebEngine|Charts|Quick|Qml|Network)' <<<"$LIBS" || fail "quadrillo links the plugins' toolkits"
LIBS=$(ldd "$R/usr/lib/quadrillo/quadrillo-createdb")
grep -q "=> $R/usr/lib/quadrillo/../$LIBDIR/libquadrillo_core.so" <<<"$LIBS" || fail "run path of quadrillo-createdb"
# The plugins, where the program looks for them (bin/../lib/<multiarch>/quadrillo),
# find the package's window library beside them.
for plugin in libquadrillo_webmap.so libquadrillo_charts.so; do
    LIBS=$(ldd "$R/usr/lib/$LIBDIR/$plugin")
    grep -q "=> $R/usr/lib/$LIBDIR/libquadrillo_ui.so" <<<"$LIBS" || fail "run path of $plugin"
    ! grep -q 'not found' <<<"$LIBS" || fail "$plugin: $LIBS"
done
LIBS=$(ldd "$R/usr/lib/$LIBDIR/libquadrillo_feeds.so")
grep -q "=> $R/usr/lib/$LIBDIR/libquadrillo_core.so" <<<"$LIBS" || fail "run path of libquadrillo_feeds.so"
! grep -q 'not found' <<<"$LIBS" || fail "libquadrillo_feeds.so: $LIBS"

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
# --help lists every option, as the manual pages do; no display is needed.
HELP=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$R/usr/bin/quadrillo" --help) || fail "quadrillo --help"
MAN=$(zcat "$R/usr/share/man/man1/quadrillo.1.gz")
for option in --help --version --prompt-log --quit-when-ready --demo-server --board --board-allow-writing; do
    grep -q -- "$option" <<<"$HELP" || fail "quadrillo --help does not list $option"
    grep -qF -- "${option//-/\\-}" <<<"$MAN" || fail "quadrillo(1) does not describe $option"
done
HELP=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$R/usr/bin/transmira" --help) || fail "transmira --help"
MAN=$(zcat "$R/usr/share/man/man1/transmira.1.gz")
for option in --help --version --host --port --user; do
    grep -q -- "$option" <<<"$HELP" || fail "transmira --help does not list $option"
    grep -qF -- "${option//-/\\-}" <<<"$MAN" || fail "transmira(1) does not describe $option"
done
[ "$(timeout 60 "$R/usr/bin/transmira" --version)" = "Transmira 5.0" ] || fail "transmira --version"
# The demo server's commands answer without one (there is none here).
OUT=$(XDG_DATA_HOME="$SCRATCH/data" timeout 60 "$R/usr/bin/quadrillo" --demo-server stop) || fail "--demo-server stop"
grep -q "Nessun server del database dimostrativo" <<<"$OUT" || fail "--demo-server stop: $OUT"
echo "PASS"
