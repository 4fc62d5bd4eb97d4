#!/usr/bin/env bash
# Checks that includes run down the layers of src/: raster at the bottom,
# then palette, the painting engine and the file readers, then the canvas,
# effects and transforms, the widget kit, the window, and the application on
# top. An include that runs up a layer must be one of those the design needs,
# listed in scripts/layer-crossings.txt; any other fails the check. With
# --list it prints every upward include instead.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
allowed="$root/scripts/layer-crossings.txt"

rank() {
  case "$1" in
  raster) echo 0 ;;
  palette) echo 1 ;;
  paint | file) echo 2 ;;
  canvas | fx | transform) echo 3 ;;
  ui/kit) echo 4 ;;
  ui) echo 5 ;;
  app) echo 6 ;;
  *) echo -1 ;;
  esac
}

layer() {
  local path="$1"
  case "$path" in
  ui/kit/*) echo ui/kit ;;
  *) echo "${path%%/*}" ;;
  esac
}

crossings() {
  (cd "$root/src" && grep -rHo '^#include "[^"]*"' --include='*.cpp' --include='*.h' .) |
    while IFS= read -r line; do
      local file="${line%%:*}"
      file="${file#./}"
      local inc="${line#*#include \"}"
      inc="${inc%\"}"
      local from to
      from="$(layer "$file")"
      to="$(layer "$inc")"
      local rf rt
      rf="$(rank "$from")"
      rt="$(rank "$to")"
      if [ "$rt" -lt 0 ]; then
        # Generated headers sit with their layer (app/Version.h).
        continue
      fi
      if [ "$rt" -gt "$rf" ]; then
        echo "$from $file -> $inc"
      fi
    done | sort
}

if [ "${1:-}" = "--list" ]; then
  crossings
  exit 0
fi

# FROM-LAYER and HEADER pattern of each allowed crossing.
mapfile -t rules < <(grep -v '^#' "$allowed" | grep -- ' -> ')

status=0
while IFS=' ' read -r from file arrow inc; do
  ok=0
  for rule in "${rules[@]}"; do
    rule_from="${rule%% -> *}"
    rule_inc="${rule#* -> }"
    # shellcheck disable=SC2053
    if [ "$rule_from" = "$from" ] && [[ $inc == $rule_inc ]]; then
      ok=1
      break
    fi
  done
  if [ $ok -eq 0 ]; then
    echo "Include runs up the layers: $file $arrow $inc"
    status=1
  fi
done < <(crossings)
[ $status -eq 0 ] && echo "Layers: no new upward includes"
exit $status
