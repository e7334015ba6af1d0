#!/usr/bin/env bash
# The client program at night against the local server program: the town is
# dark but the campfire in the square casts its pool of light; saying "day"
# brings the daylight back. Both shots are compared around the campfire and
# as a whole.
set -u
. "$(dirname "$0")/../free_port.sh"
client="$1" builder="$2" server="$3" light_check="$4"
tmp=$(mktemp -d)
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}" KS_INSTALL_STORE="$tmp/store" XDG_RUNTIME_DIR="$tmp" KS_DEBUG=1
fail=0

"$builder" --install "$tmp/game" --small --store "$tmp/store" > /dev/null || { echo "world builder failed"; exit 1; }
port=$(free_port)
printf 'LoginServer=127.0.0.1,%d\r\n' "$port" > "$tmp/game/login.cfg"
printf 'autoLogIn=yes\r\nAcctID=tester\r\n' >> "$tmp/game/ks.cfg"
printf 'character tester 0 Wanderer %% 0\n' > "$tmp/characters.txt"
# Nothing wanders or plays its show in front of the campfire.
"$server" --port "$port" --data "$tmp/game" --state "$tmp/characters.txt" --light 24 --wander 0 --show 0 \
  > "$tmp/server.log" 2>&1 &
server_pid=$!
sleep 0.5

cat > "$tmp/night.txt" <<SCRIPT
# Log in and enter the world (generous for a slow sanitizer build).
wait 15000
shot $tmp/night.png
type day
key enter
wait 2000
shot $tmp/day.png
quit
SCRIPT
timeout 60 "$client" --headless --script "$tmp/night.txt" 2> "$tmp/client.log"; code=$?
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=""

if [ "$code" -ne 0 ]; then echo "scripted client exited with $code"; fail=1; fi
grep -q "entered the world" "$tmp/client.log" || { echo "the client did not enter the world"; fail=1; }
# The campfire stands four cells up the screen from the player, who stands
# where the view centres it: the middle of its pool is at (319, 62).
if [ -f "$tmp/night.png" ] && [ -f "$tmp/day.png" ]; then
  "$light_check" "$tmp/night.png" "$tmp/day.png" 319 62 || { echo "no pool of light at night"; fail=1; }
else
  echo "no shots written"; fail=1
fi
[ "$fail" -eq 0 ] || { cat "$tmp/client.log" "$tmp/server.log"; exit 1; }
echo "at night the campfire lit its pool; by day the town was bright"
