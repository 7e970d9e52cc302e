#!/usr/bin/env bash
# Builds the project, starts a private MariaDB server for benchmarks per
# register size, fills each with a register of that many services (kept
# between runs when the size and layout match) and prints every figure beside
# its baselines, then the sizes side by side.
#   bench/run.sh [sizes] [rounds] [only]
#   sizes: comma-separated, default 10000,100000,1000000; only: "elenco"
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
SIZES=${1:-10000,100000,1000000}
ROUNDS=${2:-100}
ONLY=${3:-}

install_missing
BUILD=${BUILD_DIR:-$ROOT/build}
build_project "$BUILD" >/dev/null

BASEDIR=${QUADRILLO_BENCH_DIR:-/tmp/quadrillo-bench-db}
BASEPORT=${QUADRILLO_BENCH_PORT:-33071}
RESULTS=$(mktemp -d)
trap 'rm -rf "$RESULTS"' EXIT
echo "Machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at the start"

i=0
IFS=, read -ra SIZE_LIST <<<"$SIZES"
for SERVICES in "${SIZE_LIST[@]}"; do
    DBDIR=$BASEDIR-$SERVICES
    PORT=$((BASEPORT + i))
    i=$((i + 1))
    "$ROOT/scripts/privatedb.sh" start "$DBDIR" "$PORT"
    if [ ! -f "$DBDIR/bench.pass" ]; then
        (umask 077; random_password > "$DBDIR/bench.pass")
        "$ROOT/scripts/privatedb.sh" sql "$DBDIR" <<SQL
CREATE USER 'bench'@'127.0.0.1' IDENTIFIED BY '$(cat "$DBDIR/bench.pass")';
GRANT ALL PRIVILEGES ON *.* TO 'bench'@'127.0.0.1';
SQL
    fi
    export QUADRILLO_DB_PASSWORD=$(cat "$DBDIR/bench.pass")

    # A register made with an older layout (no live-list counters, no totals
    # index) is made again.
    HAVE=$("$ROOT/scripts/privatedb.sh" sql "$DBDIR" -N -e "SELECT COUNT(*) FROM quadrillo_5.servizi WHERE EXISTS
        (SELECT 1 FROM information_schema.tables WHERE table_schema = 'quadrillo_5' AND table_name = 'change_counter')
        AND EXISTS (SELECT 1 FROM information_schema.statistics WHERE table_schema = 'quadrillo_5'
                    AND index_name = 'idx_servizi_totals')" 2>/dev/null || echo 0)
    if [ "$HAVE" != "$SERVICES" ]; then
        echo "Generating a register of $SERVICES services..."
        "$BUILD/bin/quadrillo-bench-generate" --host 127.0.0.1 --port "$PORT" --user bench \
            --services "$SERVICES" --schema "$ROOT/data/schema"
    fi
    echo
    echo "=== $SERVICES services (server $DBDIR, port $PORT) ==="
    ARGS=(--host 127.0.0.1 --port "$PORT" --user bench --rounds "$ROUNDS" --table "$RESULTS/$SERVICES.tsv")
    [ -n "$ONLY" ] && ARGS+=(--only "$ONLY")
    QT_QPA_PLATFORM=offscreen "$BUILD/bin/quadrillo-bench" "${ARGS[@]}" \
        2> >(grep -v -e propagateSizeHints -e QStandardPaths >&2)
done

# The live lists on the largest register: two desks, and 50 pollers against 50 idle connections.
if [ -z "$ONLY" ]; then
    echo
    echo "=== live updates, ${SIZE_LIST[-1]} services ==="
    "$BUILD/bin/quadrillo-bench-live" --host 127.0.0.1 --port "$PORT" --user bench --changes "$ROUNDS"
fi

echo
echo "=== side by side: program / baseline (ratio; C floor ratio), by register size ==="
python3 - "$RESULTS" "${SIZE_LIST[@]}" <<'PY'
import sys, os
folder, sizes = sys.argv[1], sys.argv[2:]
rows, order = {}, []
for size in sizes:
    path = os.path.join(folder, size + ".tsv")
    if not os.path.exists(path):
        continue
    for line in open(path, encoding="utf-8"):
        name, program, raw, ratio, floor, fratio, unit, target, verdict = line.rstrip("\n").split("\t")
        if name not in rows:
            rows[name] = {}
            order.append((name, target))
        cell = f"{program}/{raw} {unit} ({ratio}" + (f"; C {fratio}" if fratio != "-" else "") + ")"
        rows[name][size] = cell
width = 48
print(f"{'Figure':<{width}}" + "".join(f"{s + ' services':>34}" for s in sizes) + "   target")
for name, target in order:
    print(f"{name[:width]:<{width}}" + "".join(f"{rows[name].get(s, '-'):>34}" for s in sizes) + f"   {target}")
PY
echo "Load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "The benchmark servers keep running in $BASEDIR-<size>; stop each with: scripts/privatedb.sh stop $BASEDIR-<size>"
