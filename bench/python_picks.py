"""Python picks side by side in one run: the keyword pick (composed and traced for its
warnings), picks through kovra.Values, and the batches. Prints the median time per
pick over several rounds and the ratio against the keyword pick.

    KOVRA_LIBRARY=build/bench/src/libkovra.so PYTHONPATH=bindings/python python3 bench/python_picks.py
"""

from __future__ import annotations

import statistics
import time
import warnings

import kovra

ROUNDS = 7
TYPES = ["Gate", "Ball", "Check", "Plug", "Needle"]


def valve(defaults: kovra.Defaults, name: str) -> kovra.Component:
    """20 rules over Size, Type and Rating; Type="Gate", Size=4 picks the first."""
    component = defaults.add(name)
    for r in range(19):
        component.insert(f"valve{r}.dwg", f'[Size] > {r % 4} && [Type] == "{TYPES[r % 5]}" && '
                                          f"[Rating] <= {300 + 100 * (r % 3)}", check=False)
    component.insert("globe.dwg", '[Size] > 2 && [Type] == "Globe" && [Rating] >= 600', check=False)
    return component


def per_pick(run, picks: int) -> float:
    """The median over ROUNDS of the microseconds per pick."""
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        run()
        times.append((time.perf_counter() - start) / picks * 1e6)
    return statistics.median(times)


def main() -> None:
    warnings.simplefilter("ignore", kovra.PickWarning)
    defaults = kovra.Defaults()
    component = valve(defaults, "VALVE")
    components = [component] + [valve(defaults, f"VALVE{i}") for i in range(63)]
    item = kovra.Values(Type="Gate", Size=4, Rating=300)
    text = item.text
    n = 2000
    items = [kovra.Values(Type="Gate", Size=4, Rating=300) for _ in range(1000)]
    rows = [
        ("pick(Type=..., Size=..., Rating=...)", per_pick(lambda: [component.pick(Type="Gate", Size=4, Rating=300)
                                                                  for _ in range(n)], n)),
        ("pick(values text)", per_pick(lambda: [component.pick(text) for _ in range(n)], n)),
        ("pick(kovra.Values)", per_pick(lambda: [component.pick(item) for _ in range(n)], n)),
        ("get_file(values text)", per_pick(lambda: [component.get_file(text) for _ in range(n)], n)),
        ("get_file(kovra.Values)", per_pick(lambda: [component.get_file(item) for _ in range(n)], n)),
        ("pick_many(1000 kovra.Values)", per_pick(lambda: component.pick_many(items), len(items))),
        ("Values.pick_from(64 components)", per_pick(lambda: [item.pick_from(components) for _ in range(20)],
                                                     20 * len(components))),
    ]
    base = rows[0][1]
    print(f"{'path':40} {'median us/pick':>15} {'ratio':>8}")
    for name, micros in rows:
        print(f"{name:40} {micros:15.3f} {micros / base:8.3f}")


if __name__ == "__main__":
    main()
