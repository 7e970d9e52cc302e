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
set -euo pipefail
DATA_HOME=${1:?data folder}
PORT=${2:?port}
CREATEDB=${3:?quadrillo-createdb}
SCHEMA=${4:?schema folder}
HERE=$(cd "$(dirname "$0")" && pwd)
DBDIR="$DATA_HOME/mariadb"

random_password() { head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20; }

mkdir -p "$DATA_HOME"
chmod 700 "$DATA_HOME"
if [ -f "$DBDIR/port" ]; then
    PORT=$(cat "$DBDIR/port")
fi
"$HERE/privatedb.sh" start "$DBDIR" "$PORT" >&2
echo "$PORT" > "$DBDIR/port"
# Statements that carry a password go on the client's standard input, never
# on a command line.
DBPASS=$(random_password)
ADMINPASS=$(random_password)
"$HERE/privatedb.sh" sql "$DBDIR" >&2 <<SQL
DROP USER IF EXISTS 'quadrillo'@'127.0.0.1';
CREATE USER 'quadrillo'@'127.0.0.1' IDENTIFIED BY '$DBPASS';
DROP USER IF EXISTS 'quadrillo_admin'@'127.0.0.1';
CREATE USER 'quadrillo_admin'@'127.0.0.1' IDENTIFIED BY '$ADMINPASS';
GRANT ALL PRIVILEGES ON quadrillo_5.* TO 'quadrillo_admin'@'127.0.0.1';
SQL
# The administrator's password, for the database client and the tools.
(umask 077; printf '[client]\nhost=127.0.0.1\nport=%s\nuser=quadrillo_admin\npassword=%s\n' \
    "$PORT" "$ADMINPASS" > "$DATA_HOME/admin.cnf")
HAS_DB=$("$HERE/privatedb.sh" sql "$DBDIR" -N -e "SHOW DATABASES LIKE 'quadrillo_5'")
if [ -z "$HAS_DB" ]; then
    QUADRILLO_DB_PASSWORD=$ADMINPASS "$CREATEDB" --host 127.0.0.1 --port "$PORT" \
        --user quadrillo_admin \
        --script "$SCHEMA/database.sql" --demo "$SCHEMA/demo.sql" \
        --demo "$SCHEMA/demo_turno.sql" \
        --passwords-file "$DATA_HOME/password-sezioni.txt" >&2
    echo "Database demo creato. Password delle sezioni protette: $DATA_HOME/password-sezioni.txt" >&2
fi
# The desk's rights: daily work on every table but the section passwords'
# (password, password_challenge), which it reaches only through the routines.
HAS_GRANTS=$("$HERE/privatedb.sh" sql "$DBDIR" -N -e "SELECT COUNT(*) FROM information_schema.routines
    WHERE routine_schema = 'quadrillo_5' AND routine_name = 'grant_desk_account'")
if [ "$HAS_GRANTS" = 1 ]; then
    "$HERE/privatedb.sh" sql "$DBDIR" -e "CALL quadrillo_5.grant_desk_account('quadrillo', '127.0.0.1')" >&2
else
    echo "Il database demo viene da una versione precedente (password delle sezioni leggibili dal banco):" \
         "per ricrearlo, rimuovere $DBDIR e rilanciare." >&2
    "$HERE/privatedb.sh" sql "$DBDIR" -e "GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON quadrillo_5.* TO 'quadrillo'@'127.0.0.1'" >&2
fi
echo "Account amministratore del database (creazione, conversione, riparazioni): $DATA_HOME/admin.cnf" >&2
printf 'DATABASE NAME=quadrillo_5\nUSER NAME=quadrillo\nPASSWORD=%s\nHOSTNAME=127.0.0.1\nPORT=%s\n' "$DBPASS" "$PORT"
