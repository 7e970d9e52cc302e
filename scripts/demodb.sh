#!/usr/bin/env bash
# A private demo desk: a MariaDB server of this user in <data folder>/mariadb
# (started, or created and started), two accounts with new random passwords
# (the desk's, with the rights of daily work only and none on the section
# passwords, and an administrator's in
# <data folder>/admin.cnf), and quadrillo_5 with the demo register when it is
# not there yet (section passwords in <data folder>/password-sezioni.txt).
#   demodb.sh <data folder> <port> <quadrillo-createdb> <schema folder>
# Prints on standard output only the [DATABASE] lines of servizi.ini; every
# other message goes to standard error. An existing server keeps its port.
# Exit code 4: the port is taken (by a program started after it was chosen);
# the caller may try again with another.
# With DEMO_CLUSTER=1 the server is a three-node Galera cluster on 127.0.0.1
# (scripts/galera.sh) in <data folder>/galera (QUADRILLO_CLUSTER_DIR names
# another folder), on free ports (the port
# argument is ignored), the administrator's options go to cluster-admin.cnf,
# the section passwords to cluster-password-sezioni.txt, and HOSTNAME lists
# the three nodes.
set -euo pipefail
DATA_HOME=${1:?data folder}
PORT=${2:?port}
CREATEDB=${3:?quadrillo-createdb}
SCHEMA=${4:?schema folder}
HERE=$(cd "$(dirname "$0")" && pwd)
DBDIR="$DATA_HOME/mariadb"
ADMIN_CNF="$DATA_HOME/admin.cnf"
PASSWORDS="$DATA_HOME/password-sezioni.txt"

random_password() { head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20; }

mkdir -p "$DATA_HOME"
chmod 700 "$DATA_HOME"
if [ "${DEMO_CLUSTER:-0}" = 1 ]; then
    DBDIR=${QUADRILLO_CLUSTER_DIR:-$DATA_HOME/galera}
    ADMIN_CNF="$DATA_HOME/cluster-admin.cnf"
    PASSWORDS="$DATA_HOME/cluster-password-sezioni.txt"
    "$HERE/galera.sh" start "$DBDIR" >&2
    PORT=$("$HERE/galera.sh" port 1 "$DBDIR")
    server_sql() { "$HERE/galera.sh" sql 1 "$DBDIR" "$@"; }
    HOSTLINES="HOSTNAME=$("$HERE/galera.sh" hosts "$DBDIR")"
else
    if [ -f "$DBDIR/port" ]; then
        PORT=$(cat "$DBDIR/port")
    fi
    "$HERE/privatedb.sh" start "$DBDIR" "$PORT" >&2
    echo "$PORT" > "$DBDIR/port"
    server_sql() { "$HERE/privatedb.sh" sql "$DBDIR" "$@"; }
    HOSTLINES=$(printf 'HOSTNAME=127.0.0.1\nPORT=%s' "$PORT")
fi
# Statements that carry a password go on the client's standard input, never
# on a command line.
DBPASS=$(random_password)
ADMINPASS=$(random_password)
server_sql >&2 <<SQL
DROP USER IF EXISTS 'quadrillo'@'127.0.0.1';
CREATE USER 'quadrillo'@'127.0.0.1' IDENTIFIED BY '$DBPASS';
DROP USER IF EXISTS 'quadrillo_admin'@'127.0.0.1';
CREATE USER 'quadrillo_admin'@'127.0.0.1' IDENTIFIED BY '$ADMINPASS';
GRANT ALL PRIVILEGES ON \`quadrillo\\_%\`.* TO 'quadrillo_admin'@'127.0.0.1';
SQL
# The administrator's password, for the database client and the tools.
(umask 077; printf '[client]\nhost=127.0.0.1\nport=%s\nuser=quadrillo_admin\npassword=%s\n' \
    "$PORT" "$ADMINPASS" > "$ADMIN_CNF")
HAS_DB=$(server_sql -N -e "SHOW DATABASES LIKE 'quadrillo_5'")
if [ -z "$HAS_DB" ]; then
    QUADRILLO_DB_PASSWORD=$ADMINPASS "$CREATEDB" --host 127.0.0.1 --port "$PORT" \
        --user quadrillo_admin \
        --script "$SCHEMA/database.sql" --demo "$SCHEMA/demo.sql" \
        --demo "$SCHEMA/demo_turno.sql" \
        --passwords-file "$PASSWORDS" >&2
    echo "Database demo creato. Password delle sezioni protette: $PASSWORDS" >&2
fi
# The desk's rights: daily work on every table but the section passwords'
# (password, password_challenge), which it reaches only through the routines.
# A demo database of an earlier version gets the routines first.
HAS_GRANTS=$(server_sql -N -e "SELECT COUNT(*) FROM information_schema.routines
    WHERE routine_schema = 'quadrillo_5' AND routine_name = 'grant_desk_account'")
if [ "$HAS_GRANTS" != 1 ]; then
    mariadb_admin() { "$(command -v mariadb || command -v mysql)" --defaults-extra-file="$ADMIN_CNF" "$@"; }
    mariadb_admin quadrillo_5 < "$SCHEMA/upgrade-secrets.sql" >&2
    echo "Database demo aggiornato: password delle sezioni con verificatori Argon2id." >&2
fi
server_sql -e "CALL quadrillo_5.grant_desk_account('quadrillo', '127.0.0.1')" >&2
echo "Account amministratore del database (creazione, conversione, riparazioni): $ADMIN_CNF" >&2
printf 'DATABASE NAME=quadrillo_5\nUSER NAME=quadrillo\nPASSWORD=%s\n%s\n' "$DBPASS" "$HOSTLINES"
