# Sourced by the run and test scripts: start_xvfb starts a virtual X server on
# the first free display number and exports DISPLAY; stop_xvfb stops it.
XVFB_PID=""

start_xvfb() {
  local n=90
  # Another run may take the same free number at the same time: then the
  # server exits at once and the next number is tried.
  for _ in $(seq 20); do
    while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do
      n=$((n + 1))
    done
    # Without -noreset the server resets whenever its last client leaves,
    # which on a loaded machine refuses the next test's connection.
    Xvfb ":${n}" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp \
      -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      # Ours must still run: an answer could come from the other's server.
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if xdpyinfo -display ":${n}" >/dev/null 2>&1 &&
        kill -0 "$XVFB_PID" 2>/dev/null; then
        export DISPLAY=":${n}"
        return 0
      fi
      sleep 0.1
    done
    stop_xvfb
    n=$((n + 1))
  done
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
