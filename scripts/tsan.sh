#!/bin/sh
# Builds the wizard's report hand-over test alone under ThreadSanitizer and runs it:
# a worker thread reporting at full speed, a user-interface thread draining, a close
# while reports are still coming.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/tsan"
cmake -S "$root" -B "$dir" -DOVELSTRA_FLAVOUR=local -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOVELSTRA_SANITIZE=thread >/dev/null
cmake --build "$dir" -j 2 --target ui_handover_threads_test
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$dir/tests/ui/ui_handover_threads_test"
cmake --build "$dir" -j 2 --target ui_install_controller_test
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$dir/tests/ui/ui_install_controller_test"
