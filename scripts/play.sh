#!/usr/bin/env bash
# Builds the release client, makes the data and an installation when the world
# builder exists, starts the local server when it exists, and opens the client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_TESTS=OFF -DKS_BENCH=OFF >/dev/null
cmake --build "$build"
bin="$PWD/$build/bin"
install_dir="${KS_INSTALL_DIR:-$PWD/build/install}"
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT

if [ -x "$bin/worldbuilder" ]; then
  if [ ! -f "$install_dir/.complete" ]; then
    echo "Making the game data in $install_dir ..."
    "$bin/worldbuilder" --install "$install_dir" && touch "$install_dir/.complete"
  fi
else
  echo "No world builder yet: opening the client on whatever installation is present."
fi
if [ -x "$bin/localserver" ]; then
  "$bin/localserver" --data "$install_dir" &
  server_pid=$!
  sleep 0.5
else
  echo "No local server yet: the client will not find a server to log in to."
fi
cd "$install_dir" 2>/dev/null || true
"$bin/client" "$@"
