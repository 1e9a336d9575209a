"""Composing a parameter values text from Python values, through the library's own
builder: it writes each value so that the library reads exactly that value, in an
order in which every name is found at its own assignment, and refuses what no values
text can carry."""

from __future__ import annotations

import numbers
from collections.abc import Mapping
from typing import Union

from . import _native
from ._object import HandleObject
from .errors import KovraError

Value = Union[str, int, float, bool, None]


class _Builder(HandleObject):
    _destroy = "kovra_values_destroy"

    def __init__(self) -> None:
        super().__init__(_native.new_handle("kovra_values_new"))

    def set(self, name: object, value: Value) -> None:
        if not isinstance(name, str):
            raise TypeError(f"a parameter name is a str, not {type(name).__name__}")
        if value is None or isinstance(value, str):
            self._call("kovra_values_set_string", _native.encode(name), _native.encode(value))
        elif isinstance(value, numbers.Real):  # bool and int among them
            # float() raises OverflowError for an int beyond a double's range; the library refuses NaN and infinities.
            self._call("kovra_values_set_number", _native.encode(name), float(value))
        else:
            raise TypeError(f"the value of {name} is a {type(value).__name__}; give a str, a number or None")

    def text(self) -> str:
        return self._text("kovra_values_text") or ""


def _compose(values: Mapping[str, Value]) -> str:
    with _Builder() as builder:
        try:
            for name, value in values.items():
                builder.set(name, value)
            return builder.text()
        except KovraError as error:
            if error.code == KovraError.ARGUMENT:
                raise ValueError(str(error)) from None
            raise


def format_value(name: str, value: Value) -> str:
    """One value as the values text writes it: BLANK, a quoted string or a C-locale number."""
    return _compose({name: value})[len(name) + 1:]


def values_text(values: Mapping[str, Value]) -> str:
    """The values text that gives each parameter exactly its value, for example
    values_text({"Size": 4.5, "Type": "Gate", "Lined": None}) ==
    'Size=4.5, Type="Gate", Lined=BLANK'."""
    return _compose(values)
