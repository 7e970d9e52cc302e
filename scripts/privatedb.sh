#!/usr/bin/env bash
# A private MariaDB server run by the current user in a folder of its own,
# on its own socket and TCP port (127.0.0.1 only).
#   privatedb.sh start <folder> <port>   starts it (creating it when new); exit code 4
#                                        when the port is taken
#   privatedb.sh stop <folder>           stops it
#   privatedb.sh sql <folder> [args...]  runs the client as the server's administrator (this user)
set -euo pipefail

cmd=${1:?start|stop|sql}
dir=${2:?folder}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
sock="$dir/mysqld.sock"

find_bin() { for b in "$@"; do command -v "$b" 2>/dev/null && return; [ -x "/usr/sbin/$b" ] && { echo "/usr/sbin/$b"; return; }; done; return 1; }
SERVER=$(find_bin mariadbd mysqld)
CLIENT=$(find_bin mariadb mysql)

case "$cmd" in
start)
    port=${3:?port}
    if [ -S "$sock" ] && "$CLIENT" --no-defaults --socket="$sock" -u "$(id -un)" -e 'SELECT 1' >/dev/null 2>&1; then
        exit 0
    fi
    if [ ! -d "$dir/data/mysql" ]; then
        INSTALL=$(find_bin mariadb-install-db mysql_install_db)
        "$INSTALL" --no-defaults --datadir="$dir/data" --user="$(id -un)" \
            --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1
    fi
    # What this start adds to the server's log (it keeps the earlier starts').
    log_from=$(( $(stat -c %s "$dir/error.log" 2>/dev/null || echo 0) + 1 ))
    "$SERVER" --no-defaults --datadir="$dir/data" --socket="$sock" --port="$port" \
        --bind-address=127.0.0.1 --user="$(id -un)" --pid-file="$dir/mysqld.pid" \
        --log-error="$dir/error.log" --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --innodb-buffer-pool-size=256M --skip-name-resolve >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 1 120); do
        if "$CLIENT" --no-defaults --socket="$sock" -u "$(id -un)" -e 'SELECT 1' >/dev/null 2>&1; then
            exit 0
        fi
        if ! kill -0 "$server" 2>/dev/null; then
            # The server gave up; a port taken meanwhile (by a program that
            # started after the caller chose it) is said apart: exit code 4.
            if tail -c +"$log_from" "$dir/error.log" 2>/dev/null | grep -q 'Address already in use'; then
                echo "The database server did not start: port $port is in use; see $dir/error.log" >&2
                exit 4
            fi
            break
        fi
        sleep 0.5
    done
    echo "The database server did not start; see $dir/error.log" >&2
    exit 1
    ;;
stop)
    if [ -f "$dir/mysqld.pid" ]; then
        pid=$(cat "$dir/mysqld.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
    fi
    ;;
sql)
    shift 2
    exec "$CLIENT" --no-defaults --socket="$sock" -u "$(id -un)" "$@"
    ;;
*)
    echo "usage: $0 start|stop|sql <folder> ..." >&2
    exit 2
    ;;
esac
