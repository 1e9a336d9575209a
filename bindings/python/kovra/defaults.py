"""The defaults registry: components by name, each with its rules in the order tried."""

from __future__ import annotations

import ctypes
import os
import tempfile
import warnings
from collections.abc import Iterable, Iterator, Mapping
from . import _native, _tool
from ._object import HandleObject
from .conditions import Condition, compose
from .errors import KovraError, KovraWarning
from .tables import _position
from .trace import PickTrace, pick_composed, pick_read, pick_with_warnings, trace_pick
from .values import Value, Values, decoded, handles_of, locked, scratch

ValuesArgument = Mapping[str, Value] | Values | str | None


class Rule(HandleObject):
    """One rule: a drawing file and the condition under which it applies."""

    def __init__(self, handle: int, component: Component) -> None:
        super().__init__(handle, component, owned=False)
        self._component = component

    @property
    def file(self) -> str | None:
        return self._text("kovra_rule_file")

    @file.setter
    def file(self, file: str | None) -> None:
        self._call("kovra_rule_set_file", _native.encode(file))

    @property
    def condition(self) -> Condition:
        """The rule's own condition."""
        return Condition(_handle=self._new("kovra_rule_condition"), _owner=self)

    @condition.setter
    def condition(self, text: str | None) -> None:
        """Replaces the condition, checked as insert() checks a new rule's."""
        with self._lock:
            old = self.condition.text
            self._call("kovra_rule_set_condition", _native.encode(text))
            try:
                self._component._check(self)
            except ValueError:
                self._call("kovra_rule_set_condition", _native.encode(old))
                raise

    def __repr__(self) -> str:
        return f"Rule({self.file!r}, {self.condition.text!r})"


FIRST = "first"  # the position before every rule, for Component.insert


class Component(HandleObject):
    """A kind of equipment; iterating gives its rules."""

    def __init__(self, handle: int, defaults: Defaults) -> None:
        super().__init__(handle, defaults, owned=False)
        self._c_handle = ctypes.c_void_p(handle)  # for the functions Scratch holds

    @property
    def name(self) -> str | None:
        return self._text("kovra_component_name")

    @property
    def parameters(self) -> list[str]:
        """The parameter names the rules use, in order of first use."""
        with self._lock:
            count = self._int("kovra_component_parameter_count")
            return [self._text("kovra_component_parameter", i) or "" for i in range(count)]

    def __len__(self) -> int:
        return self._int("kovra_component_rule_count")

    def __getitem__(self, index: int) -> Rule:
        """The rule at a position (negative: from the end); IndexError when out of range."""
        with self._lock:
            return Rule(self._new("kovra_component_rule_at", _position(index, len(self), "rule")), self)

    def __iter__(self) -> Iterator[Rule]:
        return (self[i] for i in range(len(self)))

    @property
    def rules(self) -> list[Rule]:
        return list(self)

    def pick(self, values: ValuesArgument = None, /, **named: Value) -> str | None:
        """The file of the first rule that holds for the values; None when none does.
        Values come as keywords (Size=4.5, Type="Gate", Lined=None for BLANK), as a
        mapping, or as a values text. Warns (kovra.PickWarning) where the values most
        likely do not say what was meant: a name no rule asks for, a name in another
        letter case, a value read otherwise than written, a rule passed over for want
        of a value."""
        if values is None:
            return pick_composed(self, named)
        if type(values) is dict and not named:
            return pick_composed(self, values)
        if isinstance(values, Values) and not named:
            return pick_read(self, values)
        return pick_with_warnings(self, compose(values, named))

    def get_file(self, values: ValuesArgument = None, /, **named: Value) -> tuple[str | None, int]:
        """pick() with the library's status: 0 a rule holds, 2 none does; no warnings."""
        if isinstance(values, Values) and not named:
            return self._select_read("kovra_component_pick_file", values)
        return self._select("kovra_component_get_file", compose(values, named))

    def pick_condition(self, values: ValuesArgument = None, /, **named: Value) -> str | None:
        """The condition text of the rule pick() chooses; None when none holds."""
        if isinstance(values, Values) and not named:
            return self._select_read("kovra_component_pick_condition", values)[0]
        return self._select("kovra_component_get_condition", compose(values, named))[0]

    def pick_many(self, items: Iterable[Values | Mapping[str, Value] | str]) -> list[str | None]:
        """The file picked for each item of values (None where no rule holds), in one
        call of the library; no warnings, as pick() gives them. Items that are no
        kovra.Values are read into one first."""
        listed = [item if isinstance(item, Values) else Values(item) for item in items]
        handles = handles_of(listed)
        files = (ctypes.c_char_p * len(listed))()
        with locked(self):
            self._call("kovra_component_pick_files", handles, len(listed), files, None)
        return decoded(files)

    def explain(self, values: ValuesArgument = None, /, *, all_rules: bool = False, **named: Value) -> PickTrace:
        """The library's trace of the pick: the rules tried in order, up to the one
        picked (every rule with all_rules=True), each with its result and why it does
        not hold, and what the values text gives each parameter."""
        return trace_pick(self, compose(values, named), all_rules)

    def insert(self, file: str, condition: str, after: Rule | str | None = None, *, check: bool = True) -> Rule:
        """A new rule after `after` (None: last, FIRST: first). Unless check is false,
        the rule is checked in its component by the kovra tool's check: an error (the
        library would read the rule otherwise than written, as "[Type] = 'Gear'") raises
        ValueError and the rule is not kept; a warning is issued as a KovraWarning."""
        position = None
        if after == FIRST:
            position = 1
        elif isinstance(after, Rule):
            position = after.handle
        elif after is not None:
            raise TypeError("after is a Rule, kovra.FIRST or None")
        with self._lock:
            rule = Rule(self._new("kovra_component_insert_rule", _native.encode(file), _native.encode(condition),
                                  position), self)
            if check:
                try:
                    self._check(rule)
                except ValueError:
                    self.delete(rule)
                    raise
            return rule

    def _check(self, rule: Rule) -> None:
        """Runs the kovra tool's check over a copy of this component, written by the
        library, and reports what it finds in the rule: errors as ValueError, warnings
        as KovraWarning."""
        with self._lock:
            rules = list(self)
            row = rules.index(rule) + 1
            with tempfile.TemporaryDirectory() as folder, Defaults() as scratch:
                copy = scratch.add(self.name or "COMPONENT")
                for each in rules:
                    copy.insert(each.file or "", each.condition.text or "", check=False)
                path = os.path.join(folder, "rules.tbl")
                try:
                    scratch.save(path)
                except KovraError as error:
                    raise ValueError(f"the library cannot save this rule: {error}") from None
                findings = _tool.check_quietly(path)
        for finding in findings:
            if finding.row != row:
                continue
            text = f"rule {row} of {self.name}: {finding.message} [{finding.check}]"
            if finding.severity == "error":
                raise ValueError(text)
            warnings.warn(KovraWarning(text), stacklevel=3)

    def delete(self, rule: Rule) -> None:
        """Deletes one of this component's rules."""
        self._call("kovra_component_delete_rule", rule.handle)

    def _select(self, function: str, text: str | None) -> tuple[str | None, int]:
        raw = _native.encode(text)
        slots = scratch()
        with self._lock:
            result = slots.function(function)(self._c_handle, raw, slots.file_out, slots.status_out)
            if result:
                self._check_result(function, result)
            return _native.decode(slots.file.value), slots.status.value

    def _select_read(self, function: str, values: Values) -> tuple[str | None, int]:
        slots = scratch()
        with self._lock, values._lock:  # as locked() takes them, without its cost per pick
            values.handle  # ValueError for a closed one
            result = slots.function(function)(self._c_handle, values._c_handle, slots.file_out, slots.status_out)
            if result:
                self._check_result(function, result)
            return _native.decode(slots.file.value), slots.status.value

    def __repr__(self) -> str:
        return f"Component({self.name!r})"


class Defaults(HandleObject):
    """A defaults registry. Defaults.open(path) reads a defaults file; components are
    found by name, A-Z folded: defaults["PUMP"]."""

    _destroy = "kovra_registry_destroy"

    def __init__(self) -> None:
        super().__init__(_native.new_handle("kovra_registry_new"))

    @classmethod
    def open(cls, path: _native.PathArgument) -> Defaults:
        """The registry read from a defaults file; KovraError when it cannot be read."""
        defaults = cls()
        try:
            defaults.reopen(path)
        except BaseException:
            defaults.close()
            raise
        return defaults

    def reopen(self, path: _native.PathArgument) -> None:
        """Replaces the content by a defaults file's; unchanged when it cannot be read."""
        self._call("kovra_registry_open", _native.encode_path(path))

    def save(self, path: _native.PathArgument) -> None:
        """Writes the registry as a defaults file; KovraError when refused."""
        self._call("kovra_registry_save", _native.encode_path(path))

    @property
    def path(self) -> str | None:
        """The path last opened or saved."""
        return self._run(_native.get_path, "kovra_registry_path", ())

    def add(self, name: str) -> Component:
        """A new last component; KovraError when the name is taken."""
        return Component(self._new("kovra_registry_add_component", _native.encode(name)), self)

    def __len__(self) -> int:
        return self._int("kovra_registry_component_count")

    def __iter__(self) -> Iterator[Component]:
        return (self[i] for i in range(len(self)))

    def __getitem__(self, key: str | int) -> Component:
        """A component by name (A-Z folded; KeyError when none) or by position (IndexError when out of range)."""
        if isinstance(key, str):
            try:
                return Component(self._new("kovra_registry_find_component", _native.encode(key)), self)
            except KovraError as error:
                if error.code == KovraError.NOT_FOUND:
                    raise KeyError(key) from None
                raise
        with self._lock:
            return Component(self._new("kovra_registry_component_at", _position(key, len(self), "component")), self)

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
            self._call("kovra_registry_delete_component", _native.encode(name))
        except KovraError as error:
            if error.code == KovraError.NOT_FOUND:
                raise KeyError(name) from None
            raise

    def __repr__(self) -> str:
        return f"Defaults({self.path!r}, {len(self)} components)"
