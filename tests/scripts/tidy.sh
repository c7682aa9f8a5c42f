#!/bin/sh
# clang-tidy, with the checks of .clang-tidy, over the sources as the two builds compile
# them: every file of the Linux build, and the Windows backends as mingw-w64 compiles them
# (the rest of the Windows build is the same source). Prints the findings and fails when
# there are any.
#   tidy.sh LINUX_BUILD WINDOWS_BUILD
set -u
root=$(pwd)
jobs=${JOBS:-2}
found=0

# Runs run-clang-tidy with the arguments; its log goes to the build folder first.
tidy() {
    build=$1
    shift
    run-clang-tidy -quiet -j "$jobs" -p "$build" "$@" > "$build/tidy.log" 2>&1 && return
    sed 's/\x1b\[[0-9;]*m//g' "$build/tidy.log" | grep -E "(error|warning): " | sort -u
    found=1
}

tidy "$1" "^$root/(app|bench|console|graph|keys|race|runtime|scene|tests|tools)/"
# clang finds mingw-w64's C library by the target; the C++ library is the one GCC builds with.
cxx=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++
tidy "$2" -extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++ \
    -extra-arg=-isystem"$cxx" -extra-arg=-isystem"$cxx/x86_64-w64-mingw32" \
    "^$root/(graph|console)/win32/"
[ "$found" = 0 ] && echo "clang-tidy: no findings"
exit "$found"
