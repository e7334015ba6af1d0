#!/usr/bin/env bash
# Builds the release client, makes the data and an installation once with the
# world builder, starts the local server and opens the client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_TESTS=OFF -DKS_BENCH=OFF >/dev/null
cmake --build "$build"
bin="$PWD/$build/bin"
install_dir="${KS_INSTALL_DIR:-$PWD/build/install}"
# The game's own installation store, so playing here never touches the user's.
export KS_INSTALL_STORE="${KS_INSTALL_STORE:-$install_dir/.installation}"
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT

if [ ! -f "$install_dir/.complete" ]; then
  echo "Making the game data in $install_dir ..."
  mkdir -p "$install_dir"
  "$bin/worldbuilder" --install "$install_dir" --intro --store "$KS_INSTALL_STORE"
  # The client logs in on its own as "player" (autoLogIn=no starts at the main menu).
  printf 'autoLogIn=yes\r\nAcctID=player\r\nDefaultChar=0\r\n' >> "$install_dir/ks.cfg"
  printf 'character player 0 Adventurer %% 0\n' > "$install_dir/characters.txt"
  touch "$install_dir/.complete"
fi
"$bin/localserver" --port 2593 --data "$install_dir" --state "$install_dir/characters.txt" &
server_pid=$!
sleep 0.5
"$bin/client" "$@"
