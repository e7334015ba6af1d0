# Sourced by the scripts that start a local server: free_port prints a
# loopback port that nothing listens on at the moment, so that tests running
# side by side (or anything else on the machine) do not meet on one port.
free_port() {
  local port
  for _ in $(seq 200); do
    port=$(( 20000 + RANDOM % 30000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "no free loopback port found" >&2
  return 1
}
