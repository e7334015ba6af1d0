#!/usr/bin/env bash
# The client program's sound end to end: a headless run in the town against
# the local server (its mobiles wandering, its show playing) writes what it
# played to a WAV file. The recording is not silent, and the ambient sound
# the server sets once at entry still sounds 20 seconds later, whatever the
# footsteps around the player took meanwhile.
set -u
client="$1" builder="$2" server="$3"
. "$(dirname "$0")/headless_game.sh"

make_game "$builder" autologin
printf 'Music=off\r\n' >> "$tmp/game/ks.cfg"  # the effects alone
start_server "$server"

cat > "$tmp/sound.txt" <<SCRIPT
# Log in (generous for a slow sanitizer build), then stand in the town.
wait 36000
quit
SCRIPT
timeout 100 "$client" --headless --script "$tmp/sound.txt" --audio-out "$tmp/out.wav" 2> "$tmp/client.log"; code=$?
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=""

if [ "$code" -ne 0 ]; then echo "scripted client exited with $code"; fail=1; fi
grep -q "entered the world" "$tmp/client.log" || { echo "the client did not enter the world"; fail=1; }
if [ ! -f "$tmp/out.wav" ]; then
  echo "no recording written"; fail=1
elif [ "$(head -c 4 "$tmp/out.wav")" != RIFF ]; then
  echo "the recording is no WAV file"; fail=1
else
  # The level of each quarter second (5512 frames), both channels; the
  # ambient sound starts at entry, the first quarter that is not silent.
  od -An -v -t d2 -j 44 -w4 "$tmp/out.wav" | awk '
    { sum += $1 * $1 + $2 * $2; n += 2 }
    n == 11024 { printf "%d\n", sqrt(sum / n); sum = 0; n = 0 }' > "$tmp/levels.txt"
  quarters=$(wc -l < "$tmp/levels.txt")
  entry=$(awk '$1 > 20 { print NR; exit }' "$tmp/levels.txt")
  if [ -z "$entry" ]; then
    echo "the recording is silent ($quarters quarter seconds)"; fail=1
  elif [ $((entry + 96)) -gt "$quarters" ]; then
    echo "sound began too late (quarter $entry of $quarters) to hear 24 s of it"; fail=1
  else
    # From 20 s to 24 s after entry every quarter carries the ambient bed.
    quiet=$(awk -v from=$((entry + 80)) -v to=$((entry + 96)) 'NR >= from && NR < to && $1 < 60' "$tmp/levels.txt" | wc -l)
    if [ "$quiet" -ne 0 ]; then
      echo "the ambient sound is gone 20 s after entry ($quiet quiet quarter seconds)"; fail=1
    fi
  fi
fi
if [ "$fail" -ne 0 ]; then
  cat "$tmp/client.log" "$tmp/server.log"
  [ -f "$tmp/levels.txt" ] && tr '\n' ' ' < "$tmp/levels.txt" && echo
  exit 1
fi
echo "the recording sounds, and the ambient sound is still there 20 s after entry"
