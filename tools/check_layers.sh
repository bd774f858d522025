#!/bin/bash
# Checks the include lines of each library against the units it may use.
#
#   check_layers.sh ROOT RULE...
#
# A rule is UNITS=ALLOWED: the source units of one library, then every unit
# its files may include from (its own, and those of the libraries it links),
# each list comma-separated, e.g.
#   game/replay=platform,game/art,game/core,game/replay
# A unit is a folder (game/enemies) or one file pair of a folder, named by its
# path without the extension (game/core/Loading: Loading.h and Loading.cpp),
# for a folder whose files sit in two libraries. An include of a file pair
# that some rule names comes from that pair; any other "game/core/Stage.h"
# comes from game/core, and "platform/..." from platform. A folder's files
# that form a pair of another rule are checked under that rule only. Prints
# each include that breaks a rule; fails if any does.
set -u
root=$1
shift

# The file pairs that some rule names as a unit of their own.
pairs=
for rule in "$@"; do
    units=${rule%%=*}
    for unit in ${units//,/ }; do
        [ -d "$root/$unit" ] || pairs="$pairs,$unit"
    done
done
pairs=${pairs#,}

status=0
for rule in "$@"; do
    units=${rule%%=*}
    allowed=${rule#*=}
    for unit in ${units//,/ }; do
        if [ -d "$root/$unit" ]; then
            files=$(find "$root/$unit" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
        else
            files=$(ls "$root/$unit.h" "$root/$unit.cpp" 2>/dev/null)
            [ -n "$files" ] || { echo "$unit: a unit with neither $unit.h nor $unit.cpp"; status=1; continue; }
        fi
        for file in $files; do
            stem=${file#"$root/"}
            stem=${stem%.*}
            # A pair of another rule is checked there.
            if [ -d "$root/$unit" ] && [[ ",$pairs," == *",$stem,"* ]]; then continue; fi
            grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" /dev/null |
                awk -v root="$root/" -v unit="$unit" -v allowed="$allowed" -v pairs="$pairs" '
                    BEGIN {
                        n = split(allowed, a, ","); for (i = 1; i <= n; ++i) ok[a[i]] = 1
                        n = split(pairs, p, ","); for (i = 1; i <= n; ++i) pair[p[i]] = 1
                    }
                    {
                        match($0, /"[^"]+"/); inc = substr($0, RSTART + 1, RLENGTH - 2)
                        n = split(inc, part, "/")
                        stem = inc; sub(/\.[^.\/]*$/, "", stem)
                        if (stem in pair) from = stem
                        else if (part[1] == "platform" || part[1] == "app") from = part[1]
                        else if (part[1] == "game" && n > 2) from = "game/" part[2]
                        else next  # a file beside it
                        if (!(from in ok)) {
                            split($0, loc, ":"); file = loc[1]; sub("^" root, "", file)
                            printf "%s:%s: includes %s, but %s may only use %s\n", file, loc[2], inc, unit, allowed
                            bad = 1
                        }
                    }
                    END { exit bad }' || status=1
        done
    done
done
exit $status
