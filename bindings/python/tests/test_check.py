"""The kovra tool's findings from Python: kovra.check on files, and the check of each
rule that insert() and a new condition get."""

from __future__ import annotations

import warnings
from pathlib import Path

import pytest

import kovra

VALVES = b'TABLE VALVE\r\nBEGIN\r\n\tv1.dwg, [Type] == "Gate"\r\n\tv3.dwg, [Type] == Gate\r\nEND\r\n'


def test_check_gives_the_findings(tmp_path: Path) -> None:
    path = tmp_path / "valves.tbl"
    path.write_bytes(VALVES)
    assert kovra.check(path) == [kovra.Finding(
        path=str(path), line=4, column=20, severity="error", check="bare-word", table="VALVE", row=2, field=2,
        message='the bare word Gate reads as the number 0; a string needs double quotes: "Gate"')]


def test_check_of_clean_and_missing_files(samples: Path) -> None:
    assert kovra.check("defaults.tbl", Path("library.tbl")) == []
    with pytest.raises(kovra.KovraError) as missing:
        kovra.check("missing.tbl")
    assert missing.value.code == kovra.KovraError.FILE and "missing.tbl" in str(missing.value)


def test_a_rule_the_library_would_misread_is_refused(samples: Path) -> None:
    pump = kovra.Defaults.open("defaults.tbl")["PUMP"]
    with pytest.raises(ValueError, match=r"a single \"=\" is not an operator.*\[no-such-operator\]"):
        pump.insert("x.dwg", "[Type] = 'Gear'")
    assert len(pump) == 3
    rule = pump.insert("x.dwg", "[Type] = 'Gear'", check=False)  # taken as it is when asked
    assert pump[3] == rule
    with pytest.raises(ValueError, match="bare-word"):
        pump[0].condition = "[Type] == Gear"  # type: ignore[assignment]
    assert pump[0].condition.text == '[Type] == "Gear"'


def test_a_likely_slip_gives_a_warning(samples: Path) -> None:
    pump = kovra.Defaults.open("defaults.tbl")["PUMP"]
    with pytest.warns(kovra.KovraWarning, match=r"rule 4 of PUMP: .*Tpye.*\[misspelt-parameter\]"):
        pump.insert("x.dwg", '[Tpye] == "Screw"')
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        pump.insert("y.dwg", '[Type] == "Screw"', after=kovra.FIRST)  # nothing to say


def test_without_the_tool(samples: Path, monkeypatch: pytest.MonkeyPatch) -> None:
    monkeypatch.setenv("KOVRA_TOOL", str(samples / "no-such-kovra"))
    with pytest.raises(kovra.ToolNotFoundError, match="no-such-kovra"):
        kovra.check("defaults.tbl")
    monkeypatch.setattr(kovra._tool, "_warned_missing", False)
    with pytest.warns(kovra.KovraWarning, match="rules are not checked"):
        kovra.Defaults.open("defaults.tbl")["PUMP"].insert("x.dwg", "[Type] = 'Gear'")
