#!/bin/sh
# The Windows zip's README.txt is written for Windows: every line ends with CR LF, it names
# no file that the zip does not hold (no docs/ folder, no Markdown links), and it tells how
# to start the program from a console (the zip's files unzipped into a folder of the zip's
# name, and under wine from an X terminal, whose window the program's covers), with its keys
# and options.
#   windows_readme_check.sh README.txt
set -eu
readme=$1
fail() {
    echo "windows readme check: $readme $*" >&2
    exit 1
}
[ -s "$readme" ] || fail "is missing or empty"
[ "$(grep -c "$(printf '\r')\$" "$readme")" = "$(wc -l <"$readme")" ] ||
    fail "has lines that do not end with CR LF"
! grep -q 'docs/\|](' "$readme" || fail "links into files the zip does not hold"
for text in 'traktory.exe' 'Extract All' 'from an X terminal' '9  ends the program' \
    '--size WIDTHxHEIGHT' '--scale N'; do
    grep -qF -- "$text" "$readme" || fail "does not say \"$text\""
done
echo "windows readme check: $readme is written for Windows, with CR LF line ends"
