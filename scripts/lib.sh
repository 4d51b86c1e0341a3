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

# demo_setup <home> <socketdir> <port>: on the cluster of PGHOST, PGPORT and PGUSER, the three databases
# and the demo company with its velquen.conf in <home> (first run), then later schema files and the demo
# rows of db/seed.
demo_setup() {
  local home=$1 sock=$2 port=$3 secret secret_key sealed authno
  db() { PGOPTIONS='-c client_min_messages=warning' "$BUILD/src/app/velquen-db" "$@" >/dev/null; }
  psql_q() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }

  if [ ! -f "$home/velquen.conf" ]; then
    mkdir -p "$home"
    db apply central Z_IVERIDIZOV
    db apply vacs VACS
    db apply company E_COMP_DEMO
    secret=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    # The company row keeps its database password encrypted (key in velquen.conf) and 인증번호 hashed.
    secret_key=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    sealed=$(printf %s "$secret" | VELQUEN_DB_SECRET_KEY="$secret_key" "$BUILD/src/app/velquen-db" protect)
    authno=$(printf %s 1234 | "$BUILD/src/app/velquen-db" hash)
    psql_q -d postgres <<SQL
do \$\$ begin
  if not exists (select from pg_roles where rolname = 'ttsadmin') then create role ttsadmin login; end if;
  if not exists (select from pg_roles where rolname = 'vacs_user') then create role vacs_user login; end if;
  if not exists (select from pg_roles where rolname = 'velquen_demo') then create role velquen_demo login; end if;
end \$\$;
grant all on database "Z_IVERIDIZOV" to ttsadmin;
grant all on database "VACS" to vacs_user;
grant all on database "E_COMP_DEMO" to velquen_demo;
SQL
    # Later tables are granted as they are created.
    psql_q -d Z_IVERIDIZOV -c "alter default privileges in schema public grant all on tables to ttsadmin; alter default privileges in schema public grant all on sequences to ttsadmin"
    psql_q -d VACS -c "alter default privileges in schema public grant all on tables to vacs_user; alter default privileges in schema public grant all on sequences to vacs_user"
    psql_q -d E_COMP_DEMO -c "alter default privileges in schema public grant all on tables to velquen_demo; alter default privileges in schema public grant all on sequences to velquen_demo"
    psql_q -d Z_IVERIDIZOV -c "grant all on all tables in schema public to ttsadmin; grant all on all sequences in schema public to ttsadmin"
    psql_q -d VACS -c "grant all on all tables in schema public to vacs_user; grant all on all sequences in schema public to vacs_user"
    psql_q -d E_COMP_DEMO -c "grant all on all tables in schema public to velquen_demo; grant all on all sequences in schema public to velquen_demo"
    psql_q -d Z_IVERIDIZOV -v sock="$sock,$port" -v secret="$sealed" -v authno="$authno" <<'SQL'
insert into 거래처 (회사아이디, 인증번호, 거래처명, 사업자번호, 디비주소, 디비명, 디비아이디, 디비비밀번호)
values ('demo', :'authno', '데모운수', '123-45-67890', :'sock', 'DEMO', 'velquen_demo', :'secret')
on conflict (회사아이디) do update set 디비비밀번호 = excluded.디비비밀번호;
SQL
    (umask 077; cat > "$home/velquen.conf") <<CONF
[central]
host=$sock
port=$port
login=ttsadmin
database=Z_IVERIDIZOV
[vacs]
login=vacs_user
database=VACS
[db]
secret_key=$secret_key
CONF
  fi
  # The password that the client window's shipper-login reset writes (read by the maker's web service).
  grep -q '^\[shipper\]' "$home/velquen.conf" || printf '[shipper]\ndefault_password=7319\n' >> "$home/velquen.conf"
  # Later schema files (and the demo rows of db/seed) land on the next start.
  db seed central Z_IVERIDIZOV
  db seed vacs VACS
  db seed company E_COMP_DEMO
}
