#!/usr/bin/env bash
# The headless client program writes every message box to standard error as
# "box: CAPTION: TEXT", and every message window as "message: TEXT": a run
# that fails says why.
set -u
client="$1" builder="$2"
tmp=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}" XDG_RUNTIME_DIR="$tmp"
fail=0

# Waits up to 20 s for a line in the client's log.
expect_line() {
  for _ in $(seq 200); do
    grep -qxF "$1" "$2" && return 0
    sleep 0.1
  done
  echo "missing in $2: $1"; cat "$2"; fail=1
}

# No installation: the box before the main window.
mkdir "$tmp/empty"
(cd "$tmp/empty" && KS_INSTALL_STORE="$tmp/empty/none" timeout 20 "$client" --headless 2> "$tmp/uninstalled.log")
expect_line "box: ERROR: Elvara Online does not appear to be installed correctly on your system." "$tmp/uninstalled.log"

# Installed, but the login server is down: the login's message window, and the client runs on.
"$builder" --install "$tmp/game" --small --store "$tmp/store" > /dev/null || { echo "world builder failed"; exit 1; }
# Nothing listens on port 1.
printf 'LoginServer=127.0.0.1,1\r\n' > "$tmp/game/login.cfg"
printf 'autoLogIn=yes\r\nAcctID=tester\r\n' >> "$tmp/game/ks.cfg"
KS_INSTALL_STORE="$tmp/store" "$client" --headless 2> "$tmp/down.log" &
pid=$!
expect_line "message: Couldn't connect to Elvara Online.  Please try again in a few moments." "$tmp/down.log"
kill -TERM "$pid"; wait "$pid"; code=$?; pid=""
[ "$code" -eq 0 ] || { echo "client exited with $code"; fail=1; }
[ "$fail" -eq 0 ] && echo "message boxes reach standard error"
exit "$fail"
