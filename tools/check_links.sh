#!/bin/bash
# Checks that no game library uses a symbol defined in a game library that it
# does not link: what the include check cannot see, such as a function that a
# lower header declares and a higher library defines.
#
#   check_links.sh NM RULE...
#
# A rule is ARCHIVE=LINKED: one library's archive, then the archives of the
# game libraries it links, directly or through others, comma-separated (empty
# for none). Every game library has a rule. Symbols from the platform and the
# system are not checked. Prints each symbol that breaks a rule; fails if any does.
set -u
nm=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

defined() { "$nm" -P -g --defined-only "$1" 2>/dev/null | awk 'NF >= 2 && $1 !~ /:$/ && $2 != "U" { print $1 }' | sort -u; }

for rule in "$@"; do
    archive=${rule%%=*}
    [ -f "$archive" ] || { echo "$archive: no such archive"; exit 1; }
    defined "$archive" > "$tmp/$(basename "$archive").def"
done

: > "$tmp/bad"
for rule in "$@"; do
    archive=${rule%%=*}
    linked=${rule#*=}
    name=$(basename "$archive")
    "$nm" -P -u "$archive" 2>/dev/null | awk '$2 == "U" { print $1 }' | sort -u > "$tmp/used"
    { cat "$tmp/$name.def"; for l in ${linked//,/ }; do cat "$tmp/$(basename "$l").def"; done; } | sort -u > "$tmp/reach"
    comm -23 "$tmp/used" "$tmp/reach" > "$tmp/missing"
    for other in "$@"; do
        o=${other%%=*}
        [ "$o" = "$archive" ] && continue
        [[ ",$linked," == *",$o,"* ]] && continue
        comm -12 "$tmp/missing" "$tmp/$(basename "$o").def" | while read -r symbol; do
            echo "$name uses $(echo "$symbol" | c++filt), defined in $(basename "$o"), which it does not link"
            echo x >> "$tmp/bad"
        done
    done
done
[ ! -s "$tmp/bad" ]
