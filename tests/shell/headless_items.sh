#!/usr/bin/env bash
# Moves gold from the backpack into a chest with the client program against
# the local server: the chest by the start opened by a double click and its
# window dragged down; the player's paperdoll by a double click on the
# player, dragged by its name plate from the top right corner to the left,
# the backpack by a double click on it there; the gold in it pressed
# and moved, which asks for an amount; 7 typed and Enter; the 7 coins carried
# over the chest's window and let go there.
set -u
client="$1" builder="$2" server="$3"
. "$(dirname "$0")/headless_game.sh"

make_game "$builder" autologin
# Nobody wanders and the show stands still, so the square looks the same every run.
start_server "$server" --wander 0 --show 0

# The player stands at (320, 200), the metal chest at (428, 262). The chest's
# window opens at (450, 10) and is dragged to (450, 250); the paperdoll opens
# at (382, 0) and is dragged to (10, 10), where its backpack lies at (145,
# 120); the backpack's window at (400, 10) with the gold at (455, 88).
cat > "$tmp/items.txt" <<SCRIPT
wait 15000
doubleclick 428 262
wait 1500
press 540 20 left
wait 100
move 540 100
wait 100
move 540 260
wait 100
release 540 260 left
wait 500
doubleclick 318 218
wait 1500
shot $tmp/paperdoll.png
doubleclick 318 218  # again, should the first have come as two clicks (it only raises the window)
wait 1500
press 512 300 left
wait 100
move 400 305
wait 100
move 140 310
wait 100
release 140 310 left
wait 500
doubleclick 145 120
wait 1500
doubleclick 145 120
wait 1500
shot $tmp/windows.png
press 455 88 left
wait 100
move 463 88
wait 1000
release 463 88 left
wait 300
type 7
key enter
wait 1000
move 530 390
wait 300
click 530 390
wait 1500
shot $tmp/dropped.png
quit
SCRIPT
timeout 100 "$client" --headless --script "$tmp/items.txt" 2> "$tmp/client.log"; code=$?
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=""

[ "$code" -eq 0 ] || { echo "scripted client exited with $code"; fail=1; }
grep -q "entered the world" "$tmp/client.log" || { echo "the client did not enter the world"; fail=1; }
for shot in windows dropped; do [ -f "$tmp/$shot.png" ] || { echo "no $shot shot"; fail=1; }; done
# Gold is graphic 3821, the metal chest 3648.
grep -qx "localserver: dropped 7 of graphic 3821 into graphic 3648" "$tmp/server.log" ||
  { echo "the server did not get 7 gold coins into the chest"; fail=1; }
[ "$fail" -eq 0 ] || { cat "$tmp/client.log" "$tmp/server.log"; exit 1; }
echo "took 7 gold coins from the backpack into the chest"
