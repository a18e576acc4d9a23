#!/bin/sh
# Builds the tests of every unit that starts a thread under ThreadSanitizer and runs them:
# the wizard's report hand-over and install controller, the clearing of the product directory and the product's
# backup on two threads, the ZIP read-ahead (alone and under the extraction), the hash's
# read-ahead, and the fonts prepared on a helper thread while the first window is made.
# A reinstall, which sets the earlier product aside on two threads, runs against local
# services of its own on free ports.
set -euf  # no globbing: the arguments hold GoogleTest patterns
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/tsan"

# One test program a line, by its folder in the build: the program, then its arguments.
programs='
ui/ui_handover_threads_test
ui/ui_install_controller_test
engine/engine_tests
engine/extraction/authenticity_tests
engine/extraction/extract_archive_tests
engine/extraction/interrupted_install_tests
engine/extraction/install_transaction_tests --gtest_filter=InstallTransactionTest.AReinstallReplaces*
zip/zip_archive_tests
toolkit/toolkit_layout_tests --gtest_filter=-DisplayScale.*
toolkit/toolkit_exit_during_font_preparation
'
# The font helper outlives a program that ends while it still works; it is never joined, by design.
unjoined_threads=toolkit/toolkit_exit_during_font_preparation

cmake -S "$root" -B "$dir" -DOVELSTRA_FLAVOUR=local -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOVELSTRA_SANITIZE=thread >/dev/null
targets=$(echo "$programs" | while read -r program _; do [ -z "$program" ] || basename "$program"; done)
# shellcheck disable=SC2086  # one word a target
cmake --build "$dir" -j 2 --target $targets

options="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp"
echo "$programs" | while read -r program arguments; do
  [ -n "$program" ] || continue
  leaks=""
  [ "$program" != "$unjoined_threads" ] || leaks=" report_thread_leaks=0"
  echo "== $program $arguments"
  # shellcheck disable=SC2086  # the arguments are words
  TSAN_OPTIONS="$options$leaks" "$dir/tests/$program" $arguments
done
