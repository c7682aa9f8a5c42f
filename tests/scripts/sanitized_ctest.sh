#!/bin/sh
# Runs ctest in a sanitized build with every sanitizer's report written to a file of its own,
# then shows the reports and fails where there is one. Many programs the tests start write
# their errors where nobody reads them (a terminal emulator's screen, /dev/null): a report
# there would otherwise be seen only as a test that waited out its patience, or not at all.
#   sanitized_ctest.sh BUILD [CTEST ARGUMENTS...]
set -u
build=$1
shift
reports=$(cd "$build" && pwd)/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
for sanitizer in ASAN UBSAN TSAN; do
    variable=${sanitizer}_OPTIONS
    eval "given=\${$variable:-}"
    export "$variable=${given:+$given:}log_path=$reports/$(echo "$sanitizer" | tr A-Z a-z)"
done
ctest --test-dir "$build" --output-on-failure "$@"
status=$?
for report in "$reports"/*; do
    [ -e "$report" ] || continue
    echo "== a sanitizer's report, $report:"
    cat "$report"
    status=1
done
exit $status
