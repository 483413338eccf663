#!/usr/bin/env bash
# CI: every fuzz target, built with coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs briefly (30 s each, two at a time) on its
# seed corpus. Any crash, hang, leak, sanitizer report or failed check fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/deps.sh fuzz
bash scripts/fuzz.sh -t "${FUZZ_SECONDS:-30}" -j 2
