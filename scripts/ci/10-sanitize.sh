#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
# without recovery: any report ends the program that made it, so its test fails.
# End-to-end tests run the sanitized game binary of the same build.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/deps.sh test

build=${TD_SANITIZE_BUILD:-build-asan}
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
start=$(date +%s)
# -O1 keeps the sanitized suite quick enough for CI while the reports keep their line numbers.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-g -O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-g -O1 -DNDEBUG" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DTD_BUILD_BENCHMARKS=OFF -DTD_BUILD_FUZZERS=OFF
cmake --build "$build" -j"$(nproc)"
built=$(date +%s)

# Every report fails the program that made it, leaks included: no suppressions (Mesa's driver, the
# one system library that held a block at exit, is kept loaded by the test display instead).
# intercept_tls_get_addr=0: the runtime's record of each thread's dynamic TLS blocks guesses a
# block's bounds from the 16 bytes before it whenever the block starts 16 bytes into a page (the
# header an old glibc put there). This glibc allocates those blocks with malloc, so the guess reads
# the allocator's own chunk header, and the leak checker at exit then scans a "block" starting near
# address 0 and dies ("Tracer caught signal 11"). LLVM's 24-byte block (Mesa's llvmpipe, on the main
# thread of every test that draws) lands there or not depending on the heap's layout, so on the
# path the build sits in. The blocks are still scanned without the record: they are heap blocks the
# dynamic linker allocated, which the leak checker counts as live.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1:intercept_tls_get_addr=0:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87"
export LSAN_OPTIONS="exitcode=88"
# The PostgreSQL store runs sanitized too, against the same local cluster the test suite uses.
if TD_TEST_POSTGRES_URL=$(bash scripts/test-postgres.sh); then
  export TD_TEST_POSTGRES_URL
else
  unset TD_TEST_POSTGRES_URL
  echo "sanitize: no PostgreSQL cluster could be started; the PostgreSQL tests will be skipped" >&2
fi
cd "$build"
status=0
# Every end-to-end test runs the sanitized game: they wait on what the game reports it has done
# (TUMBLEDRIFT_TRACE) and on what it shows, never on time, so the slower game only takes longer.
# Left to the normal pass: the saves killed by strace, which test the file system's order of
# operations rather than memory (and would start the slow sanitized game 36 times under ptrace).
strace='SaveKillE2E\.'
# The browser suite too: what it runs beyond the server is the game as WebAssembly, which no
# sanitizer sees, and the server's routes it uses run sanitized in the loopback tests.
ctest --output-on-failure -j"$(nproc)" -E "$strace|^Browser\." || status=$?
echo "sanitize: build $((built - start)) s, suite $(($(date +%s) - built)) s"
exit "$status"
