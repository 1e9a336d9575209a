"""The pick trace from Python: the same rules and reasons as the tool's --explain, the
places an editor points at, and the warnings of pick."""

from __future__ import annotations

import warnings

import pytest

import kovra
from conftest import REPOSITORY

SAMPLES = REPOSITORY / "tests" / "tool" / "data" / "explain_samples.txt"


def words(state: kovra.RuleOutcome | kovra.ValueState) -> str:
    return state.name.lower().replace("_", " ")


def shared_cases() -> list[tuple[str, str, str]]:
    lines = [line for line in SAMPLES.read_text().splitlines() if line and not line.startswith("#")]
    return [tuple(line.split(" | ")) for line in lines]  # type: ignore[misc]


@pytest.mark.parametrize("component, values, expected", shared_cases())
def test_explain_gives_the_rules_and_reasons_the_tool_gives(component: str, values: str, expected: str) -> None:
    trace = kovra.Defaults.open(REPOSITORY / "examples" / "defaults.tbl")[component].explain(values)
    shown = []
    for rule in trace.rules:
        reason = f"{rule.number} {words(rule.outcome)}"
        if rule.outcome is kovra.RuleOutcome.NO_VALUE:
            reason += f" {rule.cause} {words(trace.value(rule.cause).state)}"
        shown.append(reason)
    assert "; ".join(shown) == expected


def test_places_point_into_the_condition_and_the_values() -> None:
    defaults = kovra.Defaults()
    valve = defaults.add("VALVE")
    # Rules the tool's check would refuse: the trace says why they fail.
    valve.insert("wrong.dwg", "[Size] > != BLANK", check=False)
    valve.insert("open.dwg", '[Type] == "open', check=False)
    valve.insert("default.dwg", "", check=False)
    trace = valve.explain('Type="Gate", SIZE=3', all_rules=True)
    first, second, last = trace.rules
    assert (first.outcome, first.cause, first.cause_span) == (kovra.RuleOutcome.NO_VALUE, "Size", (0, 6))
    assert (second.outcome, second.cause_span) == (kovra.RuleOutcome.UNREADABLE_OPERAND, (10, 5))
    assert last.holds and trace.picked == 3
    size = trace.value("Size")
    assert (size.state, size.assigned, size.name_span, size.usable) == (kovra.ValueState.OTHER_CASE, "SIZE",
                                                                        (13, 4), False)
    gate = trace.value("Type")
    assert (gate.value, gate.written, gate.span) == ("Gate", '"Gate"', (5, 6))


@pytest.mark.parametrize("values, expected", [
    ({"Tpye": "Gate", "Size": 4}, "Tpye is not a parameter of VALVE (did you mean Type?)"),
    ({"type": "Gate", "Size": 4}, "type is not a parameter of VALVE (did you mean Type? names are matched"),
    ('Type="Gate", Size=4in', "Size=4in: only the number at its start is read"),
    ("Type=Gate, Size=4", "Type=Gate: the bare word Gate reads as the number 0"),
    ("Type", '"Type" assigns nothing'),
])
def test_pick_warns_where_the_values_are_not_what_was_meant(values: dict[str, kovra.Value] | str,
                                                            expected: str) -> None:
    defaults = kovra.Defaults()
    valve = defaults.add("VALVE")
    valve.insert("gate.dwg", '[Type] == "Gate" && [Size] > 2', check=False)
    valve.insert("valve.dwg", "", check=False)
    with pytest.warns(kovra.PickWarning) as caught:
        valve.pick(values) if isinstance(values, str) else valve.pick(**values)
    assert any(str(warning.message).startswith(expected) for warning in caught), [str(w.message) for w in caught]
    # Nothing to warn of: the pick is quiet.
    with warnings.catch_warnings():
        warnings.simplefilter("error", kovra.PickWarning)
        assert valve.pick(Type="Gate", Size=4) == "gate.dwg"
        assert valve.pick(Type="Ball") == "valve.dwg"
