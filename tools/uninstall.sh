#!/bin/sh
# Removes what `make install` put under PREFIX (staged under DESTDIR when that is set), as
# the build's install manifest lists it, then the folders that install noted it made
# (install_folders.txt) once they are empty, and the program's own folders once they are
# empty; folders that were there before stay.
#   uninstall.sh BUILD_FOLDER PREFIX
set -eu
me=uninstall.sh
manifest=$1/install_manifest.txt
folders=$1/install_folders.txt
prefix=${2%/}
destdir=${DESTDIR:-}

if [ ! -f "$manifest" ]; then
    echo "$me: no $manifest: nothing was installed from this build (make install writes it)" >&2
    exit 1
fi
# Every file is checked before any goes, so that a PREFIX other than install's removes
# nothing. The manifest's last line has no line end.
while IFS= read -r file || [ -n "$file" ]; do
    case "$file" in
        "$prefix"/*) ;;
        *)
            echo "$me: $file was installed outside $prefix; give make uninstall the PREFIX that make install had" >&2
            exit 1 ;;
    esac
done <"$manifest"

removed=0
while IFS= read -r file || [ -n "$file" ]; do
    [ -e "$destdir$file" ] || [ -L "$destdir$file" ] || continue
    rm -f "$destdir$file"
    echo "-- Removed: $destdir$file"
    removed=$((removed + 1))
    folder=$(dirname "$destdir$file")
    [ "$(basename "$folder")" != traktory ] || rmdir "$folder" 2>/dev/null || true
done <"$manifest"
echo "-- $removed files removed from $destdir$prefix"

# The folders install made, deepest first, when the record is of this place; one that holds
# something else now stays.
[ -f "$folders" ] && [ "$(head -n 1 "$folders")" = "# $destdir|$prefix" ] || exit 0
tail -n +2 "$folders" | awk '{ print length($0) " " $0 }' | sort -rn | cut -d ' ' -f 2- |
    while IFS= read -r folder; do
        rmdir "$destdir$folder" 2>/dev/null && echo "-- Removed: $destdir$folder/" || true
    done
rm -f "$folders"
