#!/usr/bin/env bash
# Creates a character through the four creation screens with the client
# program against the local server: the main menu (no automatic login),
# Connect, the account, New character; a name, a password and the Warrior's
# statistics; a third skill from the list; pony tail, goatee, the hair colour
# and skin sliders pulled to their far ends; a town and a start location;
# Create. The server must have the whole request as the screens made it, keep
# the character in the lowest free slot, and the client must enter the world
# with it made the default character.
set -u
client="$1" builder="$2" server="$3"
. "$(dirname "$0")/headless_game.sh"

make_game "$builder"
start_server "$server"

# Lists open at (230, 125) with rows 14 pixels apart from y 135; a slider is
# pulled by pressing its thumb and moving with the button held.
cat > "$tmp/create.txt" <<SCRIPT
wait 3000
click 318 199        # Connect
wait 2000
type tester
key tab
type secret
key enter
wait 4000
click 192 139        # New character
wait 1500
click 288 181        # Profession...
wait 800
click 250 304        # Warrior: 38 38 24, Weaponlore, Guarding, Smithing
wait 500
click 250 135
type Aldous Reed
click 250 155
type hunter2
wait 300
shot $tmp/statistics.png
click 446 321        # Next
wait 1000
click 193 247        # the third skill's list
wait 800
click 180 318        # Cookery
wait 500
shot $tmp/skills.png
click 382 307        # Next
wait 1000
click 165 208        # Hair style
wait 800
click 250 163        # Pony tail
wait 500
click 379 208        # Beard style
wait 800
click 250 149        # Goatee
wait 500
press 157 254 left   # hair colour: to the last group
wait 100
move 200 254
wait 100
move 259 254
wait 100
release 259 254 left
wait 300
press 270 273 left   # skin: to the last group
wait 100
move 320 273
wait 100
move 362 273
wait 100
release 362 273 left
wait 500
shot $tmp/appearance.png
click 445 161        # Next
wait 1000
click 258 138        # Choose town
wait 800
click 250 163        # Stonereach
wait 500
click 279 212        # Choose place
wait 800
click 250 163        # Stonereach: The North Gate
wait 500
shot $tmp/start.png
click 430 293        # Create
wait 8000
shot $tmp/world.png
quit
SCRIPT
timeout 100 "$client" --headless --script "$tmp/create.txt" 2> "$tmp/client.log"; code=$?
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=""

[ "$code" -eq 0 ] || { echo "scripted client exited with $code"; fail=1; }
grep -q "entered the world" "$tmp/client.log" || { echo "the client did not enter the world"; fail=1; }
if grep -q "^box: \|^message: " "$tmp/client.log"; then echo "unexpected message:"; grep "^box: \|^message: " "$tmp/client.log"; fail=1; fi
for shot in statistics skills appearance start world; do
  [ -f "$tmp/$shot.png" ] || { echo "no $shot shot"; fail=1; }
done
# Every field as sent. Hues are the chosen hue + 1: skin 1001 + 48 (its last
# group) + 1, hair 1101 + 32 (its last group) + 1, beard 1101 + 1. Stonereach
# is the server's town 3; slot 1 is the lowest free.
want='create "Aldous Reed" password of 7 characters sex 0 statistics 38 38 24 skills 4 33 5 33 13 34'
want="$want skin 1050 hair 2 1134 beard 1 1102 town 3 location 3 slot 1 address 0x7F000001"
grep -qxF "localserver: $want" "$tmp/server.log" || { echo "the server did not get: $want"; fail=1; }
[ "$(grep -c "^localserver: create " "$tmp/server.log")" -eq 1 ] || { echo "not exactly one create request"; fail=1; }
grep -qx "character tester 1 Aldous%20Reed hunter2 0 38 38 24 4 33 5 33 13 34 1050 2 1134 1 1102 3 3" \
  "$tmp/characters.txt" || { echo "the character was not kept in slot 1"; fail=1; }
cfg=$(tr -d '\r' < "$tmp/game/ks.cfg")
grep -qx "PlayerName=Aldous Reed" <<< "$cfg" || { echo "ks.cfg lacks PlayerName=Aldous Reed"; fail=1; }
# The new character (the second row) is the one the next automatic login plays.
grep -qx "DefaultChar=1" <<< "$cfg" || { echo "ks.cfg lacks DefaultChar=1"; fail=1; }
[ "$fail" -eq 0 ] || { cat "$tmp/client.log" "$tmp/server.log" "$tmp/characters.txt"; exit 1; }
echo "created a character through the four screens and entered the world with it"
