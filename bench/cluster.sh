#!/usr/bin/env bash
# Builds the project, starts a three-node Galera cluster on 127.0.0.1
# (scripts/galera.sh, in /tmp/quadrillo-bench-galera or QUADRILLO_BENCH_GALERA_DIR),
# makes quadrillo_5 afresh on it and runs the cluster figures:
# quadrillo-bench-cluster (saves per second on one node and on three,
# conflicts retried, messages shown, live updates across nodes, failover) and
# quadrillo-bench-live with its observing desk on another node than the writer.
#   bench/cluster.sh [seconds per save run] [live changes]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
SECONDS_PER_RUN=${1:-15}
CHANGES=${2:-50}

install_missing
BUILD=${BUILD_DIR:-$ROOT/build}
build_project "$BUILD" >/dev/null

DIR=${QUADRILLO_BENCH_GALERA_DIR:-/tmp/quadrillo-bench-galera}
GALERA="$ROOT/scripts/galera.sh"
echo "Machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at the start"
"$GALERA" start "$DIR"
if [ ! -f "$DIR/bench.pass" ]; then
    (umask 077; random_password > "$DIR/bench.pass")
    "$GALERA" sql 1 "$DIR" <<SQL
CREATE USER 'bench'@'127.0.0.1' IDENTIFIED BY '$(cat "$DIR/bench.pass")';
GRANT ALL PRIVILEGES ON *.* TO 'bench'@'127.0.0.1';
SQL
fi
export QUADRILLO_DB_PASSWORD=$(cat "$DIR/bench.pass")
HOSTS=$("$GALERA" hosts "$DIR")
IFS=, read -r N1 N2 N3 <<<"$HOSTS"
"$GALERA" sql 1 "$DIR" -e "DROP DATABASE IF EXISTS quadrillo_5"
"$BUILD/bin/quadrillo-createdb" --host 127.0.0.1 --port "${N1##*:}" --user bench \
    --script "$ROOT/data/schema/database.sql" --passwords-file "$DIR/password-sezioni.txt" >/dev/null

echo "=== three-node cluster $HOSTS ==="
"$BUILD/bin/quadrillo-bench-cluster" --hosts "$HOSTS" --user bench --galera-dir "$DIR" \
    --seconds "$SECONDS_PER_RUN" --changes "$CHANGES"
echo
echo "=== live updates, writer on node 1, observing desk on node 2 ==="
"$BUILD/bin/quadrillo-bench-live" --host 127.0.0.1 --port "${N1##*:}" --user bench \
    --observer-host "$N2" --changes "$CHANGES" --desks 0 --boards 0
echo "Load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "The cluster keeps running in $DIR; stop it with: scripts/galera.sh stop $DIR"
