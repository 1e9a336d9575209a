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
# The peer is measured in both runs; times of a few microseconds are also given in
# peer evaluations of the same run.
peer = rows.get("BM_Peer_MuparserPick", {"before": [], "after": []})
peer_time = {side: statistics.median(peer[side]) if peer[side] else float("nan")
             for side in ("before", "after")}
print(f"{'benchmark':36} {revision + ' (before)':>14} {'this (after)':>13} {'ratio':>7} "
      f"{'in peer evaluations':>20} {'heap calls':>16}")
for name, entry in rows.items():
    time = {side: statistics.median(entry[side]) if entry[side] else float("nan")
            for side in ("before", "after")}
    heap = entry["heap"]
    peers = (f"{time['before'] / peer_time['before']:.1f} -> {time['after'] / peer_time['after']:.1f}"
             if time["after"] < 1e5 else "")
    calls = f"{heap.get('before', float('nan')):.0f} -> {heap.get('after', float('nan')):.0f}"
    print(f"{name:36} {show(time['before']):>14} {show(time['after']):>13} "
          f"{time['before'] / time['after']:>6.1f}x {peers:>20} {calls:>16}")
EOF
rm -rf "$results"
