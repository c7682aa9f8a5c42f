#!/bin/sh
# Holds every include of the program's code against its layers: a file may include the
# files of its own module and the public headers of the modules below it, and only the
# backends (one file per operating system and concern) include the system's own headers.
#   check_layers.sh PROJECT_ROOT
cd "${1:-.}" || exit 2

# The module a file belongs to.
module_of() {
    case "$1" in
        platform/system.*) echo runtime ;;
        platform/keys.*) echo keys ;;
        platform/cp437.* | platform/terminal_charset.* | platform/terminal_keys.* | platform/terminal_text.*) echo terminal ;;
        platform/key_records.*) echo key_records ;;
        platform/crt.* | platform/console.h | platform/line_edit.* | platform/*_console.cpp)
            echo crt ;;
        platform/*) echo graph ;;
        scene/*) echo scene ;;
        race/*) echo race ;;
        app/*) echo app ;;
    esac
}

# The headers of other modules that a module may include.
allowed_for() {
    case "$1" in
        runtime | keys) echo "" ;;
        graph) echo "platform/system.h" ;;
        terminal | key_records) echo "platform/keys.h" ;;
        crt) echo "platform/system.h platform/keys.h platform/terminal_charset.h platform/terminal_keys.h platform/terminal_text.h platform/key_records.h" ;;
        scene) echo "platform/graph.h" ;;
        race) echo "platform/graph.h platform/crt.h platform/system.h scene/landscape.h scene/tractor.h" ;;
        app) echo "platform/graph.h platform/crt.h platform/system.h scene/landscape.h scene/tractor.h race/race.h" ;;
    esac
}

# Backends talk to the operating system; nothing else names a header outside C++'s own.
is_backend() {
    case "$1" in
        platform/x11_* | platform/win32_* | platform/posix_*) return 0 ;;
        *) return 1 ;;
    esac
}

# Every include that breaks the rules, one line each.
violations() {
    find app scene race platform -name '*.cpp' -o -name '*.h' | sort | while IFS= read -r file; do
        module=$(module_of "$file")
        allowed=" $(allowed_for "$module") "
        grep -n '^#include' "$file" | while IFS= read -r line; do
            number=${line%%:*}
            target=$(echo "$line" | sed -n 's/^[0-9]*:#include *["<]\([^">]*\)[">].*/\1/p')
            case "$line" in
                *'#include <'*)
                    case "$target" in
                        */* | *.h) is_backend "$file" ||
                            echo "$file:$number: includes <$target>, a system header outside a backend" ;;
                    esac ;;
                *)
                    [ "$(module_of "$target")" = "$module" ] && continue
                    case "$allowed" in
                        *" $target "*) ;;
                        *) echo "$file:$number: includes \"$target\", which the $module layer may not" ;;
                    esac ;;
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
