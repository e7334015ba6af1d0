#!/usr/bin/env bash
# Runs the client program itself on the headless backend against the local
# server program: it must log in on its own, enter the world and end cleanly
# on SIGTERM.
set -u
. "$(dirname "$0")/../free_port.sh"
client="$1" builder="$2" server="$3"
tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$tmp"' EXIT
"$builder" --install "$tmp/game" --small --store "$tmp/store" > /dev/null || { echo "world builder failed"; exit 1; }
port=$(free_port)
printf 'LoginServer=127.0.0.1,%d\r\n' "$port" > "$tmp/game/login.cfg"
printf 'autoLogIn=yes\r\nAcctID=tester\r\n' >> "$tmp/game/ks.cfg"
printf 'character tester 0 Wanderer %% 0\n' > "$tmp/characters.txt"
"$server" --port "$port" --data "$tmp/game" --state "$tmp/characters.txt" > "$tmp/server.log" 2>&1 &
pids+=($!)
sleep 0.5
export ASAN_OPTIONS="${ASAN_OPTIONS:-}" KS_INSTALL_STORE="$tmp/store" XDG_RUNTIME_DIR="$tmp" KS_DEBUG=1
"$client" --headless 2> "$tmp/client.log" &
client_pid=$!
pids+=($client_pid)
for _ in $(seq 200); do
  grep -q "entered the world" "$tmp/client.log" && break
  kill -0 "$client_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "entered the world" "$tmp/client.log"; then
  echo "the client did not enter the world"; cat "$tmp/client.log" "$tmp/server.log"; exit 1
fi
kill -TERM "$client_pid"
wait "$client_pid"; code=$?
echo "client entered the world and exited with $code"
[ "$code" -eq 0 ]
