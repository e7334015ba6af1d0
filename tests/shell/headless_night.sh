#!/usr/bin/env bash
# The client program at night against the local server program: the town is
# dark but the campfire in the square casts its pool of light; saying "day"
# brings the daylight back. Both shots are compared around the campfire and
# as a whole.
set -u
client="$1" builder="$2" server="$3" light_check="$4"
. "$(dirname "$0")/headless_game.sh"

make_game "$builder" autologin
# Nothing wanders or plays its show in front of the campfire.
start_server "$server" --light 24 --wander 0 --show 0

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
