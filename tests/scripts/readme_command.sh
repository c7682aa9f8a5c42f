#!/bin/sh
# Prints the command of a README section, the one line of the section's first shell block,
# so that CI runs it as a user copies it:
#   readme_command.sh "Test it"
set -eu
command=$(awk -v section="## $1" '
    $0 == section { in_section = 1; next }
    in_section && /^## / { exit }
    in_section && $0 == "```sh" { in_block = 1; next }
    in_block && $0 == "```" { exit }
    in_block { print }' "$(dirname "$0")/../../README.md")
if [ -z "$command" ] || [ "$(printf '%s\n' "$command" | wc -l)" != 1 ]; then
    echo "readme_command.sh: the section \"$1\" of README.md has no one-line shell block" >&2
    exit 1
fi
printf '%s\n' "$command"
