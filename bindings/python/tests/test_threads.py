"""One object used from several threads at once: each call is serialised on the object
that owns it, so nothing is lost and nothing is corrupted (before, the interpreter
crashed: ctypes lets go of the interpreter's lock during a call)."""

from __future__ import annotations

import threading
from pathlib import Path
from typing import Callable

import kovra

THREADS = 4
ROUNDS = 400


def run_threads(body: Callable[[int], None]) -> None:
    failures: list[BaseException] = []

    def guarded(number: int) -> None:
        try:
            body(number)
        except BaseException as failure:  # reported in the main thread
            failures.append(failure)

    threads = [threading.Thread(target=guarded, args=(number,)) for number in range(THREADS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []


def test_one_table_from_many_threads() -> None:
    table = kovra.Table("T")

    def body(number: int) -> None:
        for round in range(ROUNDS):
            table.append([f"t{number}", str(round)])
            assert table[-1][0] is not None
            table.set(0, 3, "shared")

    run_threads(body)
    assert len(table) == THREADS * ROUNDS
    assert table[0][3] == "shared"
    for number in range(THREADS):
        assert sum(1 for row in table if row[0] == f"t{number}") == ROUNDS


def test_one_registry_from_many_threads(samples: Path) -> None:
    defaults = kovra.Defaults.open("defaults.tbl")
    fan = defaults.add("FAN")

    def body(number: int) -> None:
        pump = defaults["PUMP"]
        for round in range(ROUNDS):
            fan.insert(f"fan{number}-{round}.dwg", f"[Blades] == {number * ROUNDS + round}", check=False)
            assert pump.pick(Type="Gear") == "pump-gear.dwg"
            assert fan.pick(Blades=number * ROUNDS + round) == f"fan{number}-{round}.dwg"

    run_threads(body)
    assert len(fan) == THREADS * ROUNDS


def test_one_tree_from_many_threads(samples: Path) -> None:
    tree = kovra.Tree.open("library.tbl")
    root = tree.root
    assert root is not None

    def body(number: int) -> None:
        for round in range(ROUNDS // 4):
            tree.insert(root, kovra.NodeType.FILE, f"file {round}", f"t{number}-{round}.dwg")
            assert sum(1 for _ in tree.walk()) > 0

    run_threads(body)
    assert len(root.children) == 3 + THREADS * (ROUNDS // 4)
