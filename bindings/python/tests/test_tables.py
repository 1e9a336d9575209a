"""Table files: tables as sequences of rows, saved, reread, and held against other writers."""

from __future__ import annotations

from pathlib import Path

import pytest

import kovra


def test_write_and_read_back(tmp_path: Path) -> None:
    path = tmp_path / "parts.tbl"
    with kovra.TableFile.create(path) as file:
        parts = file.add_table("PARTS")
        parts.append("b.dwg, 20")
        parts.append(["a.dwg", "3"])
        parts.set(2, 1, "100")
        parts.sort(1, numeric=True)
        assert parts.row_text(2) == ", 100"
        file.add_table("FIRST", front=True)
        file.save()
    assert path.read_bytes().startswith(b"TABLE FIRST\r\n")

    with kovra.TableFile.open(path) as file:
        assert [table.name for table in file] == ["FIRST", "PARTS"]
        parts = file["parts"]
        assert list(parts) == [("a.dwg", "3"), ("b.dwg", "20"), ("", "100")]
        assert parts[-1] == ("", "100") and parts[:1] == [("a.dwg", "3")]
        assert parts.columns == 2 and len(file["FIRST"]) == 0
        assert file.read_only and not file.exclusive
        with pytest.raises(IndexError):
            parts[3]
        with pytest.raises(KeyError):
            file["NONE"]
        # Opened for reading only (the default), a save is refused, not silently dropped.
        file.add_table("ADDED")
        with pytest.raises(kovra.KovraError, match="reading only"):
            file.save()


def test_tables_change_hands(tmp_path: Path) -> None:
    file = kovra.TableFile.create(tmp_path / "t.tbl")
    file.add_table("ONE").append("x")
    taken = file.remove_table("ONE")
    del file
    assert taken.name == "ONE" and list(taken) == [("x",)]  # it outlived the file

    other = kovra.TableFile.create(tmp_path / "u.tbl")
    mine = kovra.Table("MINE")
    other.adopt(mine)
    other.close(save=True)
    with pytest.raises(kovra.KovraError) as gone:
        mine.name  # closing destroyed the file's tables
    assert gone.value.code == kovra.KovraError.HANDLE
    assert b"TABLE MINE" in (tmp_path / "u.tbl").read_bytes()


def test_a_held_file_refuses_other_writers(tmp_path: Path) -> None:
    path = tmp_path / "held.tbl"
    with kovra.TableFile.create(path):
        with pytest.raises(kovra.KovraError) as refused:
            kovra.TableFile.open(path, read_only=False)
        assert refused.value.code == kovra.KovraError.FILE
        assert "held.tbl" in str(refused.value)
        with kovra.TableFile.open(path) as reader:  # reading is allowed
            assert reader.is_open
