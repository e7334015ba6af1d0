#!/usr/bin/env bash
# Measures the client's idle CPU, at the main window or standing in the world
# (logged in to the local server on its own), and its time to the first
# presented frame, on SDL's offscreen driver (or the display, with --display).
# Usage: scripts/measure-idle.sh [--world] [--display] [path/to/client] [seconds]
set -euo pipefail
. "$(dirname "$0")/../tests/free_port.sh"
where="main window"
for arg in "$@"; do
  case "$arg" in
    --world) where="in the world"; shift ;;
    --display) display=1; shift ;;
    *) break ;;
  esac
done
client="${1:-build/release/bin/client}"
seconds="${2:-10}"
bin=$(dirname "$client")
tmp=$(mktemp -d)
pid="" server_pid=""
trap 'kill $pid $server_pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game"
"$bin/worldbuilder" --install "$tmp/game" --small > /dev/null
printf '[SOFTWARE\\Corvane Worlds Online\\Elvara Online\\1.0]\nExePath=%s/game/client\n' "$tmp" > "$tmp/store"
if [ "$where" = "in the world" ]; then
  # The local server, and a client that logs in on its own.
  port=$(free_port)
  printf 'LoginServer=127.0.0.1,%d\r\n' "$port" > "$tmp/game/login.cfg"
  printf 'autoLogIn=yes\r\nAcctID=idler\r\n' >> "$tmp/game/ks.cfg"
  printf 'character idler 0 Idler %% 0\n' > "$tmp/characters.txt"
  "$bin/localserver" --port "$port" --data "$tmp/game" --state "$tmp/characters.txt" > "$tmp/server.log" 2>&1 &
  server_pid=$!
  sleep 0.5
fi
export KS_INSTALL_STORE="$tmp/store" XDG_RUNTIME_DIR="$tmp" KS_DEBUG=1
[ -z "${display:-}" ] && { : "${SDL_VIDEODRIVER:=offscreen}"; export SDL_VIDEODRIVER; }
"$client" 2> "$tmp/log" &
pid=$!
for _ in $(seq 100); do
  if [ "$where" = "main window" ] || grep -q "entered the world" "$tmp/log"; then break; fi
  sleep 0.1
done
if [ "$where" = "in the world" ] && ! grep -q "entered the world" "$tmp/log"; then
  echo "the client did not enter the world"; cat "$tmp/log"; exit 1
fi
sleep 2
# Two readings: the scheduler's own running time of every thread (exact), and
# the kernel's tick sampling of user and system time (coarse: 10 ms a tick).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
ticks=$(getconf CLK_TCK)
n1=$(cpu_ns)
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
sleep "$seconds"
n2=$(cpu_ns)
read -r u2 s2 < <(awk '{print $14, $15}' "/proc/$pid/stat")
exact=$(awk -v d=$(( n2 - n1 )) -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / 1e9 / s }')
sampled=$(awk -v d=$(( (u2 + s2) - (u1 + s1) )) -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }')
echo "idle CPU $where: $exact % of one core over ${seconds} s (tick sampling: $sampled %)"
grep -m1 'first frame' "$tmp/log" || true
grep -m1 'main loop reached' "$tmp/log" || true
