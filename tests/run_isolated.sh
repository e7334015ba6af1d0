#!/usr/bin/env bash
# Runs one test command in an empty working folder, with temporary, runtime
# and configuration folders of its own, and fails when the command leaves
# anything behind in its working or temporary folder: a test writes only
# inside temporary folders it makes, and removes them.
# Usage: run_isolated.sh COMMAND [ARGUMENTS...]
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/cwd" "$work/tmp" "$work/runtime" "$work/config"
(cd "$work/cwd" && TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" "$@")
code=$?
left=$(cd "$work" && find cwd tmp config -mindepth 1 -maxdepth 1 | sort | head -20)
if [ -n "$left" ]; then
  echo "run_isolated: the test left these behind:"
  echo "$left"
  [ "$code" -eq 0 ] && code=1
fi
exit "$code"
