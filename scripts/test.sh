#!/bin/sh
# Runs every test: installs what is missing, builds the local flavour twice (plain,
# and with AddressSanitizer + UndefinedBehaviorSanitizer) and runs CTest in both,
# compiles every source above win32/ against the real Windows headers (mingw-w64),
# builds the Windows configuration (local flavour, GoogleTest built from Debian's sources)
# and runs its CTest under wine64, then runs the fuzz
# targets for a bounded time and the tests of the units that start threads under ThreadSanitizer.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-packages.sh"
jobs=$(nproc)

build_and_test() {
  dir=$1; shift
  cmake -S "$root" -B "$dir" -DOVELSTRA_FLAVOUR=local -DOVELSTRA_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

build_and_test "$root/build/local" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug "-DOVELSTRA_SANITIZE=address;undefined"
python3 "$root/scripts/windows_compile_check.py" "$root/build/local"
# The Windows tests share one Wine prefix in the tree; where wine64 is missing they report
# themselves skipped. The local flavour points them at the local services, which CTest
# starts on the host for them.
windows="$root/build/windows"
cmake -S "$root" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DOVELSTRA_FLAVOUR=local >/dev/null
cmake --build "$windows" -j "$jobs"
(cd "$windows" && ctest --output-on-failure -j "$jobs")
"$root/scripts/fuzz.sh" 20
"$root/scripts/tsan.sh"
echo "All tests passed."
