"""Values read once and batch picks: the same files as one pick at a time."""

from __future__ import annotations

import threading
import warnings
from collections.abc import Callable

import pytest

import kovra

ITEMS = [
    {"Type": "Gate", "Size": 4},
    {"Type": "gate ", "Size": 2.5},
    {"Type": "Globe", "Size": 10, "Rating": 600},
    {"Size": None},
    'Type="Gate", Size=4in',
    "PipeSize=9, Size=1",
    "",
]


@pytest.fixture
def defaults() -> kovra.Defaults:
    defaults = kovra.Defaults()
    valve = defaults.add("VALVE")
    valve.insert("gate.dwg", '[Type] == "Gate" && [Size] > 2', check=False)
    valve.insert("globe.dwg", '[Type] == "Globe" && [Rating] >= 300', check=False)
    valve.insert("blank.dwg", "[Size] == BLANK", check=False)
    flange = defaults.add("FLANGE")
    flange.insert("small.dwg", "[Size] < 3", check=False)
    return defaults


def one_at_a_time(component: kovra.Component, item: dict[str, kovra.Value] | str) -> str | None:
    return component.get_file(item)[0] if isinstance(item, str) else component.get_file(**item)[0]


def test_values_pick_what_their_text_picks(defaults: kovra.Defaults) -> None:
    for component in defaults:
        for item in ITEMS:
            values = kovra.Values(item)
            expected = one_at_a_time(component, item)
            assert component.get_file(values)[0] == expected, (component, item)
            assert component.get_file(values)[0] == expected  # from what the first pick kept
            assert component.pick_condition(values) == component.pick_condition(values.text)


def test_batches_pick_what_single_picks_do(defaults: kovra.Defaults) -> None:
    valve, flange = defaults["VALVE"], defaults["FLANGE"]
    assert valve.pick_many(ITEMS) == [one_at_a_time(valve, item) for item in ITEMS]
    assert valve.pick_many([kovra.Values(item) for item in ITEMS]) == valve.pick_many(ITEMS)
    assert valve.pick_many([]) == []
    item = kovra.Values(Size=1)
    assert item.pick_from([valve, flange, flange]) == [None, "small.dwg", "small.dwg"]
    assert item.pick_from([]) == []


def test_values_are_composed_as_values_texts_are() -> None:
    assert kovra.Values(Size=4.5, Type="Gate", Lined=None).text == 'Size=4.5, Type="Gate", Lined=BLANK'
    assert kovra.Values({"Size": 1}, Type="Gate").text == 'Size=1, Type="Gate"'
    assert kovra.Values("Size=2").text == "Size=2"
    assert repr(kovra.Values("A=1")) == "Values('A=1')"
    with pytest.raises(TypeError, match="either a values text"):
        kovra.Values("Size=2", Type="Gate")
    with pytest.raises(ValueError, match="double quote"):
        kovra.Values(Type='Ga"te')


PICKED = [*ITEMS, {"Tpye": "Gate", "Size": 4}, {"Size": 4}, {"Type": "Globe", "Rating": True}, {},
          {"Size": 1, "Note": 'a"b'}, {"Size": float("nan")}, {"": 1}]


def picked_with_warnings(pick: Callable[[], str | None]) -> tuple[str | None, list[str]] | type[Exception]:
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            file = pick()
        except Exception as error:
            return type(error)
    return file, [f"{warning.category.__name__}: {warning.message} ({warning.filename})" for warning in caught]


@pytest.mark.parametrize("item", PICKED)
def test_every_way_of_giving_values_picks_and_warns_alike(defaults: kovra.Defaults, item: dict[str, kovra.Value] | str
                                                          ) -> None:
    # Keywords and mappings are composed in the library, kovra.Values picked through:
    # the file, the warnings, where they point and the errors are those of the text.
    for component in defaults:
        try:
            text = kovra.values_text(item) if isinstance(item, dict) else item
        except ValueError:
            assert picked_with_warnings(lambda: component.pick(**item)) is ValueError  # type: ignore[arg-type]
            continue
        expected = picked_with_warnings(lambda: component.pick(text))
        assert expected != () and not isinstance(expected, type)
        values = kovra.Values(text)
        ways: list[Callable[[], str | None]] = [lambda: component.pick(values)]
        if isinstance(item, dict):
            ways += [lambda: component.pick(**item), lambda: component.pick(item)]  # type: ignore[arg-type]
        for way in ways:
            assert picked_with_warnings(way) == expected, (component, item)
        values.close()  # a closed kovra.Values still picks by its text
        assert picked_with_warnings(lambda: component.pick(values)) == expected


def test_pick_with_values_still_warns(defaults: kovra.Defaults) -> None:
    with pytest.warns(kovra.PickWarning, match="Tpye is not a parameter of VALVE"):
        assert defaults["VALVE"].pick(kovra.Values(Tpye="Gate", Size=4)) is None
    assert defaults["VALVE"].explain(kovra.Values(Type="Gate", Size=4)).picked == 1


def test_closed_values_and_components_are_refused(defaults: kovra.Defaults) -> None:
    values = kovra.Values(Size=1)
    values.close()
    with pytest.raises(ValueError, match="closed"):
        defaults["FLANGE"].get_file(values)
    with pytest.raises(ValueError, match="closed"):
        defaults["FLANGE"].pick_many([values])
    gone = defaults["FLANGE"]
    del defaults["FLANGE"]
    with pytest.raises(kovra.KovraError, match="entry 0 is not a live component"):
        kovra.Values(Size=1).pick_from([gone])


def test_one_values_shared_by_threads_picking_from_two_registries(defaults: kovra.Defaults) -> None:
    other = kovra.Defaults()
    other.add("PUMP").insert("pump.dwg", "[Size] > 0", check=False)
    shared = kovra.Values(Size=1, Type="Gate")
    found: list[list[str | None]] = []

    def picks(component: kovra.Component) -> None:
        found.append([component.get_file(shared)[0] for _ in range(2000)])

    threads = [threading.Thread(target=picks, args=(c,)) for c in (defaults["FLANGE"], other["PUMP"])]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert {frozenset(run) for run in found} == {frozenset({"pump.dwg"}), frozenset({"small.dwg"})}
