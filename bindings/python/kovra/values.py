"""Composing a parameter values text from Python values.

The library searches a values text rather than parsing it: each parameter's value is
taken from the first place where its name is followed by "=", even inside a longer
name or a quoted value. So the assignments are written in an order in which every
name is found first at its own assignment, and a set of names for which no such
order exists is refused rather than read wrongly.
"""

from __future__ import annotations

import numbers
from collections.abc import Mapping
from typing import Union

Value = Union[str, int, float, bool, None]


def format_value(name: str, value: Value) -> str:
    """One value as the values text writes it: BLANK, a quoted string or a C-locale number."""
    if value is None:
        return "BLANK"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, str):
        if '"' in value:
            raise ValueError(f"the value of {name} holds a double quote, which a values text cannot carry: {value!r}")
        if "\0" in value:
            raise ValueError(f"the value of {name} holds a NUL character: {value!r}")
        return f'"{value}"'
    if isinstance(value, int):
        return str(value)
    if isinstance(value, numbers.Real):
        # repr gives the shortest text that reads back as the same double, always with
        # "." and "e" whatever the locale; the library reads it in the C locale too.
        return repr(float(value))
    raise TypeError(f"the value of {name} is a {type(value).__name__}; give a str, a number or None")


def _check_name(name: object) -> str:
    if not isinstance(name, str) or not name:
        raise ValueError(f"{name!r}: a parameter name is a non-empty text")
    if any(mark in name for mark in '="\0'):
        raise ValueError(f"{name!r}: a parameter name holding '=', '\"' or NUL cannot be given in a values text")
    return name


def values_text(values: Mapping[str, Value]) -> str:
    """The values text that gives each parameter exactly its value, for example
    values_text({"Size": 4.5, "Type": "Gate", "Lined": None}) ==
    'Size=4.5, Type="Gate", Lined=BLANK'."""
    assignments = {_check_name(name): f"{name}={format_value(name, value)}" for name, value in values.items()}
    ordered = _order(assignments)
    text = ", ".join(assignments[name] for name in ordered)
    # Each name must be found first where its own assignment starts.
    start = 0
    for name in ordered:
        if text.find(name) != start:
            break
        start += len(assignments[name]) + 2
    else:
        return text
    raise ValueError(
        "no values text gives each of these parameters its own value, since their names "
        f"and values contain one another: {', '.join(sorted(assignments))}")


def _order(assignments: dict[str, str]) -> list[str]:
    """The names in the caller's order, except that a name goes before every
    assignment that contains it. Refuses names that contain one another both ways."""
    waiting = {name: {other for other in assignments if other != name and other in assignments[name]}
               for name in assignments}
    ordered: list[str] = []
    while waiting:
        ready = next((name for name, before in waiting.items() if not before), None)
        if ready is None:
            raise ValueError(
                "no values text gives each of these parameters its own value, since their names "
                f"and values contain one another: {', '.join(sorted(waiting))}")
        ordered.append(ready)
        del waiting[ready]
        for before in waiting.values():
            before.discard(ready)
    return ordered
