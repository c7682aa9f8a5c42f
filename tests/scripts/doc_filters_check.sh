#!/bin/sh
# Every test filter a document gives (a name in backquotes such as `Ways/WaysOut.*`) runs at
# least one test of the suite's binaries.
#   doc_filters_check.sh DOCUMENT TEST_BINARY...
set -eu
document=$1
shift
filters=$(grep -o '`[A-Z][A-Za-z0-9_]*[./][A-Za-z0-9_*./]*`' "$document" | tr -d '`' | sort -u)
failed=0
for filter in $filters; do
    found=0
    for binary in "$@"; do
        count=$("$binary" --gtest_list_tests --gtest_filter="$filter" | grep -c '^  ' || true)
        found=$((found + count))
    done
    if [ "$found" = 0 ]; then
        echo "doc filters check: $document gives $filter, which runs no test" >&2
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "doc filters check: each of the $(echo "$filters" | wc -l) filters of $document runs tests"
exit "$failed"
