#!/usr/bin/env bash
# Peak memory (and the time of the whole process, exit included) of each reading path,
# one process each, with the programs of the given bench build folders side by side
# (default: build/bench). Run from a scratch folder: the files are written there once.
#     bench/memory.sh /path/to/before/build/bench /path/to/build/bench
set -euo pipefail
builds=("$@")
((${#builds[@]})) || builds=(build/bench)
cases=(baseline plain-reader table-open open-default open-default-get-file open-default-all-parsed library-table-open create-tree
  expansion-read expansion-small expansion-large)
"${builds[0]}/bench/kovra_memory_probe" write >/dev/null
for c in "${cases[@]}"; do
  for b in "${builds[@]}"; do
    printf '%-40s ' "$b"
    /usr/bin/time -f '%U s user, %S s system' "$b/bench/kovra_memory_probe" "$c" 2>&1 | grep -v ': ' | paste -sd ' '
  done
done
