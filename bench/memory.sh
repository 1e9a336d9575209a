#!/usr/bin/env bash
# Peak memory of each reading path, one process each, with the programs of the given
# bench build folders side by side (default: build/bench). Run from a scratch folder:
# the files are written there once.
#     bench/memory.sh build/bench-before build/bench
set -euo pipefail
builds=("$@")
((${#builds[@]})) || builds=(build/bench)
cases=(baseline plain-reader table-open open-default library-table-open create-tree)
"${builds[0]}/bench/kovra_memory_probe" write >/dev/null
for c in "${cases[@]}"; do
  for b in "${builds[@]}"; do
    printf '%-24s ' "$b"
    "$b/bench/kovra_memory_probe" "$c" | grep '^peak'
  done
done
