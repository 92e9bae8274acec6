#!/bin/sh
# A throwaway PostgreSQL server for the tests: its data and its socket in one folder owned by the
# postgres user, no TCP port, every local user trusted. Debian's postgresql package (15).
#
#   tests/pg_server.sh start DIR   make DIR (removed first when it exists), initdb, start the server
#   tests/pg_server.sh stop DIR    stop the server and remove DIR
#   tests/pg_server.sh env DIR     print the variables a client needs (eval "$(... env DIR)")
#   tests/pg_server.sh pause DIR   stop the server and keep DIR (for tests of a server that goes away)
#   tests/pg_server.sh resume DIR  start the server of DIR again (left as it is when it is running)
#   tests/pg_server.sh restart DIR restart the running server of DIR (pg_ctl restart -m fast)
#
# Clients connect as postgres through the socket: PGHOST=DIR PGUSER=postgres.
set -eu

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
    echo "usage: $0 start|stop|env|pause|resume|restart DIR" >&2
    exit 2
fi
case $dir in
/*) ;;
*) dir=$(pwd)/$dir ;;
esac

# Runs a command as postgres when this is root (as in CI), else as this user.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# Starts the server of $dir (or restarts it: run_server restart): no TCP port, the socket in $dir only.
run_server() {
    as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 ${1:+-m fast} \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=100" "${1:-start}" >/dev/null || {
        cat "$dir/server.log" >&2
        exit 1
    }
}

is_running() {
    [ -f "$dir/data/postmaster.pid" ] && as_owner "$PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1
}

# Stops the server of $dir: its sessions are ended at once.
halt_server() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null || \
            as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null || true
    fi
}

case $command in
start)
    if [ ! -x "$PG_BIN/initdb" ]; then
        echo "$0: $PG_BIN/initdb is missing: install the postgresql package (make deps)." >&2
        exit 1
    fi
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres:postgres "$dir"
    fi
    chmod 0700 "$dir"
    as_owner "$PG_BIN/initdb" -D "$dir/data" --auth=trust --locale=C.UTF-8 -E UTF8 -U postgres >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    # The folder is the socket's only place; the tests reach it as root or as their own user.
    chmod 0711 "$dir"
    run_server
    echo "PostgreSQL is running with its socket in $dir"
    ;;
stop)
    halt_server
    rm -rf "$dir"
    ;;
pause)
    halt_server
    ;;
resume)
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        echo "$0: $dir holds no server data: make it with $0 start $dir" >&2
        exit 1
    fi
    is_running || run_server
    ;;
restart)
    if ! is_running; then
        echo "$0: no server is running in $dir" >&2
        exit 1
    fi
    run_server restart
    ;;
env)
    echo "PGHOST='$dir'; export PGHOST"
    echo "PGUSER=postgres; export PGUSER"
    ;;
*)
    echo "usage: $0 start|stop|env|pause|resume|restart DIR" >&2
    exit 2
    ;;
esac
