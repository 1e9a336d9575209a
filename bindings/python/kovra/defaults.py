"""The defaults registry: components by name, each with its rules in the order tried."""

from __future__ import annotations

import ctypes
import os
from collections.abc import Iterator, Mapping
from typing import NamedTuple

from . import _native
from ._object import HandleObject
from .conditions import Condition, compose
from .errors import KovraError
from .values import Value

ValuesArgument = Mapping[str, Value] | str | None


class RuleResult(NamedTuple):
    """What one rule gave for a set of values."""

    file: str | None
    condition: str | None
    result: float | None  # None: the condition cannot be evaluated
    holds: bool
    reading: str | None  # the condition as the library reads it; None when incomplete


class Rule(HandleObject):
    """One rule: a drawing file and the condition under which it applies."""

    def __init__(self, handle: int, component: Component) -> None:
        super().__init__(handle, component, owned=False)

    @property
    def file(self) -> str | None:
        return _native.get_text("kovra_rule_file", self.handle)

    @file.setter
    def file(self, file: str | None) -> None:
        _native.call("kovra_rule_set_file", self.handle, _native.encode(file))

    @property
    def condition(self) -> Condition:
        """The rule's own condition."""
        return Condition(_handle=_native.new_handle("kovra_rule_condition", self.handle), _owner=self)

    @condition.setter
    def condition(self, text: str | None) -> None:
        _native.call("kovra_rule_set_condition", self.handle, _native.encode(text))

    def __repr__(self) -> str:
        return f"Rule({self.file!r}, {self.condition.text!r})"


FIRST = "first"  # the position before every rule, for Component.insert


class Component(HandleObject):
    """A kind of equipment; iterating gives its rules."""

    def __init__(self, handle: int, defaults: Defaults) -> None:
        super().__init__(handle, defaults, owned=False)

    @property
    def name(self) -> str | None:
        return _native.get_text("kovra_component_name", self.handle)

    @property
    def parameters(self) -> list[str]:
        """The parameter names the rules use, in order of first use."""
        count = _native.get_int("kovra_component_parameter_count", self.handle)
        return [_native.get_text("kovra_component_parameter", self.handle, i) or "" for i in range(count)]

    def __len__(self) -> int:
        return _native.get_int("kovra_component_rule_count", self.handle)

    def __getitem__(self, index: int) -> Rule:
        if index < 0:
            index += len(self)
        return Rule(_native.new_handle("kovra_component_rule_at", self.handle, index), self)

    def __iter__(self) -> Iterator[Rule]:
        return (self[i] for i in range(len(self)))

    @property
    def rules(self) -> list[Rule]:
        return list(self)

    def pick(self, values: ValuesArgument = None, /, **named: Value) -> str | None:
        """The file of the first rule that holds for the values; None when none does.
        Values come as keywords (Size=4.5, Type="Gate", Lined=None for BLANK), as a
        mapping, or as a values text."""
        return self._select("kovra_component_get_file", compose(values, named))[0]

    def get_file(self, values: ValuesArgument = None, /, **named: Value) -> tuple[str | None, int]:
        """pick() with the library's status: 0 a rule holds, 2 none does."""
        return self._select("kovra_component_get_file", compose(values, named))

    def pick_condition(self, values: ValuesArgument = None, /, **named: Value) -> str | None:
        """The condition text of the rule pick() chooses; None when none holds."""
        return self._select("kovra_component_get_condition", compose(values, named))[0]

    def explain(self, values: ValuesArgument = None, /, **named: Value) -> list[RuleResult]:
        """Each rule's result for the values, in the order the rules are tried."""
        text = compose(values, named)
        results = []
        for rule in self:
            condition = rule.condition
            result = condition.result(text)
            holds = result is not None and result != 0.0
            results.append(RuleResult(rule.file, condition.text, result, holds, condition.test_text))
        return results

    def insert(self, file: str, condition: str, after: Rule | str | None = None) -> Rule:
        """A new rule after `after` (None: last, FIRST: first)."""
        position = None
        if after == FIRST:
            position = 1
        elif isinstance(after, Rule):
            position = after.handle
        elif after is not None:
            raise TypeError("after is a Rule, kovra.FIRST or None")
        handle = _native.new_handle("kovra_component_insert_rule", self.handle, _native.encode(file),
                                    _native.encode(condition), position)
        return Rule(handle, self)

    def delete(self, rule: Rule) -> None:
        """Deletes one of this component's rules."""
        _native.call("kovra_component_delete_rule", self.handle, rule.handle)

    def _select(self, function: str, text: str | None) -> tuple[str | None, int]:
        out = ctypes.c_char_p()
        status = ctypes.c_int()
        _native.call(function, self.handle, _native.encode(text), ctypes.byref(out), ctypes.byref(status))
        return _native.decode(out.value), status.value

    def __repr__(self) -> str:
        return f"Component({self.name!r})"


class Defaults(HandleObject):
    """A defaults registry. Defaults.open(path) reads a defaults file; components are
    found by name, A-Z folded: defaults["PUMP"]."""

    _destroy = "kovra_registry_destroy"

    def __init__(self) -> None:
        super().__init__(_native.new_handle("kovra_registry_new"))

    @classmethod
    def open(cls, path: str | os.PathLike[str]) -> Defaults:
        """The registry read from a defaults file; KovraError when it cannot be read."""
        defaults = cls()
        try:
            defaults.reopen(path)
        except BaseException:
            defaults.close()
            raise
        return defaults

    def reopen(self, path: str | os.PathLike[str]) -> None:
        """Replaces the content by a defaults file's; unchanged when it cannot be read."""
        _native.call("kovra_registry_open", self.handle, _native.encode_path(path))

    def save(self, path: str | os.PathLike[str]) -> None:
        """Writes the registry as a defaults file; KovraError when refused."""
        _native.call("kovra_registry_save", self.handle, _native.encode_path(path))

    @property
    def path(self) -> str | None:
        """The path last opened or saved."""
        out = ctypes.c_char_p()
        _native.call("kovra_registry_path", self.handle, ctypes.byref(out))
        return _native.decode_path(out.value)

    def add(self, name: str) -> Component:
        """A new last component; KovraError when the name is taken."""
        return Component(_native.new_handle("kovra_registry_add_component", self.handle, _native.encode(name)), self)

    def __len__(self) -> int:
        return _native.get_int("kovra_registry_component_count", self.handle)

    def __iter__(self) -> Iterator[Component]:
        count = len(self)
        return (Component(_native.new_handle("kovra_registry_component_at", self.handle, i), self)
                for i in range(count))

    def __getitem__(self, name: str) -> Component:
        try:
            return Component(_native.new_handle("kovra_registry_find_component", self.handle,
                                                _native.encode(name)), self)
        except KovraError as error:
            if error.code == KovraError.NOT_FOUND:
                raise KeyError(name) from None
            raise

    def __contains__(self, name: object) -> bool:
        if not isinstance(name, str):
            return False
        try:
            self[name]
        except KeyError:
            return False
        return True

    def __delitem__(self, name: str) -> None:
        try:
            _native.call("kovra_registry_delete_component", self.handle, _native.encode(name))
        except KovraError as error:
            if error.code == KovraError.NOT_FOUND:
                raise KeyError(name) from None
            raise

    def __repr__(self) -> str:
        return f"Defaults({self.path!r}, {len(self)} components)"
