#!/bin/sh
# The demo: installs what is missing, builds the installer in the local flavour with
# its demo product, and runs it against the local maker services (tools/demo/wizard_demo.sh).
# With a display the wizard is yours to click; without one it runs under Xvfb and clicks
# through itself, saving screenshots into build/local/demo-shots/. Then the same for the
# Windows build under wine64 (build/windows, screenshots in build/windows/demo-shots/),
# unless --linux-only is given or wine64 is missing.
#   scripts/demo.sh [--linux-only]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
linux_only=0
[ "${1:-}" = --linux-only ] && linux_only=1
"$root/scripts/install-packages.sh"

build="$root/build/local"
cmake -S "$root" -B "$build" -DOVELSTRA_FLAVOUR=local -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target ovelstra_setup demo_archive layout_probe skin_package
"$root/tools/demo/wizard_demo.sh" "$build"

wine=/usr/lib/wine/wine64
if [ $linux_only = 1 ] || [ ! -x "$wine" ]; then
  exit 0
fi
echo "== The Windows build under wine64"
windows="$root/build/windows"
cmake -S "$root" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DOVELSTRA_FLAVOUR=local >/dev/null
cmake --build "$windows" -j "$(nproc)" --target ovelstra_setup demo_archive layout_probe trust_in_root_store
"$root/tools/demo/wizard_demo.sh" "$windows" --wine
