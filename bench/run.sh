#!/usr/bin/env bash
# Builds the project, starts a private MariaDB server for benchmarks, fills it
# with a register of N services (default 1,000,000; kept between runs when the
# size matches) and prints every figure beside the raw client's.
#   bench/run.sh [services] [rounds]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
SERVICES=${1:-1000000}
ROUNDS=${2:-100}

install_missing
BUILD=${BUILD_DIR:-$ROOT/build}
build_project "$BUILD" >/dev/null

DBDIR=${QUADRILLO_BENCH_DIR:-/tmp/quadrillo-bench-db}
PORT=${QUADRILLO_BENCH_PORT:-33071}
"$ROOT/scripts/privatedb.sh" start "$DBDIR" "$PORT"
if [ ! -f "$DBDIR/bench.pass" ]; then
    (umask 077; random_password > "$DBDIR/bench.pass")
    "$ROOT/scripts/privatedb.sh" sql "$DBDIR" <<SQL
CREATE USER 'bench'@'127.0.0.1' IDENTIFIED BY '$(cat "$DBDIR/bench.pass")';
GRANT ALL PRIVILEGES ON *.* TO 'bench'@'127.0.0.1';
SQL
fi
export QUADRILLO_DB_PASSWORD=$(cat "$DBDIR/bench.pass")

# A register made before the live-list counters existed is made again.
HAVE=$("$ROOT/scripts/privatedb.sh" sql "$DBDIR" -N -e "SELECT COUNT(*) FROM quadrillo_5.servizi WHERE EXISTS
    (SELECT 1 FROM information_schema.tables WHERE table_schema = 'quadrillo_5' AND table_name = 'change_counter')" \
    2>/dev/null || echo 0)
if [ "$HAVE" != "$SERVICES" ]; then
    echo "Generating a register of $SERVICES services..."
    "$BUILD/bin/quadrillo-bench-generate" --host 127.0.0.1 --port "$PORT" --user bench \
        --services "$SERVICES" --schema "$ROOT/data/schema"
fi
QT_QPA_PLATFORM=offscreen "$BUILD/bin/quadrillo-bench" --host 127.0.0.1 --port "$PORT" --user bench --rounds "$ROUNDS" \
    2> >(grep -v -e propagateSizeHints -e QStandardPaths >&2)
# The live lists: two desks, and 50 pollers against 50 idle connections.
"$BUILD/bin/quadrillo-bench-live" --host 127.0.0.1 --port "$PORT" --user bench --changes "$ROUNDS"
echo "The benchmark server keeps running in $DBDIR; stop it with: scripts/privatedb.sh stop $DBDIR"
