#!/bin/sh
# Installs the Debian packages that one use of this clone needs, on a machine that may have
# nothing yet (not even make):
#   sh tools/install_deps.sh run|test|package|windows|web|bench
# apt-get runs as root, through sudo only when the caller is not root. Nothing is asked of
# apt when every package is there already; the package lists are fetched first when they
# do not know a package (a fresh machine has none), and once more when an install fails on
# lists that have gone stale.
set -eu
me=install_deps.sh

build="g++ cmake make pkg-config libx11-dev libxext-dev libx11-xcb-dev libxcb-shm0-dev libncurses-dev \
zlib1g-dev libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev"
# The page: Emscripten, Chromium and Firefox ESR for its tests, and Node.js with npm. A
# Node.js of its own
# (NodeSource's holds npm) conflicts with Debian's npm, which then stays out.
web="cmake make emscripten chromium firefox-esr"
command -v npm >/dev/null || web="$web nodejs npm"
case "${1:-}" in
    run) packages=$build ;;
    test)
        packages="$build $web git libgtest-dev googletest clang-format clang-tidy libbenchmark-dev \
xvfb x11-utils openbox fluxbox icewm xfwm4 i3-wm dbus-daemon xterm rxvt-unicode stterm tmux \
tigervnc-standalone-server x11-xserver-utils xdotool locales clang libclang-rt-dev g++-mingw-w64-x86-64 \
wine wine64 valgrind libsdl2-dev weston xwayland sway grim wtype libdecor-0-plugin-1-cairo" ;;
    package) packages="$build dpkg-dev file lintian desktop-file-utils man-db xvfb tmux" ;;
    windows) packages="cmake make g++-mingw-w64-x86-64 googletest" ;;
    web) packages=$web ;;
    bench) packages="$build libgtest-dev libbenchmark-dev xvfb libsdl2-dev g++-mingw-w64-x86-64 \
googletest wine wine64" ;;
    *)
        echo "usage: sh tools/install_deps.sh run|test|package|windows|web|bench" >&2
        exit 2 ;;
esac

missing=
for package in $packages; do
    dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q ' installed$' ||
        missing="$missing $package"
done
[ -n "$missing" ] || exit 0

if ! command -v apt-get >/dev/null; then
    echo "$me: this machine has no apt-get; install these with its package manager:$missing" >&2
    exit 1
fi
if [ "$(id -u)" = 0 ]; then
    as_root=
elif command -v sudo >/dev/null; then
    as_root=sudo
else
    echo "$me: installing$missing needs root: run this as root, or install sudo" >&2
    exit 1
fi
apt_get() {
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

for package in $missing; do
    if ! apt-cache show "$package" >/dev/null 2>&1; then
        apt_get update
        break
    fi
done
apt_get install -y $missing || { apt_get update && apt_get install -y $missing; }
