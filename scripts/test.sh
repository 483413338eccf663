#!/usr/bin/env bash
# Installs what is missing, builds Tumbledrift with its tests and runs the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
# The browser tests: their driver (playwright-core, pinned by the lock file; the browser is Debian's
# chromium from the test group) and the web build they load (build-web/site).
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
if [ -f scripts/web.sh ]; then bash scripts/web.sh; fi
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tests -j"$(nproc)"
# The score server's PostgreSQL tests use a local cluster; without one they skip and say why.
if TD_TEST_POSTGRES_URL=$(bash scripts/test-postgres.sh); then
  export TD_TEST_POSTGRES_URL
else
  unset TD_TEST_POSTGRES_URL
  echo "test.sh: no PostgreSQL cluster could be started; the PostgreSQL tests will be skipped" >&2
fi
cd build-tests && ctest --output-on-failure -j"$(nproc)"
