#!/usr/bin/env bash
# End to end on the distribution image: a maximum installation killed in the
# middle of copying leaves every file complete or absent and a second run
# completes it; a minimum installation made by the image's own welcome lets
# the client enter the world of the local server, reading the data it did
# not copy from the image; under a file-size limit the client plays without
# its disk cache and the installer asks for room as for a full disk.
set -u
. "$(dirname "$0")/../free_port.sh"
bin="$1" source_dir="$2"
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

port=$(free_port)
"$source_dir/scripts/make-image.sh" "$bin" "$tmp/image" --small --port "$port" || fail "making the image"
image="$tmp/image"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_RUNTIME_DIR="$tmp" KS_INSTALL_STORE="$tmp/home/store"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}"
mkdir -p "$HOME"

# 1. Killed in the middle of a maximum installation, then run again.
max="$tmp/max"
printf 'type advanced\nadvanced game\nsize maximum\nfolder %s\nbox yes New Directory\ncopy\n' "$max" > "$tmp/max1.txt"
# The kill may land before anything is copied or after the copy ended: then start again.
killed_mid_copy=""
for _attempt in 1 2 3 4 5 6 7 8 9 10; do
  chmod -R u+w "$max" 2>/dev/null; rm -rf "$max"
  "$image/welcome" --headless --script "$tmp/max1.txt" > "$tmp/max1.log" 2>&1 &
  welcome_pid=$!
  for _ in $(seq 600); do
    [ -e "$max/map0.kdt" ] || [ -e "$max/.map0.kdt.partial" ] && break
    sleep 0.01
  done
  kill -KILL "$welcome_pid" 2>/dev/null
  wait "$welcome_pid" 2>/dev/null
  # Killed after something was copied and before the last file: what this step tests.
  [ -n "$(ls -A "$max" 2>/dev/null)" ] && [ ! -e "$max/statics0.kdt" ] && { killed_mid_copy=yes; break; }
done
[ -n "$killed_mid_copy" ] || fail "no run was killed in the middle of its copy"
(cd "$max" && find . -type f ! -name '.*' | while read -r f; do
  cmp -s "$f" "$image/Client/$f" || echo "incomplete: $f"
done) > "$tmp/incomplete.txt"
[ -s "$tmp/incomplete.txt" ] && { cat "$tmp/incomplete.txt"; fail "a killed copy left an incomplete file"; }
grep -q ExePath "$KS_INSTALL_STORE" 2>/dev/null && fail "a killed copy was recorded"
printf 'type advanced\nadvanced game\nsize maximum\nfolder %s\ncopy\nadvanced back\ntype quit\nbox yes Quit Installing?\n' \
  "$max" > "$tmp/max2.txt"
"$image/welcome" --headless --script "$tmp/max2.txt" > "$tmp/max2.log" 2>&1 || { cat "$tmp/max2.log"; fail "the second run"; }
for f in $(cd "$image/Client" && find . -type f ! -name 'ks*.cfg' ! -name KSUninstall); do
  cmp -s "$max/$f" "$image/Client/$f" || fail "after the second run $f differs"
done
[ -z "$(find "$max" -name '*.partial')" ] || fail "partial files were left"
grep -q "^CdRomDataPath=$max"$'\r'"\$" "$max/ks.cfg" || fail "maximum ks.cfg: $(cat -A "$max/ks.cfg")"
echo "killed maximum installation completed by a second run"

# 2. A minimum installation, then the client through the launcher's folder.
game="$tmp/game"
printf 'menu reinstall\ntype advanced\nadvanced game\nbox yes Elvara Online Detected\nsize minimum\nfolder %s\n%s\n%s\ncopy\nadvanced back\ntype quit\nbox yes Quit Installing?\n' \
  "$game" "box yes New Directory" "box no Changing Directories On Reinstall" > "$tmp/min.txt"
"$image/welcome" --headless --script "$tmp/min.txt" > "$tmp/min.log" 2>&1 || { cat "$tmp/min.log"; fail "minimum installation"; }
grep -q "^ExePath=$game/client\$" "$KS_INSTALL_STORE" || fail "store: $(cat "$KS_INSTALL_STORE")"
grep -q "^CdRomDataPath=$image/Client"$'\r'"\$" "$game/ks.cfg" || fail "minimum ks.cfg: $(cat -A "$game/ks.cfg")"
[ -e "$game/map0.kdt" ] && fail "a minimum installation copied map0.kdt"
[ "$(stat -c %a "$game/ks.cfg")" = 600 ] || fail "ks.cfg is not private"

# Waits up to 30 s for the client writing LOG (process PID) to enter the world.
wait_for_world() {
  for _ in $(seq 300); do
    grep -q "entered the world" "$1" && return 0
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "entered the world" "$1"
}

printf 'autoLogIn=yes\r\nAcctID=tester\r\n' >> "$game/ks.cfg"
printf 'character tester 0 Wanderer %% 0\n' > "$tmp/characters.txt"
"$bin/localserver" --port "$port" --data "$image/Client" --state "$tmp/characters.txt" > "$tmp/server.log" 2>&1 &
pids+=($!)
sleep 0.5
KS_DEBUG=1 "$game/ks" --headless 2> "$tmp/client.log" &
client_pid=$!
pids+=($client_pid)
wait_for_world "$tmp/client.log" "$client_pid" || { cat "$tmp/client.log" "$tmp/server.log"; fail "the client did not enter the world"; }
grep -q "$image/Client/map0.kdt" "/proc/$client_pid/maps" || fail "the client does not read map0.kdt from the image"
kill -TERM "$client_pid"
wait "$client_pid"; code=$?
echo "installed client entered the world from the image and exited with $code"
[ "$code" -eq 0 ] || fail "the client exited with $code"

# Under a file-size limit below its cache's size the client plays without the cache.
rm -f "$game/cache.ks"
(ulimit -f 1024; export KS_DEBUG=1; exec "$game/ks" --headless) 2> "$tmp/limited-client.log" &
client_pid=$!
pids+=($client_pid)
wait_for_world "$tmp/limited-client.log" "$client_pid" || { cat "$tmp/limited-client.log"; fail "under a file-size limit the client did not enter the world"; }
kill -TERM "$client_pid"
wait "$client_pid"; code=$?
[ "$code" -eq 0 ] || fail "under a file-size limit the client exited with $code"
grep -q "without the disk cache" "$tmp/limited-client.log" || fail "no word of the missing cache: $(cat "$tmp/limited-client.log")"
[ -e "$game/cache.ks" ] && fail "a file-size limit left cache.ks ($(stat -c %s "$game/cache.ks") bytes)"
echo "under a file-size limit the client played without its cache"

# 3. The uninstaller that the installation put in the user's data folder.
"$XDG_DATA_HOME/elvara-online/KSUninstall" > "$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log"; fail "uninstalling"; }
[ -e "$game/client" ] || [ -e "$game/ks.cfg" ] && fail "the uninstaller left the game's files"
grep -q ExePath "$KS_INSTALL_STORE" && fail "the uninstaller left the record"
[ -e "$XDG_DATA_HOME/applications/elvara-online" ] && fail "the uninstaller left the menu entries"
echo "uninstalled"

# 4. Under a file-size limit the installer asks for room as for a full disk,
# and cancelling leaves no partial file.
limited="$tmp/limited"
printf 'type advanced\nadvanced game\nsize maximum\nfolder %s\nbox yes New Directory\ncopy\nbox cancel Not Enough Room\nadvanced back\ntype quit\nbox yes Quit Installing?\n' \
  "$limited" > "$tmp/limited.txt"
(ulimit -f 1024; exec "$image/welcome" --headless --script "$tmp/limited.txt") > "$tmp/limited.log" 2>&1 ||
  { cat "$tmp/limited.log"; fail "installing under a file-size limit"; }
[ -z "$(find "$limited" -name '*.partial')" ] || fail "a file-size limit left partial files"
grep -q ExePath "$KS_INSTALL_STORE" && fail "a cancelled installation was recorded"
echo "under a file-size limit the installer asked for room and left no partial file"

# 5. A second copy of welcome ends at once.
printf 'box ok ERROR\n' > "$tmp/second.txt"
flock "$XDG_RUNTIME_DIR/elvara-KSWelcomeMap.lock" \
  "$image/welcome" --headless --script "$tmp/second.txt" > "$tmp/second.log" 2>&1; code=$?
[ "$code" -eq 1 ] || fail "a second copy ended with $code"
grep -q "Another instance of Welcome is already running." "$tmp/second.log" || fail "no second-copy message"
echo "a second copy ended with the message"
