#!/bin/sh
# The installer's size, stripped, with its embedded skin, against the 1 MiB limit.
#   executable_size.sh <ovelstra_setup>
set -eu
copy=$(mktemp)
trap 'rm -f "$copy"' EXIT
strip -o "$copy" "$1"
size=$(stat -c %s "$copy")
goal=$((1024 * 1024))
awk -v s="$size" -v g="$goal" 'BEGIN { printf "stripped installer: %d bytes (%.2f MiB), ratio to the 1 MiB limit %.2f\n", s, s / 1048576, s / g }'
