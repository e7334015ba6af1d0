#!/usr/bin/env bash
# Drives the client program's mouse with an input script against the local
# server program: holding the right button toward the lower right walks the
# player east (the view scrolls up and left by whole steps with the player
# centred), and a double right-click on the ground walks there by path.
set -u
client="$1" builder="$2" server="$3" scroll_check="$4"
. "$(dirname "$0")/headless_game.sh"

make_game "$builder" autologin
start_server "$server"

cat > "$tmp/mouse.txt" <<SCRIPT
# Log in and enter the world (generous for a slow sanitizer build).
wait 20000
move 420 290
wait 300
shot $tmp/before.png
press 420 290 right   # right of and below the centre: east on the map
wait 1200
release 420 290 right
wait 2500
shot $tmp/walked.png
# Two right clicks on the ground above the player: a path there.
click 320 120 right
click 320 120 right
wait 5000
shot $tmp/path.png
quit
SCRIPT
timeout 100 "$client" --headless --script "$tmp/mouse.txt" 2> "$tmp/client.log"; code=$?
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=""

if [ "$code" -ne 0 ]; then echo "scripted client exited with $code"; fail=1; fi
grep -q "entered the world" "$tmp/client.log" || { echo "the client did not enter the world"; fail=1; }
for f in before walked path; do [ -f "$tmp/$f.png" ] || { echo "no $f shot"; fail=1; }; done

# Moves east on the map: the world slides 22 pixels left and up a step.
walked=0
if [ -f "$tmp/before.png" ] && [ -f "$tmp/walked.png" ]; then
  for n in 1 2 3 4 5 6 7 8; do
    if "$scroll_check" "$tmp/before.png" "$tmp/walked.png" $((-22 * n)) $((-22 * n)) > /dev/null 2>&1; then
      walked=$n; break
    fi
  done
  [ "$walked" -ge 1 ] || { echo "holding the right button did not walk east with the player centred"; fail=1; }
fi
# The path goes up the screen: the world slides down by whole steps (each
# step moves it 22 pixels on both axes, or 44 on one).
pathed=0
if [ -f "$tmp/walked.png" ] && [ -f "$tmp/path.png" ]; then
  for q in 2 4 6 8 3 5 7 9; do
    for p in 0 -1 1 -2 2 -3 3 -4 4; do
      [ $(((p + q) % 2)) -eq 0 ] || continue
      if "$scroll_check" "$tmp/walked.png" "$tmp/path.png" $((22 * p)) $((22 * q)) > /dev/null 2>&1; then
        pathed=$(( (q + (p < 0 ? -p : p)) / 2 )); break 2
      fi
    done
  done
  # The town's people wander and may stand in the way, so one step of the
  # path is enough here; the in-process run checks the whole path.
  [ "$pathed" -ge 1 ] || { echo "the double right-click did not walk up the screen"; fail=1; }
fi
steps=$(sed -n 's/^localserver: \([0-9]*\) step requests$/\1/p' "$tmp/server.log")
[ "${steps:-0}" -ge $((walked + pathed)) ] || { echo "the server saw ${steps:-no} step requests"; fail=1; }
[ "$fail" -eq 0 ] || { cat "$tmp/client.log" "$tmp/server.log"; exit 1; }
echo "scripted mouse walked $walked steps east and $pathed by path ($steps step requests)"
