#!/bin/sh
# Starts the program many times on one X server: 1,000 times in a row, then 50 at once, and
# the same again under a window manager. Every start must show its window and its menu and
# end with 0 after key 9; a failed start prints what the program said.
#   stress_startup.sh PROGRAM [ROUNDS]
set -u
program=$1
rounds=${2:-1000}
at_once=50
work=$(mktemp -d)
# The menu's last line, as the tests keep it.
menu_end=$(tail -n 1 "$(dirname "$0")/../texts/menu.txt")
trap 'kill $server_pid ${manager_pid:-} 2>/dev/null; rm -rf "$work"' EXIT

# One start: key 9 from a pipe ends the program once its menu is written.
start() {
    printf 9 | "$program" >"$work/out.$1" 2>&1
    status=$?
    if [ "$status" -ne 0 ] || ! grep -qF -- "$menu_end" "$work/out.$1"; then
        echo "start $1 failed with exit code $status:"
        sed 's/^/  /' "$work/out.$1"
        return 1
    fi
    rm -f "$work/out.$1"
}

# Every start of one round of starts, then many at once; the number that failed.
run_rounds() {
    failed=0
    i=1
    while [ "$i" -le "$rounds" ]; do
        start "$1-$i" || failed=$((failed + 1))
        i=$((i + 1))
    done
    i=1
    starts=""
    while [ "$i" -le "$at_once" ]; do
        start "$1-together-$i" >"$work/report.$i" &
        starts="$starts $!"
        i=$((i + 1))
    done
    wait $starts
    for report in "$work"/report.*; do
        [ -s "$report" ] && cat "$report" && failed=$((failed + 1))
    done
    rm -f "$work"/report.*
    echo "$1: $rounds starts in a row and $at_once at once, $failed failed"
    [ "$failed" -eq 0 ]
}

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server_pid=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY

run_rounds "bare server" || result=1
openbox >/dev/null 2>&1 &
manager_pid=$!
# Until openbox has announced itself, for as long as the suite's patience (seconds) lasts.
for _ in $(seq $((${TRAKTORY_TEST_PATIENCE:-120} * 10))); do
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && break
    sleep 0.1
done
run_rounds "openbox" || result=1
exit "${result:-0}"
