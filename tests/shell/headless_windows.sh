#!/usr/bin/env bash
# Drives the client program with an input script against the local server
# program, which opens a hue picker, a question menu and a text entry prompt
# once the player is in the world (the prompt in front, with the keyboard).
# Enter in the prompt answers its text with what was typed after it; a double
# click on the question menu's first picture answers position 1 with that
# entry's graphic; the hue picker's OK answers the starting hue 3 with the
# value the server sent.
set -u
client="$1" builder="$2" server="$3"
. "$(dirname "$0")/headless_game.sh"

make_game "$builder" autologin
start_server "$server" --open hue --open menu --open prompt

# The question menu opens at (0, 0): its picture strip starts at (34, 32).
# The hue picker opens at (170, 170): its OK gem is at (436, 276).
cat > "$tmp/windows.txt" <<SCRIPT
wait 20000
shot $tmp/windows.png
type Fido
key enter
wait 1000
doubleclick 37 55
wait 1000
click 448 288
wait 1500
quit
SCRIPT
timeout 100 "$client" --headless --script "$tmp/windows.txt" 2> "$tmp/client.log"; code=$?
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=""

if [ "$code" -ne 0 ]; then echo "scripted client exited with $code"; fail=1; fi
grep -q "entered the world" "$tmp/client.log" || { echo "the client did not enter the world"; fail=1; }
[ -f "$tmp/windows.png" ] || { echo "no shot of the windows"; fail=1; }
# Each answer names the player's serial.
expect() {
  grep -qE "^localserver: $1$" "$tmp/server.log" || { echo "the server did not record: $1"; fail=1; }
}
expect "prompt of 0x[0-9A-F]{8} answered \"RexFido\""
expect "menu 7 of 0x[0-9A-F]{8} answered position 1 graphic 3934 hue 0"
expect "hue picker of 0x[0-9A-F]{8} answered value 66 hue 3"
[ "$fail" -eq 0 ] || { cat "$tmp/client.log" "$tmp/server.log"; exit 1; }
echo "the question menu, hue picker and prompt answered the server"
