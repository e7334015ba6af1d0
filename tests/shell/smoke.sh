#!/usr/bin/env bash
# Starts the real client on SDL's offscreen video driver and its disk audio
# driver, lets it run until its sound reaches the audio file (the start-up
# music) and asks it to close; it must exit cleanly, having made sound.
set -u
client="$1"
builder="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game"
"$builder" --install "$tmp/game" --small > /dev/null || { echo "world builder failed"; exit 1; }
printf '[SOFTWARE\\Corvane Worlds Online\\Elvara Online\\1.0]\nExePath=%s/game/client\n' "$tmp" > "$tmp/store"
# The video drivers SDL loads keep allocations until exit; our own code's leaks
# are checked by the unit tests on the headless backend.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export KS_INSTALL_STORE="$tmp/store" XDG_RUNTIME_DIR="$tmp" SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw"
# The loudest 16-bit sample written so far.
loudest() {
  [ -s "$tmp/audio.raw" ] || { echo 0; return; }
  od -An -v -td2 -w2 "$tmp/audio.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
start=$(date +%s%N)
"$client" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"; echo "client ended early with $?"; exit 1
fi
peak=$(loudest)
for _ in $(seq 20); do
  [ "$peak" -ge 1000 ] && break
  sleep 0.5
  peak=$(loudest)
done
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "client did not close"; kill -9 "$pid"; exit 1; fi
wait "$pid"; code=$?
echo "client exited with $code after $(( ($(date +%s%N) - start) / 1000000 )) ms; loudest sample $peak in $(stat -c %s "$tmp/audio.raw" 2>/dev/null || echo 0) bytes of audio"
[ "$code" -eq 0 ] || exit 1
[ "$peak" -ge 1000 ] || { echo "no sound reached the audio file"; exit 1; }
