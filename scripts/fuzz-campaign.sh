#!/usr/bin/env bash
# A fuzzing campaign: builds the fuzz targets with clang and libFuzzer (with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each target in
# turn, from its seeds and what earlier campaigns found, for SECONDS each.
#
# Usage: scripts/fuzz-campaign.sh [SECONDS] [TARGET...]
#   SECONDS  time per target (default $KS_CAMPAIGN_SECONDS, else 600)
#   TARGET   only these targets (default: every fuzz target)
# Environment:
#   KS_CAMPAIGN_OUT       results folder (default build/fuzz-campaign)
#   KS_CAMPAIGN_JOBS      build jobs (default: the number of processors)
#   KS_CAMPAIGN_MINIMIZE  seconds to minimise each finding (default 60; 0: don't)
#   KS_CAMPAIGN_TMP       the targets' temporary folder (default /dev/shm when writable)
#
# Results: OUT/corpus/TARGET (inputs that reached new code, kept for the next
# campaign), OUT/findings/TARGET (crash-, leak-, timeout- and oom- inputs, and
# NAME.min minimised), OUT/logs/TARGET.log. The build and every run are nice'd.
# Prints executions and findings per target; exits 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${KS_CAMPAIGN_SECONDS:-600}
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
only=("$@")
out=${KS_CAMPAIGN_OUT:-build/fuzz-campaign}
jobs=${KS_CAMPAIGN_JOBS:-$(nproc)}
minimize=${KS_CAMPAIGN_MINIMIZE:-60}
build=build/fuzz

# The libraries the build needs, and clang with its runtime (libFuzzer).
scripts/deps.sh clang libclang-rt-dev

# fuzzer-no-link gives every library coverage feedback; the targets themselves
# link libFuzzer (KS_LIBFUZZER).
CC=clang CXX=clang++ nice -n 15 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKS_SANITIZE=ON -DKS_LIBFUZZER=ON -DKS_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null

# Each target and its seed folder, as ctest runs them: run_isolated.sh "BINARY" "-max_total_time=N" ["SEEDS"].
declare -A seeds=()
targets=()
while IFS= read -r line; do
  [[ $line =~ run_isolated\.sh\ \"([^\"]*/bin/([^\"/]+))\"\ \"-max_total_time=[0-9]+\"(\ \"([^\"]+)\")? ]] || continue
  name=${BASH_REMATCH[2]}
  if [ ${#only[@]} -gt 0 ]; then
    keep=no
    for t in "${only[@]}"; do [ "$t" = "$name" ] && keep=yes; done
    [ $keep = yes ] || continue
  fi
  targets+=("$name")
  seeds[$name]=${BASH_REMATCH[4]}
done < <(ctest --test-dir "$build" -N -V -L fuzz 2>/dev/null | grep 'Test command:')
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz-campaign: no fuzz target found in $build" >&2
  exit 2
fi
if [ ${#only[@]} -gt 0 ] && [ ${#targets[@]} -ne ${#only[@]} ]; then
  echo "fuzz-campaign: some targets are unknown: ${only[*]}" >&2
  exit 2
fi

nice -n 15 ninja -C "$build" -j"$jobs" "${targets[@]/#/bin/}"

mkdir -p "$out/corpus" "$out/findings" "$out/logs"
out=$(cd "$out" && pwd)
# Temporary folders in memory where there is such a file system: targets that
# write files (the disk cache syncs every one it closes) run many times faster.
if [ -z "${KS_CAMPAIGN_TMP:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then KS_CAMPAIGN_TMP=/dev/shm; fi
[ -n "${KS_CAMPAIGN_TMP:-}" ] && export TMPDIR=$KS_CAMPAIGN_TMP
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

summary=()
total_found=0
started=$(mktemp)
trap 'rm -f "$started"' EXIT
for name in "${targets[@]}"; do
  corpus=$out/corpus/$name findings=$out/findings/$name log=$out/logs/$name.log
  mkdir -p "$corpus" "$findings"
  : >"$log"
  before=$(find "$findings" -maxdepth 1 -type f ! -name '*.min' | wc -l)
  echo "== $name: ${seconds}s${seeds[$name]:+, seeds ${seeds[$name]#"$root"/}}"
  start=$(date +%s)
  runs=0
  # A finding stops libFuzzer: go on from the corpus while time is left, as
  # long as each run finds something new (a few times at most).
  count=$before
  while :; do
    left=$((seconds - ($(date +%s) - start)))
    [ $left -gt 0 ] && [ $runs -lt 5 ] || break
    runs=$((runs + 1))
    set +e
    nice -n 15 tests/run_isolated.sh "$root/$build/bin/$name" -max_total_time=$left -print_final_stats=1 \
      -timeout=25 -rss_limit_mb=2048 -artifact_prefix="$findings/" "$corpus" ${seeds[$name]:+"${seeds[$name]}"} \
      >>"$log" 2>&1
    code=$?
    set -e
    [ $code -eq 0 ] && break
    now=$(find "$findings" -maxdepth 1 -type f ! -name '*.min' | wc -l)
    [ "$now" -gt "$count" ] || break
    count=$now
  done
  elapsed=$(($(date +%s) - start))
  execs=$(awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }' "$log")
  after=$(find "$findings" -maxdepth 1 -type f ! -name '*.min' | wc -l)
  found=$((after - before))
  total_found=$((total_found + found))
  if [ "$minimize" -gt 0 ]; then
    for f in "$findings"/*; do
      case $f in *.min) continue ;; esac
      [ -f "$f" ] && [ ! -f "$f.min" ] || continue
      nice -n 15 tests/run_isolated.sh "$root/$build/bin/$name" -minimize_crash=1 -max_total_time="$minimize" \
        -exact_artifact_path="$f.min" "$f" >>"$log" 2>&1 || true
    done
  fi
  line=$(printf '%-30s %12s executions %6ss %8s/s %4s findings' "$name" "$execs" "$elapsed" \
    $((execs / (elapsed > 0 ? elapsed : 1))) "$found")
  echo "$line"
  summary+=("$line")
done

echo
echo "Campaign of ${seconds}s per target (results in ${out#"$root"/}):"
printf '%s\n' "${summary[@]}"
if [ $total_found -gt 0 ]; then
  echo "Findings:"
  find "$out/findings" -type f ! -name '*.min' -newer "$started" | sed "s|^$root/||" | sort
  exit 1
fi
