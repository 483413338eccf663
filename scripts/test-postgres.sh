#!/usr/bin/env bash
# Makes a local PostgreSQL cluster ready for the score server's tests and prints its URL.
# Safe to run again: it creates only what is missing and starts the cluster only when it is down.
#   url=$(bash scripts/test-postgres.sh)
# The test role's password comes from TD_TEST_POSTGRES_PASSWORD; without it a random one is made
# once and kept (readable by its owner only) in ~/.config/tumbledrift/test-postgres-password.
# Settings: TD_TEST_POSTGRES_ROLE (td), TD_TEST_POSTGRES_DB (td_test).
# Exits non-zero with a message on standard error when the cluster cannot be made ready.
set -euo pipefail
cd "$(dirname "$0")/.."

role="${TD_TEST_POSTGRES_ROLE:-td}"
db="${TD_TEST_POSTGRES_DB:-td_test}"
fail() { echo "test-postgres: $*" >&2; exit 1; }

case "$role$db" in
  *[!A-Za-z0-9_]*) fail "role and database names may hold only letters, digits and _" ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "needs root or sudo to manage the cluster"
  as_root=(sudo)
fi

if ! command -v pg_lsclusters >/dev/null; then
  bash scripts/deps.sh test >&2 || fail "could not install postgresql"
fi

# The newest installed server version, and its cluster (the package may leave none, or a stopped one).
version=$(ls /usr/lib/postgresql 2>/dev/null | sort -n | tail -n 1)
[ -n "$version" ] || fail "no PostgreSQL server is installed"
if ! pg_lsclusters -h | awk -v v="$version" '$1 == v && $2 == "main"' | grep -q .; then
  "${as_root[@]}" pg_createcluster "$version" main >&2 || fail "pg_createcluster $version main failed"
fi
status=$(pg_lsclusters -h | awk -v v="$version" '$1 == v && $2 == "main" {print $4}')
if [ "$status" != "online" ]; then
  "${as_root[@]}" pg_ctlcluster "$version" main start >&2 ||
    fail "cluster $version/main does not start (see /var/log/postgresql/postgresql-$version-main.log)"
fi
port=$(pg_lsclusters -h | awk -v v="$version" '$1 == v && $2 == "main" {print $3}')

# The server takes a moment to accept connections after a start.
psql_admin() { "${as_root[@]}" runuser -u postgres -- psql -p "$port" -X -qtA -v ON_ERROR_STOP=1 "$@"; }
for _ in $(seq 1 50); do
  psql_admin -c "select 1" >/dev/null 2>&1 && break
  sleep 0.2
done
psql_admin -c "select 1" >/dev/null || fail "cluster $version/main does not accept connections"

password="${TD_TEST_POSTGRES_PASSWORD:-}"
if [ -z "$password" ]; then
  home="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
  kept="$home/.config/tumbledrift/test-postgres-password"
  if [ ! -s "$kept" ]; then
    mkdir -p "$(dirname "$kept")"
    (umask 077 && head -c 18 /dev/urandom | base64 | tr '+/' '-_' >"$kept")
  fi
  password=$(cat "$kept")
fi
case "$password" in
  *[!A-Za-z0-9_-]*) fail "TD_TEST_POSTGRES_PASSWORD may hold only letters, digits, - and _" ;;
esac

# The password travels on standard input, never on a command line another user could read.
if [ "$(psql_admin -c "select 1 from pg_roles where rolname = '$role'")" != "1" ]; then
  psql_admin -c "create role $role login" >/dev/null
fi
printf "alter role %s password '%s';\n" "$role" "$password" | psql_admin >/dev/null
if [ "$(psql_admin -c "select 1 from pg_database where datname = '$db'")" != "1" ]; then
  psql_admin -c "create database $db owner $role" >/dev/null
fi

echo "postgresql://$role:$password@127.0.0.1:$port/$db"
