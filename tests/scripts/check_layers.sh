#!/bin/sh
# Holds every include against the layers. A file's layer is the folder it sits in, below the
# project's root. A file may include its own layer's files and the public headers (those at
# the top of a layer's folder) of the layers its layer builds on; everything in a layer's
# subfolders is internal to it. A layer's folders other than internal/ are its backends, one
# for each system (x11/, win32/, posix/, web/) and null/ for the unit tests, so that a new
# one is known by its folder alone; only the backends include the system's own headers, and
# a backend includes no other backend.
# Tests may include any file; benchmarks and build tools the public headers and the test
# support.
#   check_layers.sh PROJECT_ROOT
cd "${1:-.}" || exit 2

# The layers each layer builds on.
builds_on() {
    case "$1" in
        runtime | keys) echo "" ;;
        graph) echo "runtime keys" ;;
        console) echo "runtime keys" ;;
        scene) echo "graph" ;;
        race) echo "scene graph console runtime" ;;
        app) echo "race scene graph console runtime" ;;
        tools) echo "scene graph" ;;
        bench) echo "app race scene graph console keys runtime tests/support" ;;
        *) return 1 ;;
    esac
}
layers="runtime keys graph console scene race app tools bench"

# The backend a file belongs to ("graph/x11"), or nothing.
backend_of() {
    case "$1" in
        */internal/*) ;;
        */*/*)
            inside=${1#*/}
            echo "${1%%/*}/${inside%%/*}" ;;
    esac
}

# Where another layer may take a header from: the top of the layer's folder, or the test
# support.
public_part() {
    case "$1" in
        tests/support/*) echo "tests/support" ;;
        */*/*) ;;
        */*) echo "${1%%/*}" ;;
    esac
}

# Tools and benchmarks are programs of their own, built beside the program: they may use
# the system's libraries.
may_include_system() {
    [ -n "$(backend_of "$1")" ] && return 0
    case "$1" in tools/* | bench/*) return 0 ;; esac
    return 1
}

# Every include that breaks the rules, one line each.
violations() {
    for layer in $layers; do
        [ -d "$layer" ] && find "$layer" -name '*.cpp' -o -name '*.h'
    done | sort | while IFS= read -r file; do
        layer=${file%%/*}
        backend=$(backend_of "$file")
        grep -n '^#include' "$file" | while IFS= read -r line; do
            number=${line%%:*}
            target=$(echo "$line" | sed -n 's/^[0-9]*:#include *["<]\([^">]*\)[">].*/\1/p')
            case "$line" in
                *'#include <'*)
                    case "$target" in
                        */* | *.h) may_include_system "$file" ||
                            echo "$file:$number: includes <$target>, a system header outside a backend" ;;
                    esac
                    continue ;;
            esac
            target_layer=${target%%/*}
            if [ "$target_layer" = "$layer" ]; then
                target_backend=$(backend_of "$target")
                [ -n "$target_backend" ] && [ "$target_backend" != "$backend" ] &&
                    echo "$file:$number: includes \"$target\", a file of another backend"
                continue
            fi
            case " $(builds_on "$layer") " in
                *" $(public_part "$target") "*) ;;
                *" $target_layer "*) echo "$file:$number: includes \"$target\", internal to the $target_layer layer" ;;
                *) echo "$file:$number: includes \"$target\", which the $layer layer may not" ;;
            esac
        done
    done
}

found=$(violations)
if [ -n "$found" ]; then
    echo "$found"
    exit 1
fi
echo "every include runs down its layers"
