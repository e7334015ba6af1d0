#!/usr/bin/env bash
# Logs in through the screens with the client program against the local
# server: the main menu at start-up (no automatic login), Connect, the
# account typed with its password remembered, the character list, Back to
# the main menu, Connect again on the open connection (the remembered account
# is filled in), the second character picked and played into the world.
# An automatic login that cannot start (no account) or fails (no server)
# brings up the main menu, never a blank window.
set -u
client="$1" builder="$2" server="$3"
. "$(dirname "$0")/headless_game.sh"

make_game "$builder"
printf 'character tester 0 Wanderer %% 0\ncharacter tester 1 Rover %% 0\n' > "$tmp/characters.txt"
start_server "$server"

# Connect (318, 199); the remember box (269, 220); the second row (277, 209).
cat > "$tmp/login.txt" <<SCRIPT
wait 3000
shot $tmp/menu.png
click 318 199
wait 2000
type tester
key tab
type secret
click 269 220
key enter
wait 4000
shot $tmp/list.png
key escape   # Back: the main menu again
wait 1500
shot $tmp/menu2.png
click 318 199
wait 2000
shot $tmp/account.png
key enter    # the remembered account
wait 4000
click 277 209
key enter
wait 10000
shot $tmp/world.png
quit
SCRIPT
timeout 90 "$client" --headless --script "$tmp/login.txt" 2> "$tmp/client.log"; code=$?
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=""

[ "$code" -eq 0 ] || { echo "scripted client exited with $code"; fail=1; }
grep -q "entered the world" "$tmp/client.log" || { echo "the client did not enter the world"; fail=1; }
[ "$(grep -c "main menu shown" "$tmp/client.log")" -eq 1 ] || { echo "the main menu was not made once"; fail=1; }
if grep -q "^box: \|^message: " "$tmp/client.log"; then echo "unexpected message:"; grep "^box: \|^message: " "$tmp/client.log"; fail=1; fi
for shot in menu list menu2 account world; do
  [ -f "$tmp/$shot.png" ] || { echo "no $shot shot"; fail=1; }
done
cfg=$(tr -d '\r' < "$tmp/game/ks.cfg")
for line in "AcctID=tester" "RememberAcctPW=yes" "PlayerName=Rover" "DefaultChar=1"; do
  grep -qx "$line" <<< "$cfg" || { echo "ks.cfg lacks $line"; fail=1; }
done
grep -q "^AcctPassword=." <<< "$cfg" || { echo "the remembered password was not stored"; fail=1; }
grep -qx "AcctPassword=secret" <<< "$cfg" && { echo "the password was stored in clear"; fail=1; }
if [ "$fail" -ne 0 ]; then cat "$tmp/client.log" "$tmp/server.log"; fi

printf 'wait 3000\nshot %s\nquit\n' "$tmp/auto.png" > "$tmp/auto.txt"
for case in "no account" "no server"; do
  cp "$tmp/game/ks.cfg" "$tmp/ks.cfg.played"
  grep -v "^AcctID=\|^autoLogIn=" "$tmp/ks.cfg.played" > "$tmp/game/ks.cfg"
  printf 'autoLogIn=yes\r\n' >> "$tmp/game/ks.cfg"
  if [ "$case" = "no server" ]; then
    printf 'AcctID=tester\r\n' >> "$tmp/game/ks.cfg"
    printf 'LoginServer=127.0.0.1,1\r\n' > "$tmp/game/login.cfg"  # nothing listens on port 1
  fi
  timeout 60 "$client" --headless --script "$tmp/auto.txt" 2> "$tmp/auto.log"; code=$?
  [ "$code" -eq 0 ] || { echo "$case: client exited with $code"; fail=1; }
  grep -q "main menu shown" "$tmp/auto.log" || { echo "$case: the main menu is not shown"; cat "$tmp/auto.log"; fail=1; }
done
grep -q "^message: Couldn't connect" "$tmp/auto.log" || { echo "no server: no message"; fail=1; }
[ "$fail" -eq 0 ] && echo "logged in through the screens, went back and played the second character"
exit "$fail"
