#!/usr/bin/env bash
# Builds every benchmark and runs them one after another, headless, then prints the table of their RESULT lines.
# Usage: tools/run-benchmarks.sh [name...]   (names as in bench/, e.g. paper search; default: all)
# The first run generates the shared 50,000-question bank into the cache ($BENCHBANK_CACHE, else <temp>/vo_ru-benchbank).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for dir in bench/*/; do
    name=$(basename "$dir")
    [ -f "build/bin/bench_$name" ] || grep -q "add_executable(bench_$name" "$dir/CMakeLists.txt" 2>/dev/null || continue
    names+=("$name")
  done
fi
cmake --build build -j"$(nproc)" --target benchbank_make $(printf 'bench_%s ' "${names[@]}")
build/bin/benchbank_make

export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QTWEBENGINE_DISABLE_SANDBOX=1
results=$(mktemp)
output=$(mktemp)
trap 'rm -f "$results" "$output"' EXIT
for name in "${names[@]}"; do
  echo "== bench_$name"
  build/bin/"bench_$name" 2>&1 | tee "$output" || echo "bench_$name failed"
  if ! grep -a '^RESULT ' "$output" >>"$results"; then
    line=$(grep -a -E '(: met|: not met)$' "$output" | tail -1 || true)
    if [ -n "$line" ]; then
      echo "$line" | sed "s/^/RESULT $name: /; s/: \(met\|not met\)\$/ (target see line): \1/" >>"$results"
    else
      echo "RESULT $name: see its output (target none): -" >>"$results"
    fi
  fi
done
echo
echo "| Benchmark | Figure | Target | |"
echo "|---|---|---|---|"
sed -E 's/^RESULT ([^:]+): (.*) \(target (.*)\): (.*)$/| \1 | \2 | \3 | \4 |/' "$results"
