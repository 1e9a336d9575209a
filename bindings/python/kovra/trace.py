"""The library's pick trace: which rule a pick takes and why the rules before it fail,
as kovra/pick_trace.h records it. Nothing here evaluates a rule; it reads the record."""

from __future__ import annotations

import ctypes
import difflib
import enum
import threading
import warnings
from collections.abc import Mapping
from dataclasses import dataclass
from typing import TYPE_CHECKING

from . import _native
from ._object import HandleObject
from .conditions import NO_RESULT
from .values import Value, Values, pack, scratch, values_text

if TYPE_CHECKING:
    from .defaults import Component

TRACE_ALL_RULES = 1
_KIND_STRING, _KIND_NUMBER, _KIND_BLANK = 4, 8, 16


class RuleOutcome(enum.Enum):
    """Why a rule tried holds or not; all but HOLDS and FALSE mean NO_RESULT."""

    HOLDS = 0
    FALSE = 1
    NO_VALUE = 2  # a parameter gets no usable value
    NO_LEFT_OPERAND = 3
    NO_RIGHT_OPERAND = 4
    UNREADABLE_OPERAND = 5  # a quote or square bracket is not closed
    BLANK_ALONE = 6  # BLANK where a number is needed
    NO_RESULT_NUMBER = 7  # a number equal to NO_RESULT
    NOT_READ = 8  # the library ran out of memory parsing it


class ValueState(enum.Enum):
    """What the values text gives a parameter; the first three are usable."""

    FOUND = 0
    NUMBER_WITH_TEXT = 1  # 3kg: only the number is read
    BARE_WORD = 2  # Gate without quotes: read as the number 0
    NOT_FOUND = 3
    OTHER_CASE = 4  # only a name differing in letter case is assigned
    NO_ASSIGNMENT = 5  # the name is there but never followed by "="
    EMPTY = 6
    UNTERMINATED = 7  # a string without its closing quote
    NO_NAME = 8  # the parameter [] has no name


class AssignmentState(enum.Enum):
    """What a piece of the values text between "," and ";" assigns."""

    USED = 0
    UNKNOWN = 1  # no rule asks for the name
    OTHER_CASE = 2  # a rule asks for it in another letter case
    NO_EQUALS = 3  # the piece has no "="


class PickWarning(UserWarning):
    """A pick that took its rule for a reason the caller most likely did not mean."""


Span = tuple[int, int]  # (offset, length) in bytes of the library's text


@dataclass(frozen=True)
class ValueTrace:
    """One parameter spelling of the component's rules and what the values text gives it."""

    name: str
    state: ValueState
    value: str | float | None  # the string or number a condition sees; None for BLANK or none
    written: str | None  # as it stands after the "=", a string with its quotes
    assigned: str | None  # the name assigned, as written (for OTHER_CASE in its other case)
    name_span: Span | None  # where that name stands
    span: Span | None  # the value as written

    @property
    def usable(self) -> bool:
        return self.state in (ValueState.FOUND, ValueState.NUMBER_WITH_TEXT, ValueState.BARE_WORD)

    @property
    def blank(self) -> bool:
        return self.usable and self.value is None


@dataclass(frozen=True)
class RuleTrace:
    """One rule tried: its number (from 1), its result and why it fails."""

    number: int
    file: str | None
    condition: str | None
    result: float | None  # None: the condition cannot be evaluated
    outcome: RuleOutcome
    cause: str | None  # the parameter that caused the outcome, if one did
    cause_span: Span | None  # where in the condition text the outcome arose
    could_hold: bool  # for NO_VALUE: whether the values it has leave it able to hold
    parameters: tuple[str, ...]  # the condition's parameters, as the values text must spell them
    reading: str | None  # the condition as the library reads it; None when incomplete

    @property
    def holds(self) -> bool:
        return self.outcome is RuleOutcome.HOLDS


@dataclass(frozen=True)
class AssignmentTrace:
    """One piece of the values text between "," and ";"."""

    text: str
    name: str  # "" for a piece without "="
    state: AssignmentState
    parameter: str | None  # the spelling a rule asks for, for USED and OTHER_CASE
    span: Span


@dataclass(frozen=True)
class PickTrace:
    """The record of one pick: the rules tried in order, each parameter's value, and the
    pieces of the values text."""

    values_text: str | None
    status: int  # 0 a rule holds, 1 no values text, 2 none holds
    picked: int | None  # the number (from 1) of the rule picked
    doubtful: bool  # a value read otherwise than written, a name no rule asks for, a rule passed over
    rules: tuple[RuleTrace, ...]
    values: tuple[ValueTrace, ...]
    assignments: tuple[AssignmentTrace, ...]

    @property
    def file(self) -> str | None:
        return None if self.picked is None else self.rules[self.picked - 1].file

    def value(self, name: str) -> ValueTrace:
        """The value of the parameter spelled so; KeyError when no rule asks for it."""
        for value in self.values:
            if value.name == name:
                return value
        raise KeyError(name)


class _Trace(HandleObject):
    """A library trace of the caller's own. It refers to nothing after its run, so one
    per thread serves every pick of that thread."""

    _destroy = "kovra_pick_trace_destroy"

    def __init__(self) -> None:
        super().__init__(_native.new_handle("kovra_pick_trace_new"))

    def run(self, component: Component, raw: bytes | None, flags: int) -> None:
        # Through the component, under its lock, with its message for a component gone.
        component._call("kovra_component_trace_pick", raw, flags, self.handle)

    def ints(self, function: str, *arguments: object, count: int) -> list[int]:
        """The int outs of an accessor, which come after its other arguments."""
        outs = [ctypes.c_int() for _ in range(count)]
        self._call(function, *arguments, *(ctypes.byref(out) for out in outs))
        return [out.value for out in outs]


def _span(at: int, length: int) -> Span | None:
    return None if at < 0 else (at, length)


def _part(raw: bytes | None, span: Span | None) -> str | None:
    if raw is None or span is None:
        return None
    return _native.decode(raw[span[0]:span[0] + span[1]])


def _read_values(trace: _Trace, raw: bytes | None) -> list[ValueTrace]:
    values = []
    for index in range(trace.ints("kovra_pick_trace_value_count", count=1)[0]):
        name, text = ctypes.c_char_p(), ctypes.c_char_p()
        state, kind = ctypes.c_int(), ctypes.c_int()
        number = ctypes.c_double()
        trace._call("kovra_pick_trace_value", index, ctypes.byref(name), ctypes.byref(state), ctypes.byref(kind))
        trace._call("kovra_pick_trace_value_content", index, ctypes.byref(number), ctypes.byref(text))
        name_at, name_length, at, length = trace.ints("kovra_pick_trace_value_place", index, count=4)
        value: str | float | None = None
        if kind.value == _KIND_STRING:
            value = _native.decode(text.value)
        elif kind.value == _KIND_NUMBER:
            value = number.value
        span, name_span = _span(at, length), _span(name_at, name_length)
        values.append(ValueTrace(_native.decode(name.value) or "", ValueState(state.value), value, _part(raw, span),
                                 _part(raw, name_span), name_span, span))
    return values


def _read_rules(trace: _Trace, component: Component, values: list[ValueTrace]) -> list[RuleTrace]:
    rules = []
    for index in range(trace.ints("kovra_pick_trace_rule_count", count=1)[0]):
        outcome, could_hold = ctypes.c_int(), ctypes.c_int()
        result = ctypes.c_double()
        trace._call("kovra_pick_trace_rule", index, ctypes.byref(outcome), ctypes.byref(result),
                    ctypes.byref(could_hold))
        cause, at, length = trace.ints("kovra_pick_trace_rule_cause", index, count=3)
        count = trace.ints("kovra_pick_trace_rule_parameter_count", index, count=1)[0]
        parameters = tuple(values[trace.ints("kovra_pick_trace_rule_parameter", index, p, count=3)[0]].name
                           for p in range(count))
        rule = component[index]
        condition = rule.condition
        rules.append(RuleTrace(index + 1, rule.file, condition.text,
                               None if result.value == NO_RESULT else result.value,
                               RuleOutcome(outcome.value), parameters[cause] if cause >= 0 else None,
                               _span(at, length), bool(could_hold.value), parameters, condition.test_text))
    return rules


def _read_assignments(trace: _Trace, raw: bytes | None, values: list[ValueTrace]) -> list[AssignmentTrace]:
    assignments = []
    for index in range(trace.ints("kovra_pick_trace_assignment_count", count=1)[0]):
        name = ctypes.c_char_p()
        state, value, at, length = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        trace._call("kovra_pick_trace_assignment", index, ctypes.byref(state), ctypes.byref(name),
                    ctypes.byref(value), ctypes.byref(at), ctypes.byref(length))
        span = (at.value, length.value)
        assignments.append(AssignmentTrace(_part(raw, span) or "", _native.decode(name.value) or "",
                                           AssignmentState(state.value),
                                           values[value.value].name if value.value >= 0 else None, span))
    return assignments


def _pick(trace: _Trace) -> tuple[int, int | None, str | None, bool]:
    status, rule, doubtful = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    file = ctypes.c_char_p()
    trace._call("kovra_pick_trace_pick", ctypes.byref(status), ctypes.byref(rule), ctypes.byref(file),
                ctypes.byref(doubtful))
    return status.value, (rule.value + 1 if rule.value >= 0 else None), _native.decode(file.value), bool(doubtful.value)


def _read(trace: _Trace, component: Component, text: str | None, raw: bytes | None) -> PickTrace:
    status, picked, _, doubtful = _pick(trace)
    values = _read_values(trace, raw)
    rules = _read_rules(trace, component, values)
    assignments = _read_assignments(trace, raw, values)
    return PickTrace(text, status, picked, doubtful, tuple(rules), tuple(values), tuple(assignments))


def trace_pick(component: Component, text: str | None, all_rules: bool = False) -> PickTrace:
    """The library's trace of the component's pick for a values text."""
    raw = _native.encode(text)
    with _Trace() as trace:
        trace.run(component, raw, TRACE_ALL_RULES if all_rules else 0)
        return _read(trace, component, text, raw)


_per_thread = threading.local()


def pick_with_warnings(component: Component, text: str | None, stacklevel: int = 3) -> str | None:
    """The file the component picks; PickWarning for each doubt the library finds,
    read from a trace of the pick only when there is one (the warnings point at the
    caller stacklevel frames up, this function's own being 1)."""
    raw = _native.encode(text)
    slots = scratch()
    with component._lock:  # the trace sees the rules the pick saw
        result = slots.get_file_checked(component._c_handle, raw, slots.file_out, None, slots.doubtful_out)
        if result:
            component._check_result("kovra_component_get_file_checked", result)
        picked = _native.decode(slots.file.value)
        if not slots.doubtful.value:
            return picked
        trace: _Trace | None = getattr(_per_thread, "trace", None)
        if trace is None:
            trace = _per_thread.trace = _Trace()
        trace.run(component, raw, 0)
        messages = warnings_of(_read(trace, component, text, raw), component.name)
    for message in messages:
        warnings.warn(message, PickWarning, stacklevel=stacklevel)
    return picked


def pick_composed(component: Component, values: Mapping[str, Value]) -> str | None:
    """pick_with_warnings for the values text of the values, composed and picked from in
    one call of the library; values it cannot pack and doubtful picks take the way
    through the text, which gives the refusals and the warnings."""
    packed = pack(values)
    if packed is not None:
        slots = scratch()
        with component._lock:
            result = slots.pick_packed(component._c_handle, slots.builder_handle, packed, len(packed), len(values),
                                       slots.file_out, None, slots.doubtful_out)
            if result == _native.OK and not slots.doubtful.value:
                raw = slots.file.value
                return None if raw is None else raw.decode(_native.ENCODING, "surrogateescape")
    return pick_with_warnings(component, values_text(values), 4)


def pick_read(component: Component, values: Values) -> str | None:
    """pick_with_warnings for values read once, picked through them."""
    slots = scratch()
    with component._lock, values._lock:  # as locked() takes them, without its cost per pick
        if values._handle is not None:  # a closed one still has its text
            result = slots.pick_file_checked(component._c_handle, values._c_handle, slots.file_out, None,
                                             slots.doubtful_out)
            if result:
                component._check_result("kovra_component_pick_file_checked", result)
            if not slots.doubtful.value:
                return _native.decode(slots.file.value)
    return pick_with_warnings(component, values.text, 4)


def describe_value(value: ValueTrace) -> str:
    """Why a value cannot be used, or what is odd about it; "" for a plain value."""
    name, written = value.name, value.written
    return {
        ValueState.BARE_WORD: f"{name}={written}: the bare word {written} reads as the number 0; "
                              f'a string needs double quotes: {name}="{written}"',
        ValueState.NUMBER_WITH_TEXT: f"{name}={written}: only the number at its start is read",
        ValueState.NOT_FOUND: f"{name} is not in the values text (names are matched with their letter case)",
        ValueState.OTHER_CASE: f"{name} is not in the values text, only {value.assigned} "
                               "(names are matched with their letter case)",
        ValueState.NO_ASSIGNMENT: f'{name} is in the values text but never followed by "="',
        ValueState.EMPTY: f"{name} has an empty value",
        ValueState.UNTERMINATED: f"the string value of {name} has no closing quote",
        ValueState.NO_NAME: "the condition names a parameter without a name ([])",
    }.get(value.state, "")


def warnings_of(trace: PickTrace, component: str | None) -> list[str]:
    """What the tool warns of for the same pick: values read otherwise than written,
    pieces that assign nothing or a name no rule asks for, and rules passed over for
    want of a value that could have held with one."""
    messages = [describe_value(value) for value in trace.values
                if value.state in (ValueState.BARE_WORD, ValueState.NUMBER_WITH_TEXT)]
    names = [value.name for value in trace.values]
    for piece in trace.assignments:
        if piece.state is AssignmentState.NO_EQUALS:
            messages.append(f'"{piece.text}" assigns nothing: a value is given as NAME=VALUE')
        elif piece.state is AssignmentState.OTHER_CASE:
            messages.append(f"{piece.name} is not a parameter of {component} (did you mean {piece.parameter}? "
                            "names are matched with their letter case)")
        elif piece.state is AssignmentState.UNKNOWN:
            close = difflib.get_close_matches(piece.name, names, n=1)
            hint = f" (did you mean {close[0]}?)" if close else ""
            messages.append(f"{piece.name} is not a parameter of {component}{hint}")
    named: set[str] = set()
    for rule in trace.rules:
        if rule.outcome is not RuleOutcome.NO_VALUE or not rule.could_hold:
            continue
        for name in rule.parameters:
            value = trace.value(name)
            if not value.usable and name not in named:
                named.add(name)
                messages.append(f"{describe_value(value)}, so rule {rule.number} cannot be evaluated "
                                "and is passed over")
    return messages
