#!/bin/sh
# The demo: installs what is missing, builds the local flavour, makes a signed demo
# archive, starts the local maker services and runs one installation without a
# window in a fresh prefix under build/demo, then shows what the services received
# and what landed on disk.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/local"
demo="$root/build/demo"
"$root/scripts/install-packages.sh"

cmake -S "$root" -B "$build" -DOVELSTRA_FLAVOUR=local -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target headless_install
trust="$build/local-services"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

rm -rf "$demo"
mkdir -p "$demo/files" "$demo/content/resources"
printf '#!/bin/sh\necho "Ovelstra 9.2.190"\n' > "$demo/content/Ovelstra.exe"
printf 'Ovelstra demo product\n' > "$demo/content/readme.txt"
printf 'greeting=Hello from Ovelstra\n' > "$demo/content/resources/strings.txt"
(cd "$demo/content" && zip -q -r "$demo/files/ovelstra.zip" .)
minisign -S -s "$trust/signing.sec" -m "$demo/files/ovelstra.zip" -t "Ovelstra 9.2.190 demo" >/dev/null

mirror="http://$(cache_value OVELSTRA_MIRROR1_HOST)/products/ovelstra.zip"
printf '{"version": {"mode": "answer", "body": "{\\"code\\":0,\\"durl\\":\\"%s\\"}"}}\n' "$mirror" > "$demo/behaviour.json"
/usr/bin/python3 "$root/tools/local_services/local_services.py" \
  --version "$(cache_value OVELSTRA_VERSION_HOST)" --report "$(cache_value OVELSTRA_REPORT_HOST)" \
  --mirror1 "$(cache_value OVELSTRA_MIRROR1_HOST)" --mirror2 "$(cache_value OVELSTRA_MIRROR2_HOST)" \
  --mirror3 "$(cache_value OVELSTRA_MIRROR3_ADDR):8000" \
  --cert "$trust/server.pem" --key "$trust/server.key" --files "$demo/files" \
  --behaviour "$demo/behaviour.json" --log "$demo/requests.log" --ready "$demo/ready" --lifetime 600 &
services=$!
trap 'kill $services 2>/dev/null || true' EXIT INT TERM
tries=0
until [ -f "$demo/ready" ]; do
  tries=$((tries + 1))
  [ $tries -le 200 ] || { echo "The local services did not start." >&2; exit 1; }
  sleep 0.1
done

echo "== Install run (statuses and progress)"
status=0
OVELSTRA_PREFIX="$demo/prefix" "$build/tools/headless_install/headless_install" 'C:\Program Files (x86)' \
  2>"$demo/transfer-trace.log" || status=$?
echo "== Requests the services received"
/usr/bin/python3 "$root/tools/local_services/show_requests.py" "$demo/requests.log"
echo "== What landed on disk (prefix $demo/prefix)"
(cd "$demo/prefix/drive_c" && find "Program Files (x86)" users/Public/Desktop -mindepth 1 | sort)
echo "== Registry entries of the product"
find "$demo/prefix" -maxdepth 1 -name '*.reg' -exec grep -h -A12 'Ovelstra\]' {} + || true
echo "(libcurl's trace of the transfers: $demo/transfer-trace.log)"
exit $status
