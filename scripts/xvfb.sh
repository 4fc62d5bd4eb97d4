# Sourced by the run and test scripts: start_xvfb starts a virtual X server on
# a free display number and exports DISPLAY; stop_xvfb stops it.
XVFB_PID=""

start_xvfb() {
  # The server picks a free display number itself and writes it to fd 3:
  # several test runs on one machine could otherwise choose the same number
  # at once, and the one that lost would go on talking to the other's server.
  # Without -noreset the server resets whenever its last client leaves,
  # which on a loaded machine refuses the next test's connection.
  local out n
  out=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp \
    -noreset 3>"$out" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    n=$(head -n 1 "$out" 2>/dev/null)
    if [ -n "$n" ] && xdpyinfo -display ":${n}" >/dev/null 2>&1; then
      rm -f "$out"
      export DISPLAY=":${n}"
      return 0
    fi
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  rm -f "$out"
  echo "Could not start Xvfb" >&2
  return 1
}

stop_xvfb() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
