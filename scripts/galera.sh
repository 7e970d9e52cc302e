#!/usr/bin/env bash
# A MariaDB Galera cluster of three nodes on 127.0.0.1, run by the current
# user (root included) in a folder of its own: one data folder, socket and set
# of ports per node. For the tests, the benchmarks and the demo; a real
# cluster runs one node per machine (see the README).
#   galera.sh start DIR [BASEPORT]  creates the nodes when new and starts them all
#                                   (free ports are picked when BASEPORT is not given)
#   galera.sh stop DIR              stops every node (the last one stopped starts the next cluster)
#   galera.sh kill N DIR            kills node N at once (SIGKILL), as a power cut would
#   galera.sh restart N DIR         starts node N again: it joins the others and catches up
#   galera.sh isolate N DIR         cuts node N off the others (it answers error 1047 from then on)
#   galera.sh rejoin N DIR          lets an isolated node N talk to the others again
#   galera.sh port N DIR            prints the SQL port of node N
#   galera.sh hosts DIR             prints 127.0.0.1:PORT1,127.0.0.1:PORT2,127.0.0.1:PORT3
#   galera.sh sql N DIR [args...]   runs the client on node N as its administrator (this user)
# Node N's SQL port is DIR/nodeN/port. State transfers go through rsync
# (GALERA_SST=mariabackup for mariadb-backup).
set -euo pipefail

cmd=${1:?start|stop|kill N|restart N|isolate N|rejoin N|port N|hosts|sql N}
case "$cmd" in
kill|restart|isolate|rejoin|port|sql) node=${2:?node 1-3}; dir=${3:?folder}; shift 3 ;;
*) dir=${2:?folder}; shift 2 ;;
esac
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

find_bin() { for b in "$@"; do command -v "$b" 2>/dev/null && return; [ -x "/usr/sbin/$b" ] && { echo "/usr/sbin/$b"; return; }; done; return 1; }
SERVER=$(find_bin mariadbd mysqld)
CLIENT=$(find_bin mariadb mysql)
PROVIDER=
for p in /usr/lib/galera/libgalera_smm.so /usr/lib/libgalera_smm.so /usr/lib64/galera-4/libgalera_smm.so; do
    [ -f "$p" ] && { PROVIDER=$p; break; }
done
if [ -z "$PROVIDER" ]; then
    echo "galera-4 is not installed (libgalera_smm.so not found)" >&2
    exit 3
fi
# rsync needs no account on the donor; GALERA_SST=mariabackup picks the
# non-blocking transfer (it logs in as this user through the socket).
SST=${GALERA_SST:-rsync}
ME=$(id -un)
# As root the servers run as the system's database account: the state
# transfer's rsync daemon would otherwise drop to "nobody" and find no way
# into the data folders. The client still logs in as root through the socket.
RUNAS=$ME
if [ "$(id -u)" -eq 0 ] && id mysql >/dev/null 2>&1; then
    RUNAS=mysql
fi

if [ "$RUNAS" != "$ME" ]; then
    chmod 755 "$dir"   # the cluster's own folder: the nodes' account enters it
fi
if [ "$RUNAS" != "$ME" ] && ! runuser -u "$RUNAS" -- test -x "$dir" 2>/dev/null; then
    echo "The account $RUNAS that runs the nodes cannot reach $dir: choose a folder all of whose parents it may enter (e.g. under /var/lib or /tmp)" >&2
    exit 4
fi

nodedir() { echo "$dir/node$1"; }
sock() { echo "$(nodedir "$1")/mysqld.sock"; }
ports() { cat "$(nodedir "$1")/ports"; }   # sql galera ist sst
sqlport() { ports "$1" | cut -d' ' -f1; }
gcomm_port() { ports "$1" | cut -d' ' -f2; }
alive() { "$CLIENT" --no-defaults --socket="$(sock "$1")" -u "$ME" -e 'SELECT 1' >/dev/null 2>&1; }
client() { local n=$1; shift; "$CLIENT" --no-defaults --socket="$(sock "$n")" -u "$ME" "$@"; }
# Ready: part of the primary component and synced with it.
ready() {
    [ "$(client "$1" -N -e "SHOW STATUS LIKE 'wsrep_ready'" 2>/dev/null | cut -f2)" = ON ] &&
        [ "$(client "$1" -N -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" 2>/dev/null | cut -f2)" = Synced ]
}

# Ports below the kernel's range for outgoing connections: a node binds its
# ports only when it starts, and a port of that range could meanwhile be taken
# as the source port of some connection (the other nodes' among them).
free_ports() {
    python3 - "$1" <<'PY'
import random, socket, sys
wanted = int(sys.argv[1])
try:
    low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
except (OSError, ValueError, IndexError):
    low = 32768
held, ports = [], []
candidates = list(range(20000, low)) if low > 21000 else []
random.shuffle(candidates)
for port in candidates:
    if len(ports) == wanted:
        break
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        s.close()
        continue
    held.append(s); ports.append(port)
while len(ports) < wanted:
    s = socket.socket(); s.bind(("127.0.0.1", 0)); held.append(s); ports.append(s.getsockname()[1])
print(" ".join(map(str, ports)))
PY
}

create() {
    if [ -f "$dir/node1/ports" ]; then return; fi
    local base=${1:-} all i
    if [ -n "$base" ]; then
        all=$(seq "$base" $((base + 11)) | tr '\n' ' ')
    else
        all=$(free_ports 12)
    fi
    read -r -a p <<<"$all"
    for i in 1 2 3; do
        local d
        d=$(nodedir $i)
        mkdir -p "$d"
        echo "${p[$(((i - 1) * 4))]} ${p[$(((i - 1) * 4 + 1))]} ${p[$(((i - 1) * 4 + 2))]} ${p[$(((i - 1) * 4 + 3))]}" > "$d/ports"
        sqlport $i > "$d/port"
    done
    # The first node is installed and started alone once; the other two start
    # from copies of its stopped state, so joining needs no state transfer.
    local INSTALL
    INSTALL=$(find_bin mariadb-install-db mysql_install_db)
    if [ "$RUNAS" != "$ME" ]; then
        chown -R "$RUNAS": "$dir/node1" "$dir/node2" "$dir/node3"
    fi
    "$INSTALL" --no-defaults --datadir="$dir/node1/data" --user="$RUNAS" \
        --auth-root-authentication-method=socket --skip-test-db >"$dir/node1/install.log" 2>&1
    launch 1 new
    wait_ready 1
    kill "$(cat "$dir/node1/mysqld.pid")"
    wait_gone 1
    for i in 2 3; do
        cp -a "$dir/node1/data" "$dir/node$i/data"
        sed -i 's/^safe_to_bootstrap: 1/safe_to_bootstrap: 0/' "$dir/node$i/data/grastate.dat"
    done
}

launch() {
    local n=$1 bootstrap=${2:-} d read_ports
    d=$(nodedir "$n")
    read -r -a read_ports <<<"$(ports "$n")"
    local members
    members="127.0.0.1:$(gcomm_port 1),127.0.0.1:$(gcomm_port 2),127.0.0.1:$(gcomm_port 3)"
    local address="gcomm://$members"
    [ "$bootstrap" = new ] && address="gcomm://"
    # Short failure detection: on loopback a node that is gone is seen at once.
    local options="gmcast.listen_addr=tcp://127.0.0.1:${read_ports[1]};ist.recv_addr=127.0.0.1:${read_ports[2]}"
    options+=";gcache.size=64M;gcache.recover=yes;evs.keepalive_period=PT0.5S;evs.suspect_timeout=PT2S;evs.inactive_timeout=PT4S"
    options+=";evs.inactive_check_period=PT0.5S;evs.install_timeout=PT3S;pc.wait_prim_timeout=PT10S"
    # The account the state transfer logs in with: the user that runs the
    # server, through its socket (no password).
    "$SERVER" --no-defaults --datadir="$d/data" --socket="$d/mysqld.sock" --port="${read_ports[0]}" \
        --bind-address=127.0.0.1 --user="$RUNAS" --pid-file="$d/mysqld.pid" --log-error="$d/error.log" \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci --skip-name-resolve \
        --innodb-buffer-pool-size=96M --innodb-log-file-size=48M --innodb-flush-log-at-trx-commit=2 \
        --binlog-format=ROW --default-storage-engine=InnoDB --innodb-autoinc-lock-mode=2 \
        --wsrep-on=ON --wsrep-provider="$PROVIDER" --wsrep-cluster-name=quadrillo \
        --wsrep-cluster-address="$address" --wsrep-node-name="node$n" \
        --wsrep-node-address="127.0.0.1:${read_ports[1]}" --wsrep-node-incoming-address="127.0.0.1:${read_ports[0]}" \
        --wsrep-provider-options="$options" --wsrep-sst-method="$SST" --wsrep-sst-auth="$RUNAS:" \
        --wsrep-sst-receive-address="127.0.0.1:${read_ports[3]}" --wsrep-mode=REQUIRED_PRIMARY_KEY \
        --wsrep-slave-threads=4 --log-bin-trust-function-creators=ON >/dev/null 2>&1 &
}

wait_ready() {
    local n=$1
    for _ in $(seq 1 240); do
        if ready "$n"; then return 0; fi
        sleep 0.25
    done
    echo "Galera node $n did not become ready; see $(nodedir "$n")/error.log" >&2
    return 1
}

wait_gone() {
    local pidfile
    pidfile="$(nodedir "$1")/mysqld.pid"
    [ -f "$pidfile" ] || return 0
    local pid
    pid=$(cat "$pidfile")
    for _ in $(seq 1 120); do kill -0 "$pid" 2>/dev/null || { rm -f "$pidfile"; return 0; }; sleep 0.25; done
    return 1
}

# The node that may start a new cluster: the last one that stopped cleanly.
bootstrap_node() {
    local i
    for i in 1 2 3; do
        if grep -q '^safe_to_bootstrap: 1' "$(nodedir $i)/data/grastate.dat" 2>/dev/null; then echo $i; return; fi
    done
    # None stopped cleanly (all killed): the first one's state wins.
    if [ -f "$dir/node1/data/grastate.dat" ]; then
        sed -i 's/^safe_to_bootstrap: 0/safe_to_bootstrap: 1/' "$dir/node1/data/grastate.dat"
    fi
    echo 1
}

case "$cmd" in
start)
    create "${1:-}"
    running=0
    for i in 1 2 3; do alive $i && running=$i; done
    if [ "$running" = 0 ]; then
        # A new primary component from one node alone; the others join it.
        first=$(bootstrap_node)
        launch "$first" new
        wait_ready "$first"
    fi
    for i in 1 2 3; do
        if ! alive $i; then
            launch $i
            wait_ready $i
        fi
    done
    for i in 1 2 3; do wait_ready $i; done
    ;;
stop)
    for i in 3 2 1; do
        pidfile="$(nodedir $i)/mysqld.pid"
        if [ -f "$pidfile" ]; then
            kill "$(cat "$pidfile")" 2>/dev/null || true
            wait_gone $i || true
        fi
    done
    ;;
kill)
    pidfile="$(nodedir "$node")/mysqld.pid"
    if [ -f "$pidfile" ]; then
        kill -9 "$(cat "$pidfile")" 2>/dev/null || true
        wait_gone "$node" || true
    fi
    ;;
restart)
    if ! alive "$node"; then
        launch "$node"
    fi
    wait_ready "$node"
    ;;
isolate)
    client "$node" -e "SET GLOBAL wsrep_provider_options = 'gmcast.isolate=1'"
    for _ in $(seq 1 120); do
        [ "$(client "$node" -N -e "SHOW STATUS LIKE 'wsrep_ready'" 2>/dev/null | cut -f2)" = ON ] || exit 0
        sleep 0.25
    done
    echo "Galera node $node is still part of the cluster" >&2
    exit 1
    ;;
rejoin)
    client "$node" -e "SET GLOBAL wsrep_provider_options = 'gmcast.isolate=0'"
    wait_ready "$node"
    ;;
port)
    sqlport "$node"
    ;;
hosts)
    echo "127.0.0.1:$(sqlport 1),127.0.0.1:$(sqlport 2),127.0.0.1:$(sqlport 3)"
    ;;
sql)
    exec "$CLIENT" --no-defaults --socket="$(sock "$node")" -u "$ME" "$@"
    ;;
*)
    echo "usage: $0 start|stop DIR | kill|restart|isolate|rejoin|port|sql N DIR | hosts DIR" >&2
    exit 2
    ;;
esac
