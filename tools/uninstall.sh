#!/bin/sh
# Removes what `make install` put under PREFIX (staged under DESTDIR when that is set), as
# the build's install manifest lists it, and the program's own folders once they are empty;
# folders that other programs share (bin, the manual's, the icon theme's) stay.
#   uninstall.sh MANIFEST PREFIX
set -eu
me=uninstall.sh
manifest=$1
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
