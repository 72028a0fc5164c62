#!/usr/bin/env bash
# A private PostgreSQL server for the tests. `pgtest.sh start STATE` creates a cluster in a fresh
# temporary folder, starts it on a free loopback port and writes STATE/link.env with the
# connection ("host=127.0.0.1;port=N;user=belmor;name=belmor_test"); `pgtest.sh stop STATE`
# stops it and removes its folder; `pgtest.sh restart STATE` stops and starts the same cluster
# (for the dropped-connection test). Installs nothing: setup.sh's PACKAGES brings postgresql.
# initdb refuses to run as root: as root the cluster belongs to the postgres system user.
set -euo pipefail

action=${1:?usage: pgtest.sh start|stop|restart STATE}
state=${2:?usage: pgtest.sh start|stop|restart STATE}
dir=""
[ -f "$state/cluster" ] && dir=$(cat "$state/cluster")

bindir=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$candidate/initdb" ]; then bindir=$candidate; break; fi
done
if [ -z "$bindir" ]; then
    echo "pgtest: no PostgreSQL server binaries (install the postgresql package)" >&2
    exit 1
fi

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

start_server() {
    local port=$1
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null
}

case "$action" in
start)
    "$0" stop "$state"
    mkdir -p "$state"
    dir=$(mktemp -d /tmp/belmor-pg.XXXXXX)
    echo "$dir" >"$state/cluster"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    chmod 700 "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U belmor -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
    port=$(free_port)
    start_server "$port"
    echo "$port" >"$dir/port"
    as_owner "$bindir/createdb" -h 127.0.0.1 -p "$port" -U belmor belmor_test
    echo "host=127.0.0.1;port=$port;user=belmor;name=belmor_test" >"$state/link.env"
    echo "pgtest: server on 127.0.0.1:$port in $dir"
    ;;
restart)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    start_server "$(cat "$dir/port")"
    ;;
stop)
    if [ -n "$dir" ] && [ -d "$dir/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    [ -n "$dir" ] && rm -rf "$dir"
    rm -f "$state/cluster" "$state/link.env"
    ;;
*)
    echo "usage: pgtest.sh start|stop|restart DIR" >&2
    exit 2
    ;;
esac
