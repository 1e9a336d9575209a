"""Conditions of the condition language, parsed once and evaluated against values."""

from __future__ import annotations

import ctypes
from collections.abc import Mapping
from typing import Any

from . import _native
from ._object import HandleObject
from .values import Value, Values, values_text

NO_RESULT = -9999999999.0


def compose(values: Mapping[str, Value] | Values | str | None, named: Mapping[str, Value]) -> str | None:
    """A values text from a mapping and keywords, or a text given as it is."""
    if isinstance(values, Values):
        values = values.text
    if isinstance(values, str):
        if named:
            raise TypeError("give either a values text or parameter values, not both")
        return values
    merged: dict[str, Value] = dict(values or {})
    merged.update(named)
    return values_text(merged)


class Condition(HandleObject):
    """A condition, such as '[Size] > 2 && [Type] == "Gate"'."""

    _destroy = "kovra_condition_destroy"

    def __init__(self, text: str | None = None, *, _handle: int | None = None, _owner: Any = None) -> None:
        if _handle is None:
            super().__init__(_native.new_handle("kovra_condition_new", _native.encode(text)))
        else:
            super().__init__(_handle, _owner, owned=False)

    @property
    def text(self) -> str | None:
        """The text as last set."""
        return self._text("kovra_condition_text")

    @text.setter
    def text(self, text: str | None) -> None:
        self._call("kovra_condition_set_text", _native.encode(text))

    @property
    def parameters(self) -> list[str]:
        """The distinct parameter names, as first spelled."""
        with self._lock:
            count = self._int("kovra_condition_parameter_count")
            return [self._text("kovra_condition_parameter", i) or "" for i in range(count)]

    def result(self, values: Mapping[str, Value] | Values | str | None = None, /, **named: Value) -> float | None:
        """1.0 or 0.0, a number, or None when the condition cannot be evaluated."""
        out = ctypes.c_double()
        text = compose(values, named)
        self._call("kovra_condition_result", _native.encode(text), ctypes.byref(out))
        return None if out.value == NO_RESULT else out.value

    def holds(self, values: Mapping[str, Value] | Values | str | None = None, /, **named: Value) -> bool:
        """Whether the condition holds: a result neither 0.0 nor None."""
        result = self.result(values, **named)
        return result is not None and result != 0.0

    @property
    def test_text(self) -> str | None:
        """The condition as the library reads it; None for an empty or incomplete one."""
        return self._text("kovra_condition_test_text")

    def __repr__(self) -> str:
        return f"Condition({self.text!r})"
