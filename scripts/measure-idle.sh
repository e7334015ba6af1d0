#!/usr/bin/env bash
# Measures the client's idle CPU at the main window and its time to the first
# presented frame, on SDL's offscreen driver (or the display, with --display).
# Usage: scripts/measure-idle.sh [path/to/client] [seconds]
set -euo pipefail
client="${1:-build/release/bin/client}"
seconds="${2:-10}"
tmp=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game"
"$(dirname "$client")/worldbuilder" --install "$tmp/game" --small > /dev/null
printf '[SOFTWARE\\Corvane Worlds Online\\Elvara Online\\1.0]\nExePath=%s/game/client\n' "$tmp" > "$tmp/store"
export KS_INSTALL_STORE="$tmp/store" XDG_RUNTIME_DIR="$tmp" KS_DEBUG=1
: "${SDL_VIDEODRIVER:=offscreen}"; export SDL_VIDEODRIVER
"$client" 2> "$tmp/log" &
pid=$!
sleep 2
ticks=$(getconf CLK_TCK)
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
sleep "$seconds"
read -r u2 s2 < <(awk '{print $14, $15}' "/proc/$pid/stat")
echo "idle CPU: $(awk -v d=$(( (u2 + s2) - (u1 + s1) )) -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }') % of one core over ${seconds} s"
grep -m1 'first frame' "$tmp/log" || true
