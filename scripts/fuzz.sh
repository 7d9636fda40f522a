#!/usr/bin/env bash
# Fuzzes the form reader with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer for
# the given number of seconds (default 300). Findings are written to build-fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-300}"
"$root/scripts/setup.sh" clang libclang-rt-14-dev

dir="$root/build-fuzz"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSATOVI_TESTS=OFF -DSATOVI_SANITIZE=ON -DSATOVI_FUZZ=ON >/dev/null
cmake --build "$dir" --target form_reader_fuzzer -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
mkdir -p "$dir/corpus" "$dir/findings"
cp -n "$root"/fuzz/corpus/* "$dir/corpus/"
cd "$dir"
exec ./fuzz/form_reader_fuzzer -max_total_time="$seconds" -dict="$root/fuzz/layout.dict" -max_len=4096 -timeout=10 \
  -artifact_prefix="$dir/findings/" -print_final_stats=1 corpus
