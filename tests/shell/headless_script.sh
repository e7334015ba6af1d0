#!/usr/bin/env bash
# Drives the client program with an input script against the local server
# program: it enters the world, walks, writes shots and quits by itself. The
# shots show the view scrolled by the step taken with the player still centred.
# A script with an unknown command is refused with exit code 2, naming the line.
set -u
client="$1" builder="$2" server="$3" scroll_check="$4"
. "$(dirname "$0")/headless_game.sh"

# A bad script is refused before anything runs.
printf 'wait 10\n# a comment\njump 3\n' > "$tmp/bad.txt"
"$client" --headless --script "$tmp/bad.txt" 2> "$tmp/bad.log"; code=$?
if [ "$code" -ne 2 ] || ! grep -qF 'line 3: unknown command "jump"' "$tmp/bad.log"; then
  echo "bad script: exit $code"; cat "$tmp/bad.log"; fail=1
fi
"$client" --headless --script "$tmp/missing.txt" 2> "$tmp/missing.log"; code=$?
if [ "$code" -ne 2 ] || ! grep -qF "cannot read script $tmp/missing.txt" "$tmp/missing.log"; then
  echo "missing script: exit $code"; cat "$tmp/missing.log"; fail=1
fi

make_game "$builder" autologin
start_server "$server"

cat > "$tmp/walk.txt" <<SCRIPT
# Log in and enter the world (generous for a slow sanitizer build), then walk.
wait 15000
shot $tmp/before.png
key up   # the player faces south: a turn
wait 400
key up   # steps up the screen (one may be held back on a slow machine)
wait 400
key up
wait 2000
shot $tmp/walk.png
key right
wait 400
quit
SCRIPT
timeout 60 "$client" --headless --script "$tmp/walk.txt" 2> "$tmp/client.log"; code=$?
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=""

if [ "$code" -ne 0 ]; then echo "scripted client exited with $code"; fail=1; fi
grep -q "entered the world" "$tmp/client.log" || { echo "the client did not enter the world"; fail=1; }
if [ ! -f "$tmp/walk.png" ]; then
  echo "no shot written"; fail=1
else
  size=$(od -An -tu1 -j16 -N8 "$tmp/walk.png" | tr -s ' ')
  [ "$size" = " 0 0 2 128 0 0 1 224" ] || { echo "shot is not 640x480: $size"; fail=1; }
fi
# Steps up the screen: the world moved down by 44 pixels a step, the player did not.
if [ -f "$tmp/before.png" ] && [ -f "$tmp/walk.png" ]; then
  "$scroll_check" "$tmp/before.png" "$tmp/walk.png" 0 88 || "$scroll_check" "$tmp/before.png" "$tmp/walk.png" 0 44 ||
    { echo "the view did not scroll by the steps taken with the player centred"; fail=1; }
fi
steps=$(sed -n 's/^localserver: \([0-9]*\) step requests$/\1/p' "$tmp/server.log")
[ "${steps:-0}" -ge 3 ] || { echo "the server saw ${steps:-no} step requests"; fail=1; }
[ "$fail" -eq 0 ] || { cat "$tmp/client.log" "$tmp/server.log"; exit 1; }
echo "scripted client walked ($steps step requests), wrote a shot and exited with 0"
