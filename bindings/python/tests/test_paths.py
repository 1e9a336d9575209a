"""Paths of every script, with spaces and past MAX_PATH, as the file system names them."""

from __future__ import annotations

from pathlib import Path

import pytest

import kovra

REPOSITORY = Path(__file__).resolve().parents[3]
NAMES = REPOSITORY / "tests" / "support" / "path-names.txt"


def matrix() -> list[str]:
    lines = NAMES.read_text(encoding="utf-8").splitlines()
    return [line for line in lines if line and not line.startswith("#")]


@pytest.mark.parametrize("name", matrix())
def test_every_path_saves_and_reads_as_an_ascii_one(samples: Path, name: str) -> None:
    reference = samples / "reference.tbl"
    kovra.Defaults.open("defaults.tbl").save(reference)
    path = samples / "matrix" / name
    path.parent.mkdir(parents=True)

    defaults = kovra.Defaults.open("defaults.tbl")
    defaults.save(path)
    assert defaults.path == str(path)
    assert path.read_bytes() == reference.read_bytes()
    assert [entry.name for entry in path.parent.iterdir()] == [path.name]

    reread = kovra.Defaults.open(path)
    assert reread.path == str(path)
    assert [component.name for component in reread] == [component.name for component in defaults]
    for held in (reference, path):
        with kovra.TableFile.open(held, exclusive=True, read_only=False) as file:
            file.save()
    assert path.read_bytes() == reference.read_bytes()
