#!/usr/bin/env bash
# The SMS daemon beside the program: gnokii's smsd with its MySQL module, on
# the tables inbox, multipartinbox and outbox of the program's database, and
# gnokii's "fake" phone driver, so no modem is needed: the daemon "sends" every
# queued outbox row (and writes it to its log), and reads incoming messages
# from a folder (one file per message holding an SMS-DELIVER PDU in hex; the
# file is removed once the message is stored).
#
#   smsd.sh start DIR   writes DIR/config/gnokii/config, gives the daemon its
#                       own database account and starts it
#   smsd.sh stop DIR    stops it
#
# DIR/inbox       folder of incoming messages (move each file in whole: one
#                 the daemon reads empty or cut stops its reading of the
#                 folder until it is restarted)
# DIR/smsd.log    one line per message sent ("Sending to NUMBER successful.")
# DIR/smsd.out    the daemon's own output
#
# Environment:
#   SMSD_ADMIN_CNF   client option file ([client] user, password, host/port or
#                    socket) of an account that may create accounts and grant;
#                    required by start. It is read by the client only.
#   SMSD_DB_HOST     server host (127.0.0.1); "localhost" means the socket
#   SMSD_DB_PORT     TCP port (3306)          SMSD_DB_SOCKET   socket (with localhost)
#   SMSD_DB_NAME     database (quadrillo_5)   SMSD_DB_USER     the daemon's account (quadrillo_smsd)
#   SMSD_INTERVAL    seconds between two looks at the phone (1)
set -euo pipefail

cmd=${1:?start|stop}
dir=${2:?folder}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

host=${SMSD_DB_HOST:-127.0.0.1}
port=${SMSD_DB_PORT:-3306}
db=${SMSD_DB_NAME:-quadrillo_5}
user=${SMSD_DB_USER:-quadrillo_smsd}
interval=${SMSD_INTERVAL:-1}
for name in "$db" "$user"; do
    [[ $name =~ ^[A-Za-z0-9_]+$ ]] || { echo "smsd.sh: invalid name '$name'" >&2; exit 2; }
done
[[ $host =~ ^[A-Za-z0-9_.:-]+$ ]] || { echo "smsd.sh: invalid host '$host'" >&2; exit 2; }
[[ $interval =~ ^[0-9]+$ ]] || { echo "smsd.sh: invalid interval '$interval'" >&2; exit 2; }

find_bin() { for b in "$@"; do command -v "$b" 2>/dev/null && return; [ -x "/usr/sbin/$b" ] && { echo "/usr/sbin/$b"; return; }; done; return 1; }

stop_daemon() {
    if [ -f "$dir/smsd.pid" ]; then
        pid=$(cat "$dir/smsd.pid")
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            kill -9 "$pid" 2>/dev/null || true
        fi
        rm -f "$dir/smsd.pid"
    fi
}

case "$cmd" in
start)
    SMSD=$(find_bin smsd) || { echo "smsd.sh: smsd not installed (Debian package gnokii-smsd-mysql)" >&2; exit 1; }
    CLIENT=$(find_bin mariadb mysql)
    : "${SMSD_ADMIN_CNF:?SMSD_ADMIN_CNF must name a client option file of an administrator account}"
    stop_daemon
    mkdir -p "$dir/config/gnokii" "$dir/inbox"
    chmod 700 "$dir"
    cat >"$dir/config/gnokii/config" <<CONF
[global]
model = fake
port = /dev/null
connection = serial
use_locking = no

[fake_driver]
sms_inbox = $dir/inbox

[logging]
debug = off
xdebug = off
CONF
    # A fresh password at each start; it reaches the daemon only through its
    # environment (MYSQL_PWD), never a command line or a file.
    password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
    account="'$user'@'$host'"
    # A database created by an older script: outbox must take the daemon's
    # "processed_date=NULL" (see data/schema/database.sql).
    nullable=$("$CLIENT" --defaults-extra-file="$SMSD_ADMIN_CNF" -N --batch -e \
        "SELECT IS_NULLABLE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='$db' AND TABLE_NAME='outbox' AND COLUMN_NAME='processed_date'")
    if [ "$nullable" = "NO" ]; then
        "$CLIENT" --defaults-extra-file="$SMSD_ADMIN_CNF" --batch "$db" <<'SQL'
ALTER TABLE outbox MODIFY processed_date DATETIME NULL DEFAULT NULL;
ALTER TABLE trash MODIFY processed_date DATETIME NULL DEFAULT NULL;
UPDATE outbox SET processed_date = NULL WHERE processed = 0;
DROP TRIGGER IF EXISTS outbox_processed_date;
DELIMITER //
CREATE TRIGGER outbox_processed_date BEFORE UPDATE ON outbox
FOR EACH ROW
BEGIN
  IF NEW.processed <> 0 AND OLD.processed = 0 AND NEW.processed_date IS NULL THEN
    SET NEW.processed_date = NOW();
  END IF;
END//
DELIMITER ;
SQL
    fi
    "$CLIENT" --defaults-extra-file="$SMSD_ADMIN_CNF" --batch <<SQL
CREATE USER IF NOT EXISTS $account IDENTIFIED BY '$password';
ALTER USER $account IDENTIFIED BY '$password';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM $account;
GRANT SELECT, INSERT, UPDATE ON \`$db\`.inbox TO $account;
GRANT SELECT, INSERT, UPDATE, DELETE ON \`$db\`.multipartinbox TO $account;
GRANT SELECT, UPDATE ON \`$db\`.outbox TO $account;
SQL
    env_db=(MYSQL_TCP_PORT="$port")
    [ -n "${SMSD_DB_SOCKET:-}" ] && env_db+=(MYSQL_UNIX_PORT="$SMSD_DB_SOCKET")
    (cd "$dir" && exec env XDG_CONFIG_HOME="$dir/config" MYSQL_PWD="$password" "${env_db[@]}" \
        setsid "$SMSD" -m mysql -u "$user" -d "$db" -c "$host" -i "$interval" -f "$dir/smsd.log" \
        >"$dir/smsd.out" 2>&1 </dev/null) &
    echo $! >"$dir/smsd.pid"
    # The daemon ends at once when it cannot reach the database or the phone.
    sleep 1.5
    if ! kill -0 "$(cat "$dir/smsd.pid")" 2>/dev/null; then
        echo "smsd.sh: the daemon ended at once; see $dir/smsd.out" >&2
        rm -f "$dir/smsd.pid"
        exit 1
    fi
    ;;
stop)
    stop_daemon
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
