#!/usr/bin/env bash
# The picks benchmark of this checkout side by side with the same benchmark built on
# another revision's library (default: main), run in turns in one session, so that
# both see the same machine. Prints the median time and heap calls per benchmark for
# both, and their ratio. Needs Google Benchmark and, for the peer, muparser.
#
#   bench/compare_picks.sh [revision] [rounds]
set -euo pipefail
revision=${1:-main}
rounds=${2:-3}
root=$(cd "$(dirname "$0")/.." && pwd)

if [ ! -f /usr/include/muParser.h ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libmuparser-dev
fi

# The other revision's sources with this checkout's benchmark program.
other=$(mktemp -d)
trap 'rm -rf "$other"' EXIT
git -C "$root" archive "$revision" | tar -x -C "$other"
cp "$root/bench/picks_bench.cpp" "$root/bench/CMakeLists.txt" "$other/bench/"
for tree in "$other" "$root"; do
  (cd "$tree" && cmake --preset bench >/dev/null && cmake --build --preset bench --target kovra_picks_bench >/dev/null)
done

results=$(mktemp -d)
for round in $(seq "$rounds"); do
  for side in before after; do
    tree=$root
    [ "$side" = before ] && tree=$other
    "$tree/build/bench/bench/kovra_picks_bench" --benchmark_format=json \
      --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
      >"$results/$side-$round.json"
  done
done

python3 - "$results" "$revision" <<'EOF'
import glob, json, statistics, sys
results, revision = sys.argv[1], sys.argv[2]
rows = {}
for side in ("before", "after"):
    for path in sorted(glob.glob(f"{results}/{side}-*.json")):
        for b in json.load(open(path))["benchmarks"]:
            if b.get("aggregate_name") != "median":
                continue
            name = b["run_name"].split("/")[0]
            scale = {"ns": 1.0, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            entry = rows.setdefault(name, {"before": [], "after": [], "heap": {}})
            entry[side].append(b["real_time"] * scale)
            entry["heap"][side] = b.get("heap_calls", float("nan"))
def show(ns):
    return f"{ns / 1e6:.1f} ms" if ns >= 1e6 else f"{ns / 1e3:.2f} us" if ns >= 1e4 else f"{ns:.0f} ns"
peer = rows.get("BM_Peer_MuparserPick")
peer_after = statistics.median(peer["after"]) if peer and peer["after"] else float("nan")
print(f"{'benchmark':40} {revision + ' (before)':>16} {'this (after)':>14} {'ratio':>7} "
      f"{'after/peer':>10} {'heap calls before/after':>24}")
for name, entry in rows.items():
    before = statistics.median(entry["before"]) if entry["before"] else float("nan")
    after = statistics.median(entry["after"]) if entry["after"] else float("nan")
    heap = entry["heap"]
    print(f"{name:40} {show(before):>16} {show(after):>14} {before / after:>6.1f}x "
          f"{after / peer_after:>9.1f}x "
          f"{heap.get('before', float('nan')):>11.0f} / {heap.get('after', float('nan')):<8.0f}")
EOF
rm -rf "$results"
