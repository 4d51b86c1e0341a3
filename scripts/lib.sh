# Shared by the scripts: package install, build, and a private PostgreSQL cluster.
# shellcheck shell=bash
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="${VELQUEN_BUILD_DIR:-$ROOT/build}"

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages of scripts/packages.txt that are missing (only those).
install_deps() {
  local missing=() p
  while read -r p; do
    case "$p" in ''|'#'*) continue ;; esac
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done < "$ROOT/scripts/packages.txt"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

# build [target...]: configures, then builds the named targets (every target when none is named).
build() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja ${VELQUEN_CMAKE_ARGS:-} >/dev/null
  if [ $# -gt 0 ]; then set -- --target "$@"; fi
  cmake --build "$BUILD" -j "$(nproc)" "$@"
}

PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

# Runs a PostgreSQL tool as the cluster's owner: the postgres user when we are root.
pg_as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# pg_start <datadir> <socketdir> <port> [fast]: initdb on first use, then start (socket only).
pg_start() {
  local data=$1 sock=$2 port=$3 fast=${4:-}
  mkdir -p "$data" "$sock"
  if [ "$(id -u)" = 0 ]; then chown postgres: "$data" "$sock"; fi
  chmod 700 "$data" "$sock"
  if [ ! -f "$data/PG_VERSION" ]; then
    pg_as_owner "$PG_BIN/initdb" -D "$data" -U velquen_admin -E UTF8 --locale=C.UTF-8 \
      --auth-local=trust --auth-host=reject >/dev/null
  fi
  if pg_as_owner "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    return 0 # already running
  fi
  local opts="-c listen_addresses='' -c unix_socket_directories='$sock' -c port=$port -c unix_socket_permissions=0700"
  if [ -n "$fast" ]; then
    opts="$opts -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300"
  fi
  pg_as_owner "$PG_BIN/pg_ctl" -D "$data" -l "$data/server.log" -o "$opts" -w start >/dev/null
}

pg_stop() {
  pg_as_owner "$PG_BIN/pg_ctl" -D "$1" -m fast -w stop >/dev/null 2>&1 || true
}
