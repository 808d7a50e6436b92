#!/usr/bin/env bash
# A PostgreSQL server of its own for the results tests: a cluster made with initdb in DIR, run
# by an unprivileged account (the postgres account of Debian's package when run as root),
# listening on a Unix socket in DIR only, with a random password that only DIR/pgpass holds.
#   postgres.sh start DIR     make and start the cluster; DIR/env then holds what clients need
#   postgres.sh stop DIR      stop it and remove DIR
#   postgres.sh halt DIR      stop it and keep DIR (start again with "resume")
#   postgres.sh resume DIR    start a halted cluster again
set -euo pipefail
command=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL's server programs are missing (apt-get install postgresql)" >&2; exit 1; }

# Runs a server program as the cluster's owner.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$owner" -- "$@"
    else
        "$@"
    fi
}

owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    id "$owner" > /dev/null 2>&1 || owner=nobody
fi

server_start() {
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir/socket' -c port=5432" start \
        > /dev/null
}

case "$command" in
start)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop > /dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir/socket"
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" > "$dir/password"
    chown -R "$owner" "$dir"
    chmod 700 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U kivo --pwfile="$dir/password" \
        --auth-local=scram-sha-256 --auth-host=reject -E UTF8 > "$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$dir/password"
    server_start || { cat "$dir/server.log" >&2; exit 1; }
    # The clients' password file, as libpq reads it: host:port:database:user:password.
    umask 077
    printf '%s:5432:*:kivo:%s\n' "$dir/socket" "$password" > "$dir/pgpass"
    chown "$(id -un)" "$dir/pgpass"
    PGPASSFILE="$dir/pgpass" "$bin/psql" -q -h "$dir/socket" -U kivo -d postgres \
        -c "CREATE DATABASE kivo_results" > /dev/null
    {
        echo "export PGPASSFILE='$dir/pgpass'"
        echo "export KIVO_POSTGRES_URL='postgresql:///kivo_results?host=$dir/socket&port=5432&user=kivo'"
        echo "export KIVO_POSTGRES_DIR='$dir'"
    } > "$dir/env"
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop > /dev/null || true
    fi
    rm -rf "$dir"
    ;;
halt)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop > /dev/null
    ;;
resume)
    server_start || { cat "$dir/server.log" >&2; exit 1; }
    ;;
*)
    echo "usage: postgres.sh start|stop|halt|resume DIR" >&2
    exit 2
    ;;
esac
