#!/bin/sh
# Checks that every ELF file the build makes looks for its libraries only in absolute or
# $ORIGIN-based folders, in the build tree (BUILD/bin) and once installed (into a temporary
# prefix). An empty entry of a run path (RPATH or RUNPATH: "::", a leading or trailing ':') or a
# relative one makes the loader search the current folder, where anyone who can plant a file
# could run code in the program.
# Usage: check-run-paths.sh BUILD
set -u
build=$1
status=0
checked=0

# Prints the first entry of a run path that is neither absolute nor $ORIGIN-based, if any.
bad_entry() {
    rest="$1:"
    while [ -n "$rest" ]; do
        entry=${rest%%:*}
        rest=${rest#*:}
        case "$entry" in
        /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        *)
            printf '%s\n' "'$entry'"
            return
            ;;
        esac
    done
}

check_folder() {
    for file in $(find "$1" -type f); do
        [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
        checked=$((checked + 1))
        for path in $(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p'); do
            bad=$(bad_entry "$path")
            if [ -n "$bad" ]; then
                echo "$file: run path [$path] holds the entry $bad"
                status=1
            fi
        done
    done
}

check_folder "$build/bin"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if cmake --install "$build" --prefix "$prefix" >/dev/null; then
    check_folder "$prefix"
else
    echo "cannot install $build into $prefix"
    status=1
fi
echo "$checked ELF files checked"
[ "$checked" -gt 0 ] || status=1
exit $status
