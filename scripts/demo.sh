#!/bin/sh
# The demo: installs what is missing, builds the installer in the local flavour with
# its demo product, and runs it against the local maker services (tools/demo/wizard_demo.sh).
# With a display the wizard is yours to click; without one it runs under Xvfb and clicks
# through itself, saving screenshots into build/local/demo-shots/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/local"
"$root/scripts/install-packages.sh"
cmake -S "$root" -B "$build" -DOVELSTRA_FLAVOUR=local -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target ovelstra_setup demo_archive layout_probe skin_package
exec "$root/tools/demo/wizard_demo.sh" "$build"
