#!/bin/sh
# A throwaway PostgreSQL server for the tests: its data and its socket in one folder owned by the
# postgres user, no TCP port, every local user trusted. Debian's postgresql package (15).
#
#   tests/pg_server.sh start DIR    make DIR (removed first when it exists), initdb, start the server
#   tests/pg_server.sh stop DIR     stop the server and remove DIR
#   tests/pg_server.sh env DIR      print the variables a client needs (eval "$(... env DIR)")
#   tests/pg_server.sh resume DIR   start the server on the data start made in DIR earlier, keeping
#                                   it (nothing is removed; a server already running there is left)
#   tests/pg_server.sh restart DIR  restart the running server of DIR (pg_ctl restart -m fast)
#   tests/pg_server.sh halt DIR     stop the server of DIR and keep its data
#
# Clients connect as postgres through the socket: PGHOST=DIR PGUSER=postgres.
set -eu

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
    echo "usage: $0 start|stop|env|resume|restart|halt DIR" >&2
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

# The server's options: no TCP port, the socket in DIR only.
server_options="-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=100"

# Starts the server on DIR/data, or restarts it (the pg_ctl action in $1).
launch() {
    as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 ${2:+-m "$2"} \
        -o "$server_options" "$1" >/dev/null || {
        cat "$dir/server.log" >&2
        exit 1
    }
}

is_running() {
    [ -f "$dir/data/postmaster.pid" ] && as_owner "$PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1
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
    launch start
    echo "PostgreSQL is running with its socket in $dir"
    ;;
resume)
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        echo "$0: $dir holds no server data: make it with $0 start $dir" >&2
        exit 1
    fi
    if ! is_running; then
        launch start
    fi
    echo "PostgreSQL is running with its socket in $dir"
    ;;
restart)
    if ! is_running; then
        echo "$0: no server is running in $dir" >&2
        exit 1
    fi
    launch restart fast
    ;;
halt)
    if is_running; then
        as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    fi
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null || \
            as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null || true
    fi
    rm -rf "$dir"
    ;;
env)
    echo "PGHOST='$dir'; export PGHOST"
    echo "PGUSER=postgres; export PGUSER"
    ;;
*)
    echo "usage: $0 start|stop|env|resume|restart|halt DIR" >&2
    exit 2
    ;;
esac
