#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiler launcher for Clang builds: runs the compile through ccache and, when the compile
# made a precompiled header, writes beside it <header>.pch.sum, a digest of what the header
# was made from (its command line and every file it read, with the checkout's folder as ".").
#
# Clang's precompiled header names the absolute paths of the files it was made from and
# refuses to load when they are gone, so each checkout makes its own, and no two checkouts'
# headers are the same bytes. ccache (with pch_external_checksum) keys the objects that use
# a header on its .sum instead, which is the same in every checkout that made the header
# from the same files: a clean clone in another folder gets those objects from the cache.
#
#   ccache_pch.sh <ccache> <compiler> <argument>...     (CCACHE_BASEDIR set by the caller)
set -u

output=""
depfile=""
makes_pch=""
previous=""
for arg in "$@"; do
  case "$previous" in
    -o) output=$arg ;;
    -MF) depfile=$arg ;;
  esac
  [ "$arg" = "-emit-pch" ] && makes_pch=1
  previous=$arg
done

if [ -z "$makes_pch" ] || [ -z "$output" ] || [ -z "$depfile" ]; then
  exec "$@"
fi

# An old digest must never outlive the header it described.
rm -f "$output.sum"
"$@" || exit $?

base=${CCACHE_BASEDIR:-}
{
  # The command line, less the launcher's own words and the checkout's folder.
  shift
  printf '%s\n' "$@"
  # Every file the compile read, named as in the dependency file, with its contents' digest.
  # The dependency file lists them after "<target>:", split over lines ending in "\".
  sed -e 's/\\$//' -e '1s/^[^:]*://' "$depfile" | tr ' ' '\n' | sed '/^$/d' | sort -u |
    xargs -r -d '\n' sha256sum --
} | if [ -n "$base" ]; then sed "s|$base|.|g"; else cat; fi | sha256sum | cut -d' ' -f1 >"$output.sum.new" \
  && mv -f "$output.sum.new" "$output.sum" || { rm -f "$output.sum.new" "$output.sum"; exit 1; }
