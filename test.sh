#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway MariaDB server on its own
# socket and port, runs every test through CTest and stops the server.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ROOT/scripts/common.sh"

install_missing
BUILD=${BUILD_DIR:-$ROOT/build}
build_project "$BUILD"

DBDIR=$(mktemp -d /tmp/quadrillo-test-db.XXXXXX)
PORT=${QUADRILLO_TEST_PORT:-$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')}
cleanup() { "$ROOT/scripts/privatedb.sh" stop "$DBDIR" || true; rm -rf "$DBDIR"; }
trap cleanup EXIT

"$ROOT/scripts/privatedb.sh" start "$DBDIR" "$PORT"
PASS=$(random_password)
# Statements that carry a password go on the client's standard input, never
# on its command line (which every local user can read in the process list).
# The tests play the server's administrator too (global modes, killed
# sessions, fresh databases), hence every right.
"$ROOT/scripts/privatedb.sh" sql "$DBDIR" <<SQL
CREATE USER 'quadrillo_test'@'127.0.0.1' IDENTIFIED BY '$PASS';
GRANT ALL PRIVILEGES ON *.* TO 'quadrillo_test'@'127.0.0.1' WITH GRANT OPTION;
SQL

export QUADRILLO_TEST_DB_HOST=127.0.0.1 QUADRILLO_TEST_DB_PORT=$PORT
export QUADRILLO_TEST_DB_USER=quadrillo_test QUADRILLO_TEST_DB_PASSWORD=$PASS
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure "$@"
