#!/bin/bash
# Checks the include lines of each library against the folders it may use.
#
#   check_layers.sh ROOT RULE...
#
# A rule is FOLDERS=ALLOWED: the source folders of one library, then every
# folder its files may include from (its own, and those of the libraries it
# links), each list comma-separated, e.g.
#   game/replay=platform,game/art,game/core,game/replay
# An include "game/core/Stage.h" comes from game/core; one of "platform/..."
# from platform. Prints each include that breaks a rule; fails if any does.
set -u
root=$1
shift
status=0
for rule in "$@"; do
    folders=${rule%%=*}
    allowed=${rule#*=}
    for folder in ${folders//,/ }; do
        grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$root/$folder" --include='*.h' --include='*.cpp' |
            awk -v root="$root/" -v folder="$folder" -v allowed="$allowed" '
                BEGIN { n = split(allowed, a, ","); for (i = 1; i <= n; ++i) ok[a[i]] = 1 }
                {
                    match($0, /"[^"]+"/); inc = substr($0, RSTART + 1, RLENGTH - 2)
                    split(inc, part, "/")
                    if (part[1] == "platform" || part[1] == "app") from = part[1]
                    else if (part[1] == "game" && length(part) > 2) from = "game/" part[2]
                    else next  # a file beside it
                    if (!(from in ok)) {
                        split($0, loc, ":"); file = loc[1]; sub("^" root, "", file)
                        printf "%s:%s: includes %s, but %s may only use %s\n", file, loc[2], inc, folder, allowed
                        bad = 1
                    }
                }
                END { exit bad }' || status=1
    done
done
exit $status
