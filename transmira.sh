#!/usr/bin/env bash
# Installs what is missing, builds and starts Transmira, the conversion wizard,
# against the private demo server of run.sh (started, or created, in
# ~/.local/share/quadrillo/mariadb). With --sample it first loads the small
# version-4 register of wizard/sample into db_qmt_4 (replacing it). The
# wizard's connection pages come filled with a server user of their own
# (transmira@127.0.0.1, a new random password each time, passed in the
# environment), allowed on db_qmt_4 and quadrillo_5 only.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ROOT/scripts/common.sh"

SAMPLE=false
if [ "${1:-}" = "--sample" ]; then SAMPLE=true; shift; fi

install_missing
BUILD=${BUILD_DIR:-$ROOT/build}
build_project "$BUILD"

DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}/quadrillo
DBDIR="$DATA_HOME/mariadb"
PORT=$(cat "$DBDIR/port" 2>/dev/null || echo "${QUADRILLO_DB_PORT:-33061}")
mkdir -p "$DATA_HOME"
chmod 700 "$DATA_HOME"
"$ROOT/scripts/privatedb.sh" start "$DBDIR" "$PORT"
echo "$PORT" > "$DBDIR/port"
SQL() { "$ROOT/scripts/privatedb.sh" sql "$DBDIR" "$@"; }

if $SAMPLE || [ -z "$(SQL -N -e "SHOW DATABASES LIKE 'db\\_qmt\\_4'")" ]; then
    echo "Loading the version-4 sample register into db_qmt_4"
    { echo "DROP DATABASE IF EXISTS db_qmt_4;"; echo "CREATE DATABASE db_qmt_4;"; echo "USE db_qmt_4;"
      cat "$ROOT/wizard/sample/db_qmt_4_schema.sql" "$ROOT/wizard/sample/db_qmt_4_data.sql"; } | SQL
fi

DBPASS=$(random_password)
SQL -e "
  DROP USER IF EXISTS 'transmira'@'127.0.0.1';
  CREATE USER 'transmira'@'127.0.0.1' IDENTIFIED BY '$DBPASS';
  GRANT ALL PRIVILEGES ON \`db_qmt_4\`.* TO 'transmira'@'127.0.0.1';
  GRANT ALL PRIVILEGES ON \`quadrillo_5\`.* TO 'transmira'@'127.0.0.1';"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nessun display grafico: imposta DISPLAY o QT_QPA_PLATFORM." >&2
fi
QUADRILLO_DB_PASSWORD=$DBPASS exec "$BUILD/bin/transmira" --host 127.0.0.1 --port "$PORT" --user transmira "$@"
