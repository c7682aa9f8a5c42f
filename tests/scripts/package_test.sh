#!/bin/sh
# Installs the Debian package on this machine (as root), uses the installed program as a
# user would, and removes it again: nothing may be left behind. The source tarball holds
# the project's own files, those git keeps, and no others; a user without root or sudo is
# told at once that make install-package needs them.
#   package_test.sh PACKAGE.deb SOURCE.tar.gz
set -eu
deb=$1
tarball=$2
work=$(mktemp -d)
trap 'tmux -L traktory-package kill-server 2>/dev/null || true; kill ${server:-} 2>/dev/null || true; rm -rf "$work"' EXIT
# The games are on a user's search path on Debian, not on root's.
PATH=$PATH:/usr/local/games:/usr/games
export PATH
fail() {
    echo "package test: $*" >&2
    exit 1
}

# The tarball's files, each without the tarball's top folder, against git's.
(cd "$(dirname "$0")/../.." && git ls-files) | sort >"$work/own"
tar -tzf "$tarball" | grep -v '/$' | cut -d / -f 2- | sort >"$work/packed"
extra=$(comm -13 "$work/own" "$work/packed" | head -n 5)
[ -z "$extra" ] || fail "the source tarball holds files that are not the project's: $extra"
missing=$(comm -23 "$work/own" "$work/packed" | head -n 5)
[ -z "$missing" ] || fail "the source tarball lacks $missing"

# A user without sudo: make install-package says what it needs before it builds anything.
if command -v sudo >/dev/null; then
    echo "package test: sudo is installed, so make install-package as a user is not tried"
else
    # The Makefile alone, where the user can read it: it is to stop before it needs more.
    mkdir "$work/clone" && cp "$(dirname "$0")/../../Makefile" "$work/clone/"
    chmod 755 "$work" "$work/clone"
    if runuser -u nobody -- make --no-print-directory -C "$work/clone" install-package \
        >"$work/user" 2>&1; then
        fail "make install-package as a user without sudo succeeded"
    fi
    grep -q 'needs root: run it as root, or install sudo' "$work/user" ||
        fail "make install-package as a user without sudo said: $(cat "$work/user")"
    ! grep -q -i 'cmake\|configuring' "$work/user" ||
        fail "make install-package as a user without sudo began to build"
fi

lintian --fail-on error "$deb" || fail "lintian found errors"
dpkg -i "$deb" || apt-get -f install -y
files=$(dpkg -L traktory)

[ "$(traktory --version)" = "traktory 1.0.0" ] || fail "traktory --version: $(traktory --version)"
man -l /usr/share/man/man6/traktory.6.gz | grep -q 'TRAKTORY(6)' || fail "man -l cannot render it"
man 6 traktory | grep -q 'tractor race' || fail "man 6 traktory does not find it"
entry=/usr/share/applications/traktory.desktop
desktop-file-validate $entry || fail "the desktop entry"

# The desktop entry's program in a terminal of its own, on a search path without the games
# (root's, and a desktop's launcher on some systems), its window on a private X server: its
# menu comes, and key 9 ends it with 0.
program=$(sed -n 's/^Exec=//p' $entry)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
tmux -L traktory-package new-session -d -x 80 -y 24 \
    "DISPLAY=:$(cat "$work/display") PATH=/usr/sbin:/usr/bin:/sbin:/bin $program; echo \$? > $work/status"
# The menu's last line, as the tests keep it; the suite's patience (seconds), in tenths of
# a second.
menu_end=$(tail -n 1 "$(dirname "$0")/../texts/menu.txt")
tenths=$((${TRAKTORY_TEST_PATIENCE:-120} * 10))
for _ in $(seq $tenths); do
    tmux -L traktory-package capture-pane -p | grep -qF -- "$menu_end" && break
    sleep 0.1
done
tmux -L traktory-package capture-pane -p | grep -qF -- "$menu_end" || fail "no menu"
tmux -L traktory-package send-keys 9
for _ in $(seq $tenths); do [ -s "$work/status" ] && break; sleep 0.1; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "key 9 did not end it with 0"

dpkg --purge traktory
for file in $files; do
    case "$file" in
        /usr/share/doc/traktory* | /usr/games/traktory | /usr/share/*/traktory*)
            [ ! -e "$file" ] || fail "$file is left behind" ;;
    esac
done
echo "package test: installed, used and removed"
