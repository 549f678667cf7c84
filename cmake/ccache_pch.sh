#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiler launcher for Clang builds: runs the compile through ccache and, when the compile
# makes a precompiled header, makes it from the same folder in every checkout, so that ccache
# shares the header itself between checkouts as well as the objects that use it.
#
# Clang's precompiled header names the absolute paths of the files it was made from and
# refuses to load when they are gone or have changed. CMake writes the header's two files
# (cmake_pch.hxx and an empty cmake_pch.hxx.cxx) in the build folder, so each checkout would
# make its own and no two checkouts' headers would be the same bytes. Instead, the header is
# made from copies of those files in a folder named after their contents, beside ccache's own
# cache (<cache_dir>/velq-pch/<digest>/): the command line then names the same files in every
# checkout, ccache finds the header it made for another one, and the header it gives back
# names files that exist. A project header listed by absolute path in the precompiled header
# (CMake writes it as #include "/path") is copied into that folder too and included by its
# bare name; it must include installed headers only, which is checked after the compile.
#
# Beside the header goes <header>.pch.sum, a digest of what the header was made from (its
# command line and every file it read, with the checkout's folder as "."): ccache (with
# pch_external_checksum) keys the objects that use the header on it instead of on the header's
# bytes.
#
#   ccache_pch.sh <ccache> <compiler> <argument>...     (CCACHE_BASEDIR set by the caller)
set -u

output=""
depfile=""
header=""
source=""
makes_pch=""
previous=""
before=""
for arg in "$@"; do
  case "$previous" in
    -o) output=$arg ;;
    -MF) depfile=$arg ;;
    -c) source=$arg ;;
  esac
  # The header comes through the driver as -Xclang -include -Xclang <header>.
  [ "$before" = "-include" ] && [ "$previous" = "-Xclang" ] && header=$arg
  [ "$arg" = "-emit-pch" ] && makes_pch=1
  before=$previous
  previous=$arg
done

if [ -z "$makes_pch" ] || [ -z "$output" ] || [ -z "$depfile" ] || [ -z "$header" ] || [ -z "$source" ]; then
  exec "$@"
fi

# An old digest must never outlive the header it described.
rm -f "$output.sum"

base=${CCACHE_BASEDIR:-}
ccache=$1
cache_dir=$("$ccache" --get-config cache_dir) && [ -n "$cache_dir" ] || {
  echo "ccache_pch.sh: cannot tell ccache's cache folder" >&2; exit 1; }
store_root="$cache_dir/velq-pch"
mkdir -p "$store_root" || exit 1

# The header's files, with the project headers it lists, in a folder of their own.
staging=$(mktemp -d "$store_root/.tmp-XXXXXX") || exit 1
trap 'rm -rf "$staging"' EXIT
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    '#include "/'*'"')
      path=${line#'#include "'}
      path=${path%'"'}
      name=${path##*/}
      if [ -e "$staging/$name" ] || [ "$name" = cmake_pch.hxx ] || [ "$name" = cmake_pch.hxx.cxx ]; then
        echo "ccache_pch.sh: two headers named $name in $header" >&2; exit 1
      fi
      cp "$path" "$staging/$name" || exit 1
      printf '#include "%s"\n' "$name" ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$header" >"$staging/cmake_pch.hxx" || exit 1
cp "$source" "$staging/cmake_pch.hxx.cxx" || exit 1
digest=$(cd "$staging" && find . -type f | LC_ALL=C sort | xargs -r -d '\n' sha256sum -- | sha256sum | cut -c1-32)
store="$store_root/$digest"
if [ ! -d "$store" ]; then
  chmod 755 "$staging"
  # Another build may have made the same folder meanwhile: its files are the same.
  mv -T "$staging" "$store" 2>/dev/null || [ -d "$store" ] || exit 1
fi

# The same command, naming the folder's files instead of the build folder's.
count=$#
while [ "$count" -gt 0 ]; do
  arg=$1
  shift
  if [ "$arg" = "$header" ]; then
    arg="$store/cmake_pch.hxx"
  elif [ "$arg" = "$source" ]; then
    arg="$store/cmake_pch.hxx.cxx"
  fi
  set -- "$@" "$arg"
  count=$((count - 1))
done

"$@" || exit $?

# Every file the compile read, named as in the dependency file. The dependency file lists
# them after "<target>:", split over lines ending in "\".
deps() {
  sed -e 's/\\$//' -e '1s/^[^:]*://' "$depfile" | tr ' ' '\n' | sed '/^$/d' | sort -u
}
# A header read from the checkout would tie the precompiled header to this checkout's folder.
# (ccache names the files under its base folder relative to the build folder.)
stray=""
if [ -n "$base" ]; then
  stray=$(deps | xargs -r -d '\n' realpath -m -- | grep -vF "$store/" | grep -F "$base/")
fi
if [ -n "$stray" ]; then
  rm -f "$output"
  printf 'ccache_pch.sh: the precompiled header %s reads files of the checkout:\n%s\n' "$output" "$stray" >&2
  echo "ccache_pch.sh: a project header listed in a precompiled header must include installed headers only" >&2
  exit 1
fi

{
  # The command line, less the launcher's own words and the checkout's folder.
  shift
  printf '%s\n' "$@"
  # Every file the compile read, with its contents' digest.
  deps | xargs -r -d '\n' sha256sum --
} | if [ -n "$base" ]; then sed "s|$base|.|g"; else cat; fi | sha256sum | cut -d' ' -f1 >"$output.sum.new" \
  && mv -f "$output.sum.new" "$output.sum" || { rm -f "$output.sum.new" "$output.sum"; exit 1; }
