#!/bin/sh
# make install and make uninstall from a build, under a PREFIX and staged under a DESTDIR:
# the installed desktop entry names a program that starts without its folder on the search
# path, an uninstall with another PREFIX removes nothing, and one with the PREFIX of the
# install leaves no file behind, nor a folder that the install made, even when installed
# twice, and keeps the folder that was there before.
#   install_test.sh BUILD_FOLDER
set -eu
build=$1
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "install test: $*" >&2
    exit 1
}
quietly() {
    "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; return 1; }
}
files_in() {
    find "$1" -type f -o -type l | wc -l
}

prefix=$work/prefix
for destdir in "" "$work/stage"; do
    # Another program's folder, empty, where the install puts a file.
    mkdir -p "$destdir$prefix/share/applications"
    for _ in 1 2; do
        quietly make --no-print-directory install RUN_BUILD="$build" PREFIX="$prefix" \
            DESTDIR="$destdir" || fail "make install DESTDIR=$destdir"
    done
    installed=$(files_in "$destdir$prefix")
    program=$(sed -n 's/^Exec=//p' "$destdir$prefix/share/applications/traktory.desktop")
    case "$program" in "$prefix"/*) ;; *) fail "the desktop entry starts '$program'" ;; esac
    [ "$(env PATH=/usr/bin:/bin "$destdir$program" --version)" = "traktory 1.0.0" ] ||
        fail "the desktop entry's $program does not start"

    if make --no-print-directory uninstall RUN_BUILD="$build" PREFIX="$work/elsewhere" \
        DESTDIR="$destdir" >"$work/log" 2>&1; then
        fail "make uninstall with another PREFIX succeeded"
    fi
    [ "$(files_in "$destdir$prefix")" = "$installed" ] || fail "another PREFIX removed files"

    quietly make --no-print-directory uninstall RUN_BUILD="$build" PREFIX="$prefix" \
        DESTDIR="$destdir" || fail "make uninstall DESTDIR=$destdir"
    left=$(cd "$destdir$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
    [ "$left" = "./share ./share/applications " ] ||
        fail "make uninstall DESTDIR=$destdir left $left (of the folders, only share/applications was there before)"
    rm -rf "$work/prefix" "$work/stage"
done
echo "install test: make install, its desktop entry and make uninstall (files and the folders made), with and without DESTDIR"
