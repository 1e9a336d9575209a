"""Defaults registries: components by name, pick and explain, edits saved and reread."""

from __future__ import annotations

from pathlib import Path

import pytest

import kovra


@pytest.mark.parametrize("values, drawing", [
    ({"Type": "Centrifugal", "Flow": 250}, "pump-large.dwg"),
    ({"Type": "Centrifugal", "Flow": 40}, "pump-small.dwg"),
    ({"Type": "Gear", "Flow": 40}, "pump-gear.dwg"),
    ({"Flow": 500}, None),
])
def test_pick(samples: Path, values: dict[str, kovra.Value], drawing: str | None) -> None:
    with kovra.Defaults.open("defaults.tbl") as defaults:
        assert defaults["pump"].pick(**values) == drawing


def test_registry_contents(samples: Path) -> None:
    defaults = kovra.Defaults.open(samples / "defaults.tbl")
    assert [component.name for component in defaults] == ["PUMP", "VALVE"]
    assert "valve" in defaults and "FAN" not in defaults
    pump = defaults["PUMP"]
    assert pump.parameters == ["Type", "Flow"]
    assert [rule.file for rule in pump] == ["pump-gear.dwg", "pump-large.dwg", "pump-small.dwg"]
    assert pump.pick_condition(Type="Gear") == '[Type] == "Gear"'
    assert pump.get_file(Type="Gear") == ("pump-gear.dwg", 0)
    assert pump.get_file(Flow=500) == (None, 2)
    with pytest.raises(KeyError):
        defaults["FAN"]


def test_explain_gives_the_rules_tried(samples: Path) -> None:
    pump = kovra.Defaults.open("defaults.tbl")["PUMP"]
    trace = pump.explain(Type="Centrifugal", Flow=40)
    assert (trace.status, trace.picked, trace.file) == (0, 3, "pump-small.dwg")
    assert [(rule.number, rule.file, rule.result, rule.holds) for rule in trace.rules] == [
        (1, "pump-gear.dwg", 0.0, False), (2, "pump-large.dwg", 0.0, False), (3, "pump-small.dwg", 1.0, True)]
    assert trace.rules[1].reading == '[Type] == "Centrifugal" && [Flow] > 100.00'
    # The pick stops at the first rule that holds, unless every rule is asked for.
    assert [rule.result for rule in pump.explain(Type="Gear").rules] == [1.0]
    assert [rule.result for rule in pump.explain(Type="Gear", all_rules=True).rules] == [1.0, None, None]


def test_edits_are_saved(samples: Path) -> None:
    defaults = kovra.Defaults.open("defaults.tbl")
    fan = defaults.add("FAN")
    big = fan.insert("fan-big.dwg", "[Blades] > 4")
    fan.insert("fan-lined.dwg", "[Lined] == BLANK", after=big)
    fan.insert("fan-two.dwg", "[Blades] == 2", after=kovra.FIRST)
    del defaults["VALVE"]
    defaults.save("saved.tbl")
    assert defaults.path == "saved.tbl"

    reread = kovra.Defaults.open("saved.tbl")
    assert [component.name for component in reread] == ["PUMP", "FAN"]
    assert [rule.file for rule in reread["FAN"]] == ["fan-two.dwg", "fan-big.dwg", "fan-lined.dwg"]
    assert reread["FAN"].pick(Blades=3, Lined=None) == "fan-lined.dwg"
    with pytest.raises(kovra.KovraError) as refused:
        defaults.add("fan")
    assert refused.value.code == kovra.KovraError.EXISTS


def test_errors_carry_the_library_message(samples: Path) -> None:
    with pytest.raises(kovra.KovraError) as missing:
        kovra.Defaults.open("missing.tbl")
    assert missing.value.code == kovra.KovraError.FILE
    assert "missing.tbl" in str(missing.value)

    defaults = kovra.Defaults.open("defaults.tbl")
    pump = defaults["PUMP"]
    rule = pump[0]
    defaults.reopen("defaults.tbl")  # the old components are gone
    with pytest.raises(kovra.KovraError) as stale:
        pump.pick(Type="Gear")
    assert stale.value.code == kovra.KovraError.HANDLE
    assert str(stale.value).startswith("this component is no longer there")
    with pytest.raises(kovra.KovraError):
        rule.file
    defaults.close()
    with pytest.raises(ValueError, match="closed"):
        len(defaults)
