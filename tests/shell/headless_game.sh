# Sourced by the scripted client runs: a temporary folder removed on exit
# (with the local server, once started), the environment of a headless run,
# and `fail` for the checks.
. "$(dirname "${BASH_SOURCE[0]}")/../free_port.sh"
tmp=$(mktemp -d)
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}" KS_INSTALL_STORE="$tmp/store" XDG_RUNTIME_DIR="$tmp" KS_DEBUG=1
fail=0

# make_game BUILDER [autologin]: the small world installed in $tmp/game with
# its login server on a free $port, the account "tester" logging in by itself
# when asked, and one character in $tmp/characters.txt.
make_game() {
  "$1" --install "$tmp/game" --small --store "$tmp/store" > /dev/null || { echo "world builder failed"; exit 1; }
  port=$(free_port)
  printf 'LoginServer=127.0.0.1,%d\r\n' "$port" > "$tmp/game/login.cfg"
  [ "${2:-}" = autologin ] && printf 'autoLogIn=yes\r\nAcctID=tester\r\n' >> "$tmp/game/ks.cfg"
  printf 'character tester 0 Wanderer %% 0\n' > "$tmp/characters.txt"
}

# start_server SERVER [OPTION...]: the local server on the game, logging to
# $tmp/server.log; returns once it says where it listens.
start_server() {
  local server="$1"; shift
  "$server" --port "$port" --data "$tmp/game" --state "$tmp/characters.txt" "$@" > "$tmp/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do grep -q "login server on" "$tmp/server.log" && break; sleep 0.1; done
}
