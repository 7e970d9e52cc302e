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
# A runtime folder of this run's own: the program allows one copy per user
# through a socket there, and runs of the suite side by side (or a desk of
# the same user) would otherwise answer each other's copies.
export XDG_RUNTIME_DIR="$DBDIR/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$BUILD"

# The cluster tests (test_data_cluster) run on a three-node Galera cluster of
# their own, started only when they are among the tests asked for.
if ctest -N "$@" | grep 'test_data_cluster' >/dev/null; then
    GALERA_DIR=$(mktemp -d /tmp/quadrillo-test-galera.XXXXXX)
    cleanup() {
        "$ROOT/scripts/galera.sh" stop "$GALERA_DIR" || true
        rm -rf "$GALERA_DIR"
        "$ROOT/scripts/privatedb.sh" stop "$DBDIR" || true
        rm -rf "$DBDIR"
    }
    galera_rc=0
    "$ROOT/scripts/galera.sh" start "$GALERA_DIR" >"$DBDIR/galera-start.log" 2>&1 || galera_rc=$?
    if [ "$galera_rc" = 0 ]; then
        "$ROOT/scripts/galera.sh" sql 1 "$GALERA_DIR" <<SQL
CREATE USER 'quadrillo_test'@'127.0.0.1' IDENTIFIED BY '$PASS';
GRANT ALL PRIVILEGES ON *.* TO 'quadrillo_test'@'127.0.0.1' WITH GRANT OPTION;
SQL
        QUADRILLO_TEST_GALERA_HOSTS=$("$ROOT/scripts/galera.sh" hosts "$GALERA_DIR")
        export QUADRILLO_TEST_GALERA_HOSTS QUADRILLO_TEST_GALERA_DIR=$GALERA_DIR
        export QUADRILLO_TEST_GALERA_SCRIPT=$ROOT/scripts/galera.sh
        echo "Galera cluster for the cluster tests: $QUADRILLO_TEST_GALERA_HOSTS"
    elif [ "$galera_rc" = 3 ]; then
        echo "Cluster tests skipped: galera-4 is not installed on this machine." >&2
    else
        # Installed but not working: the cluster tests fail and say why.
        QUADRILLO_TEST_GALERA_ERROR="the Galera cluster did not start: $(tail -3 "$DBDIR/galera-start.log" | tr '\n' ' ')"
        export QUADRILLO_TEST_GALERA_ERROR
        echo "$QUADRILLO_TEST_GALERA_ERROR" >&2
    fi
fi
ctest --output-on-failure "$@"
