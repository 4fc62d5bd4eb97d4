#!/usr/bin/env bash
# Builds Pelmora and starts it, passing every argument through. Without an X
# display it shows the program on a virtual display instead, saves a
# screenshot of its window and stops it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target pelmora -j"$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/pelmora" "$@"
fi

if ! command -v Xvfb >/dev/null; then
  echo "No X display, and Xvfb is not installed: cannot show Pelmora."
  exit 1
fi
echo "No X display: showing Pelmora on a virtual display and saving a screenshot."
. "$root/scripts/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT
"$root/build/pelmora" "$@" &
app=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --name '^Pelmora$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
shot="$root/build/pelmora-screenshot.png"
status=0
if [ -n "$window" ]; then
  sleep 0.5
  import -window "$window" "$shot"
  echo "$shot"
else
  status=1
fi
if kill -0 "$app" 2>/dev/null; then
  kill "$app"
  wait "$app" 2>/dev/null || true
else
  # The program ended by itself (--help, --version, a bad option or file).
  wait "$app" && status=0 || status=$?
fi
exit $status
