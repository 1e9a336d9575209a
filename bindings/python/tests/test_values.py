"""Values texts: each value written so that the library reads exactly that value."""

from __future__ import annotations

import enum
import fractions
import locale
import math
import threading

import pytest

import kovra


@pytest.mark.parametrize("values, text", [
    ({"Size": 4.5, "Type": "Gate", "Lined": None}, 'Size=4.5, Type="Gate", Lined=BLANK'),
    ({"Count": 12, "On": True, "Off": False}, "Count=12, On=1, Off=0"),
    ({"Big": 1e20, "Small": 1e-7, "Negative": -0.25}, "Big=1e+20, Small=1e-07, Negative=-0.25"),
    ({"Type": ""}, 'Type=""'),
    # A name inside a longer name or inside a value goes first, so it is found at its own place.
    ({"PipeSize": 1, "Size": 5}, "Size=5, PipeSize=1"),
    ({"Note": "Size=3", "Size": 5}, 'Size=5, Note="Size=3"'),
    ({}, ""),
])
def test_composes(values: dict[str, kovra.Value], text: str) -> None:
    assert kovra.values_text(values) == text


@pytest.mark.parametrize("values, error, message", [
    ({"Type": 'Ga"te'}, ValueError, "the value of Type holds a double quote"),
    ({"Size": math.nan}, ValueError, "the value of Size is not a finite number"),
    ({"Size": -math.inf}, ValueError, "not a finite number"),
    ({"Size": 10**400}, OverflowError, ""),
    ({1: 2}, TypeError, "parameter name is a str"),
    ({"Type": b"Gate"}, TypeError, "bytes"),
    ({"Type": [1]}, TypeError, "list"),
    ({"A=B": 1}, ValueError, "parameter name"),
    ({"": 1}, ValueError, "parameter name"),
    ({"A": "B=1", "B": "A=1"}, ValueError, "contain one another"),
])
def test_refuses_what_the_text_cannot_carry(values: dict[str, object], error: type, message: str) -> None:
    with pytest.raises(error, match=message):
        kovra.values_text(values)  # type: ignore[arg-type]


class Gauge(enum.IntEnum):
    SMALL = 2


# Values the library composes from one packed buffer, and values of types the packing
# leaves to the builder's calls one by one: the text is the same either way.
SAME_EITHER_WAY: list[dict[str, object]] = [
    {"Size": 4, "Type": "Gate", "Lined": None, "On": True, "Off": False},
    {"Big": 2**53 + 1, "Huge": 10**300, "Top": 2**1024 - 2**970 - 1, "Negative": -7},
    {"Zero": -0.0, "Tiny": 5e-324, "Max": 1.7976931348623157e308, "Third": 1 / 3, "Exact": 123456789.0123456},
    {"Type": "", "Note": "a, b; c", "Word": "Größe", "Odd": "\udcff"},
    {"Pipe Size": 1, "A,B": 2, "C;D": "x"},  # names the values text splits
    {"PipeSize": 1, "Size": 5, "Note": "Size=3"},
    {"Size": Gauge.SMALL, "Ratio": fractions.Fraction(1, 3), "Type": type("Name", (str,), {})("Gate")},
]


def one_at_a_time(values: dict[str, object]) -> str:
    builder = kovra.values._Builder()
    for name, value in values.items():
        builder.set(name, value)  # type: ignore[arg-type]
    return builder.text()


@pytest.mark.parametrize("values", SAME_EITHER_WAY)
def test_packed_values_compose_as_one_at_a_time(values: dict[str, object]) -> None:
    assert kovra.values_text(values) == one_at_a_time(values)  # type: ignore[arg-type]
    assert kovra.Values(values).text == one_at_a_time(values)  # type: ignore[arg-type]


@pytest.mark.parametrize("values, error, message", [
    ({"Type\0": 1}, ValueError, "NUL"),
    ({"Type": "Ga\0te"}, ValueError, "NUL"),
    ({"Size": 10**5000}, OverflowError, ""),  # too long an int for Python to write as text, too
    ({"Size": True, "Type": 'Ga"te'}, ValueError, "the value of Type holds a double quote"),
])
def test_packed_values_are_refused_as_one_at_a_time(values: dict[str, object], error: type, message: str) -> None:
    with pytest.raises(error, match=message):
        kovra.values_text(values)  # type: ignore[arg-type]


def test_each_text_holds_only_its_own_values() -> None:
    # Texts are composed one after another on one builder per thread; a refused one
    # leaves nothing behind.
    with pytest.raises(ValueError):
        kovra.values_text({"Size": 1, "Type": 'Ga"te'})
    assert kovra.values_text({"Rating": 2}) == "Rating=2"
    texts: list[str] = []
    worker = threading.Thread(target=lambda: texts.append(kovra.values_text({"Lined": None})))
    worker.start()
    worker.join()
    assert texts == ["Lined=BLANK"]
    assert kovra.values_text({"Size": 3}) == "Size=3"


NUMBERS = [4.5, 0.1, 1 / 3, -0.0, 1e20, 1e-300, 5e-324, 1.7976931348623157e308, 123456789.0123456, 2**53 + 1]


def test_numbers_read_back_exactly() -> None:
    condition = kovra.Condition("[Size]")
    for number in NUMBERS:
        assert condition.result(Size=number) == float(number), number


def test_numbers_ignore_a_comma_locale() -> None:
    try:
        previous = locale.setlocale(locale.LC_ALL)
        locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")
    except locale.Error:
        pytest.skip("no de_DE.UTF-8 locale on this machine")
    try:
        assert kovra.values_text({"Size": 4.5}) == "Size=4.5"
        assert kovra.Condition("[Size]").result(Size=4.5) == 4.5
    finally:
        locale.setlocale(locale.LC_ALL, previous)


@pytest.mark.parametrize("condition, values, holds", [
    ('[Type] == "gate"', {"Type": "Gate"}, True),
    ("[Lined] == BLANK", {"Lined": None}, True),
    ("[Lined] == BLANK", {"Lined": 0}, False),
    ("[Size] > 2", {"PipeSize": 1, "Size": 5}, True),
    ("[Size] > 2", {"Note": "Size=1", "Size": 5}, True),
    ('[Note] == "Size=1"', {"Size": 5, "Note": "Size=1"}, True),
])
def test_the_library_reads_what_was_meant(condition: str, values: dict[str, kovra.Value], holds: bool) -> None:
    assert kovra.Condition(condition).holds(values) is holds


def test_condition_parameters_and_rendering() -> None:
    condition = kovra.Condition('[Size]>2&&[Type]=="Gate"')
    assert condition.parameters == ["Size", "Type"]
    assert condition.test_text == '[Size] > 2.00 && [Type] == "Gate"'
    assert condition.result(Size=3) is None  # Type is missing
    assert condition.result("Size=3, Type=\"Gate\"") == 1.0
    condition.text = "[Size] =="
    assert condition.test_text is None
