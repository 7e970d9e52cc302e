#!/usr/bin/env bash
# Installs what is missing, builds and starts Quadrillo. When no servizi.ini lies
# beside the program, it starts a private MariaDB server in the user's data
# folder, creates quadrillo_5 with a small demo register and writes servizi.ini.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ROOT/scripts/common.sh"

# --with-sms: SMS handling on, with the SMS daemon (scripts/smsd.sh) beside the
# program on the private server; it stops when the program ends.
WITH_SMS=0
if [ "${1:-}" = "--with-sms" ]; then
    WITH_SMS=1
    shift
fi
# --cluster: the demo on a three-node Galera cluster of this user on 127.0.0.1
# (scripts/galera.sh, in the data folder's galera/), with two desks on
# different nodes; the cluster is left running.
CLUSTER=0
if [ "${1:-}" = "--cluster" ]; then
    CLUSTER=1
    shift
fi

install_missing
BUILD=${BUILD_DIR:-$ROOT/build}
build_project "$BUILD"
BIN="$BUILD/bin"

DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}/quadrillo
DBDIR="$DATA_HOME/mariadb"
PORT=${QUADRILLO_DB_PORT:-33061}
DEMO_PORT=${QUADRILLO_DEMO_PORT:-8118}

# The [FEED] and [OPTIONS] lines every demo desk's servizi.ini starts with
# (the association's name as the argument); each desk adds its SMS lines.
demo_feeds_and_options() {
    cat <<INI
[FEED]
FEEDRSS=True
OSPEDALI=http://127.0.0.1:$DEMO_PORT/rss/118Ospedali.xml
TRAFFICO=http://127.0.0.1:$DEMO_PORT/rss/118Traffico.xml
NEWS=http://127.0.0.1:$DEMO_PORT/rss/118News.xml

[OPTIONS]
AUTOCOMPLETE=True
MOTIVI=SQL
OSPEDALI=SQL
COMUNI=SQL
TRASPORTATI=SQL
NOME ASSOCIAZIONE=$1
SIGLA ASSOCIAZIONE=CD
INI
}

# The demo's feeds and stand-in map page, on 127.0.0.1 only; left running.
if ! python3 -c "import socket,sys; s=socket.socket(); sys.exit(s.connect_ex(('127.0.0.1', $DEMO_PORT)) != 0)"; then
    mkdir -p "$DATA_HOME"
    setsid nohup python3 "$ROOT/scripts/demoserver.py" "$DEMO_PORT" >/dev/null 2>&1 < /dev/null &
fi

if [ "$CLUSTER" = 1 ]; then
    # Each desk is a copy of the program in a folder of its own, beside its
    # servizi.ini, with its own runtime folder (one running copy per folder).
    # As root the nodes run as the system's database account, which cannot
    # enter root's private folders: their data lies in /var/lib/quadrillo.
    if [ "$(id -u)" -eq 0 ] && [ -z "${QUADRILLO_CLUSTER_DIR:-}" ]; then
        export QUADRILLO_CLUSTER_DIR=/var/lib/quadrillo/galera-demo
        install -d -m 755 /var/lib/quadrillo "$QUADRILLO_CLUSTER_DIR"
    fi
    CLUSTER_DIR=${QUADRILLO_CLUSTER_DIR:-$DATA_HOME/galera}
    DBLINES=$(DEMO_CLUSTER=1 "$ROOT/scripts/demodb.sh" "$DATA_HOME" 0 "$BIN/quadrillo-createdb" "$ROOT/data/schema")
    HOSTS=$(echo "$DBLINES" | sed -n 's/^HOSTNAME=//p')
    IFS=, read -r N1 N2 N3 <<<"$HOSTS"
    PIDS=()
    for desk in 1 2; do
        DESK="$DATA_HOME/cluster-desk$desk"
        install -d -m 700 "$DESK" "$DESK/run"
        cp "$BIN/quadrillo" "$DESK/"
        # The first desk starts on node 1, the second on node 2.
        [ "$desk" = 1 ] && ORDER="$N1,$N2,$N3" || ORDER="$N2,$N3,$N1"
        (umask 077; cat > "$DESK/servizi.ini" <<INI
[DATABASE]
$(echo "$DBLINES" | grep -v '^HOSTNAME=')
HOSTNAME=$ORDER

$(demo_feeds_and_options "Croce Demo (postazione $desk)")
SMSD=False
INI
)
        if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
        XDG_RUNTIME_DIR="$DESK/run" "$DESK/quadrillo" "$@" &
        PIDS+=($!)
    done
    echo "Cluster: nodi $HOSTS; postazione 1 sul nodo 1, postazione 2 sul nodo 2."
    echo "Spegnere un nodo: scripts/galera.sh kill 1 $CLUSTER_DIR (riavvio: restart 1; fermare tutto: stop)"
    status=0
    for pid in "${PIDS[@]}"; do wait "$pid" || status=$?; done
    exit $status
fi

if [ -d "$DBDIR/data" ]; then
    # The private server of an earlier run: start it again if it stopped.
    "$ROOT/scripts/privatedb.sh" start "$DBDIR" "$(cat "$DBDIR/port" 2>/dev/null || echo "$PORT")"
fi

if [ ! -f "$BIN/servizi.ini" ]; then
    DBLINES=$("$ROOT/scripts/demodb.sh" "$DATA_HOME" "$PORT" "$BIN/quadrillo-createdb" "$ROOT/data/schema")
    umask 077
    cat > "$BIN/servizi.ini" <<INI
[DATABASE]
$DBLINES

$(demo_feeds_and_options "Croce Demo")
SMSD=True
NUMEROSMS=+390000000000

[MAPPE]
BASE_COMUNE=TRADATE
BASE_INDIRIZZO=VIA GARIBALDI 1
BASE_PROVINCIA=VARESE
MAPPA_URL=http://127.0.0.1:$DEMO_PORT/maps?f=q

[DEBUG]
USECLIENT=False

[PRIVATE SERVER]
FOLDER=$DBDIR
INI
    chmod 600 "$BIN/servizi.ini"
    echo "Configurazione scritta in $BIN/servizi.ini"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nessun display grafico: imposta DISPLAY o QT_QPA_PLATFORM (per esempio offscreen)." >&2
fi
# The street window's web engine refuses to start as root inside its sandbox.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ "$WITH_SMS" = 1 ]; then
    if [ ! -d "$DBDIR/data" ]; then
        echo "--with-sms works with the private demo server only; see README (SMS daemon)." >&2
        exit 2
    fi
    umask 077
    printf '[client]\nsocket=%s\nuser=%s\n' "$DBDIR/mysqld.sock" "$(id -un)" > "$DATA_HOME/smsd-admin.cnf"
    # SMS handling on, with the association's number of the demo.
    sed -i -e 's/^SMSD=.*/SMSD=True/' -e 's/^NUMEROSMS=$/NUMEROSMS=+390000000000/' "$BIN/servizi.ini"
    SMSD_ADMIN_CNF="$DATA_HOME/smsd-admin.cnf" SMSD_DB_HOST=127.0.0.1 \
        SMSD_DB_PORT="$(cat "$DBDIR/port" 2>/dev/null || echo "$PORT")" \
        "$ROOT/scripts/smsd.sh" start "$DATA_HOME/smsd"
    echo "Demone SMS avviato: messaggi in arrivo in $DATA_HOME/smsd/inbox, registro degli invii in $DATA_HOME/smsd/smsd.log"
    status=0
    "$BIN/quadrillo" "$@" || status=$?
    "$ROOT/scripts/smsd.sh" stop "$DATA_HOME/smsd"
    exit $status
fi
exec "$BIN/quadrillo" "$@"
