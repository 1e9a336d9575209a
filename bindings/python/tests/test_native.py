"""Python's own exceptions where Python users expect them, paths of every kind, and
ints refused rather than cut to the C types' bits."""

from __future__ import annotations

import os
import sys
from pathlib import Path
from typing import Any, Callable

import pytest

import kovra

Case = Callable[[kovra.Defaults, kovra.TableFile], Any]


@pytest.mark.parametrize("case, error", [
    (lambda d, f: d[2], IndexError),
    (lambda d, f: d[-3], IndexError),
    (lambda d, f: d[1.5], TypeError),
    (lambda d, f: d["FAN"], KeyError),
    (lambda d, f: d["PUMP"][3], IndexError),
    (lambda d, f: d["PUMP"]["first"], TypeError),
    (lambda d, f: f[1], IndexError),
    (lambda d, f: f["NONE"], KeyError),
    (lambda d, f: f.remove_table("NONE"), KeyError),
    (lambda d, f: f["PUMPS"][1], IndexError),
    (lambda d, f: f["PUMPS"]["a"], TypeError),
    (lambda d, f: f["PUMPS"].set(-1, 0, "x"), IndexError),
    (lambda d, f: f["PUMPS"].sort(-1), IndexError),
    (lambda d, f: f["PUMPS"].append([b"bytes"]), TypeError),
    (lambda d, f: f["PUMPS"].append(["a\0b"]), ValueError),
    (lambda d, f: kovra.Defaults.open(3), TypeError),  # type: ignore[arg-type]
    (lambda d, f: kovra.Defaults.open("a\0b"), ValueError),
])
def test_python_exceptions(samples: Path, case: Case, error: type[Exception]) -> None:
    defaults = kovra.Defaults.open("defaults.tbl")
    with kovra.TableFile.create("pumps.tbl") as file:
        file.add_table("PUMPS").append("a.dwg, 1")
        with pytest.raises(error):
            case(defaults, file)


def test_positions_count_from_either_end(samples: Path) -> None:
    defaults = kovra.Defaults.open("defaults.tbl")
    assert defaults[1].name == defaults[-1].name == "VALVE"
    assert defaults["PUMP"][-1].file == "pump-small.dwg"


@pytest.mark.parametrize("call", [
    lambda table: table.set(2**32, 0, "WRONG"),  # once cut to row 1
    lambda table: table.set(0, 2**31, "WRONG"),
    lambda table: table.sort(2**32),
])
def test_ints_beyond_the_c_range_are_refused(call: Callable[[kovra.Table], None]) -> None:
    table = kovra.Table("T")
    table.append("kept")
    with pytest.raises(OverflowError):
        call(table)
    assert list(table) == [("kept",)]


def test_tree_ints_beyond_the_c_range_are_refused() -> None:
    tree = kovra.Tree()
    with pytest.raises(OverflowError):
        tree.insert(None, 2**31, "x")
    with pytest.raises(OverflowError):
        tree.insert(None, kovra.NodeType.FILE, "x", position=2**64)
    assert tree.root is None


@pytest.mark.parametrize("as_path", [str, Path, os.fsencode], ids=["str", "PathLike", "bytes"])
def test_paths_of_every_kind(samples: Path, as_path: Callable[[str], Any]) -> None:
    defaults = kovra.Defaults.open(as_path("defaults.tbl"))
    defaults.save(as_path("copy.tbl"))
    assert len(kovra.Defaults.open(as_path("copy.tbl"))) == 2
    tree = kovra.Tree.open(as_path("library.tbl"))
    tree.save(as_path("tree.tbl"))
    with kovra.TableFile.open(as_path("tree.tbl")) as file:
        assert "MASTER" in file
    with kovra.TableFile.create(as_path("new.tbl")) as file:
        file.add_table("T")
        file.save()
    assert (samples / "new.tbl").read_bytes() == b"TABLE T\r\nBEGIN\r\nEND\r\n\r\n"


@pytest.mark.skipif(sys.platform == "win32", reason="a file name that is no text is a POSIX matter")
def test_a_bytes_path_that_is_no_utf8(samples: Path) -> None:
    name = b"defaults-\xff.tbl"
    kovra.Defaults.open("defaults.tbl").save(name)
    assert (samples / os.fsdecode(name)).exists()
    assert len(kovra.Defaults.open(name)) == 2
