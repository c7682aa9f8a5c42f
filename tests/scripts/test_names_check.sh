#!/bin/sh
# Every test file names its suites after the file (window_gone_test.cpp: WindowGone, and a
# second table's suite WindowGone and a word more), and the listings print every parameter
# readably, none as a dump of its bytes.
#   test_names_check.sh TESTS_FOLDER TEST_BINARY...
set -eu
folder=$1
shift
failed=0
for file in $(find "$folder/end_to_end" "$folder/unit" -name '*_test.cpp' | sort); do
    expected=$(basename "$file" _test.cpp | sed -E 's/(^|_)([a-z0-9])/\U\2/g')
    suites=$(grep -ohE '^(TEST|TEST_F|TEST_P)\( *[A-Za-z0-9_]+' "$file" | sed -E 's/.*\( *//' |
        sort -u)
    for suite in $suites; do
        case $suite in
            "$expected" | "$expected"[A-Z]*) ;;
            *)
                echo "test names check: $file holds $suite, which is not named after $expected" >&2
                failed=1 ;;
        esac
    done
done
for binary in "$@"; do
    dumps=$("$binary" --gtest_list_tests | grep -e '-byte object' || true)
    if [ -n "$dumps" ]; then
        echo "test names check: $binary lists parameters as bytes:" >&2
        echo "$dumps" >&2
        failed=1
    fi
done
[ "$failed" = 0 ] &&
    echo "test names check: each file's suites take its name, no parameter prints as bytes"
exit "$failed"
