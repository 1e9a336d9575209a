"""Composing a parameter values text from Python values, through the library's own
builder: it writes each value so that the library reads exactly that value, in an
order in which every name is found at its own assignment, and refuses what no values
text can carry."""

from __future__ import annotations

import contextlib
import ctypes
import numbers
import operator
import threading
from collections.abc import Iterator, Mapping, Sequence
from typing import Any, Union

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

    def clear(self) -> None:
        self._call("kovra_values_clear")


def pack(values: Mapping[str, Value]) -> bytes | None:
    """The names and values as the library's packed calls take them: every name, then
    every value as its kind ('s', 'n' or 'b') and its text, each ended by a NUL. None
    for a value of another type than str, int, float, bool and None, or a text that
    cannot be packed; the builder's calls one by one then take or refuse it."""
    texts = []
    try:
        for value in values.values():
            kind = type(value)
            if kind is str:
                texts.append(f"s{value}")
            elif kind is float or kind is int:
                texts.append(f"n{value!r}")  # the shortest text that reads back as the same double
            elif value is None:
                texts.append("b")
            elif kind is bool:
                texts.append("n1" if value else "n0")
            else:
                return None
        packed = "\0".join([*values, *texts, ""]).encode(_native.ENCODING, "surrogateescape")
    except (TypeError, ValueError):  # a name that is no str, an int too long for a text, a character the code page lacks
        return None
    return packed if len(packed) <= _LARGEST_SIZE and len(values) <= _LARGEST_SIZE else None


_LARGEST_SIZE = 2**31 - 1  # of a packing, as the library's int counts it


class Scratch:
    """What one thread's picks and texts reuse from call to call: a builder, the outs of
    the C calls and the C functions themselves, found once. The functions are taken
    without argument types, which ctypes would check and convert on every call: they are
    given only handles as ctypes.c_void_p, bytes, ints of the C int's range, the outs
    here and None."""

    def __init__(self) -> None:
        self.builder = _Builder()
        self.builder_handle = ctypes.c_void_p(self.builder.handle)
        self.file = ctypes.c_char_p()
        self.text = ctypes.c_char_p()
        self.status = ctypes.c_int()
        self.doubtful = ctypes.c_int()
        self.file_out = ctypes.byref(self.file)
        self.text_out = ctypes.byref(self.text)
        self.status_out = ctypes.byref(self.status)
        self.doubtful_out = ctypes.byref(self.doubtful)
        library = _native.library()
        self.set_packed = library["kovra_values_set_packed"]
        self.values_text = library["kovra_values_text"]
        self.pick_packed = library["kovra_component_pick_packed"]
        self.get_file_checked = library["kovra_component_get_file_checked"]
        self.pick_file_checked = library["kovra_component_pick_file_checked"]
        self._functions: dict[str, Any] = {}

    def function(self, name: str) -> Any:
        """Another C function taken so, found on its first call in this thread."""
        found = self._functions.get(name)
        if found is None:
            found = self._functions[name] = _native.library()[name]
        return found

    def compose(self, values: Mapping[str, Value]) -> str | None:
        """The values text composed from the packing in the library; None when it cannot be."""
        packed = pack(values)
        if packed is None:
            return None
        handle = self.builder_handle
        if self.set_packed(handle, packed, len(packed), len(values)) or self.values_text(handle, self.text_out):
            return None
        return _native.decode(self.text.value)


# One per thread: the builder is used only by its thread, and the outs are read under
# the lock of the object a pick was made on, before that lock is let go.
_per_thread = threading.local()


def scratch() -> Scratch:
    try:
        found: Scratch = _per_thread.scratch
    except AttributeError:
        found = _per_thread.scratch = Scratch()
    return found


def _compose(values: Mapping[str, Value]) -> str:
    text = scratch().compose(values)
    if text is not None:
        return text
    # One value at a time: the types packing leaves out, and the exact refusal.
    builder = scratch().builder
    builder.clear()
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


class Values(HandleObject):
    """One equipment item's values, read once by the library for any number of picks:
    kovra.Values(Size=4.5, Type="Gate"), from a mapping, or from a values text. Every
    method that takes values takes one; Component.get_file and the batches
    (Component.pick_many, Values.pick_from) then pass it to the library as it is."""

    _destroy = "kovra_parsed_values_destroy"

    def __init__(self, values: Mapping[str, Value] | str | None = None, /, **named: Value) -> None:
        if isinstance(values, str):
            if named:
                raise TypeError("give either a values text or parameter values, not both")
            text: str = values
        else:
            merged: dict[str, Value] = dict(values or {})
            merged.update(named)
            text = _compose(merged)
        self.text = text
        self._raw = _native.encode(text)
        super().__init__(_native.new_handle("kovra_parsed_values_new", self._raw))
        self._c_handle = ctypes.c_void_p(self._handle)
        self._lock = _VALUES_LOCK

    def pick_from(self, components: Sequence[Any]) -> list[str | None]:
        """The file each component picks for these values (None where none holds), in
        one call of the library; no warnings, as Component.pick gives them."""
        listed = list(components)
        handles = handles_of(listed)
        files = (ctypes.c_char_p * len(listed))()
        with locked(*listed):
            _native.call("kovra_parsed_values_pick_files", self.handle, handles, len(listed), files, None)
        return decoded(files)

    def __repr__(self) -> str:
        return f"Values({self.text!r})"


# Every kovra.Values shares one lock, so that a batch over many of them takes one lock,
# not one each. It is taken after the locks of the components' owners and never held
# while one of those is waited for, so no two calls wait for one another.
_VALUES_LOCK = threading.RLock()


_HANDLE_OF = operator.attrgetter("_handle")
_LOCK_OF = operator.attrgetter("_lock")


def handles_of(objects: list[Any]) -> ctypes.Array[ctypes.c_void_p]:
    """The objects' handles as a C array; ValueError for a closed one, as its handle gives."""
    raw = list(map(_HANDLE_OF, objects))
    if None in raw:
        for item in objects:
            item.handle  # raises for the first closed one
    return (ctypes.c_void_p * len(raw))(*raw)


def decoded(files: ctypes.Array[ctypes.c_char_p]) -> list[str | None]:
    """The files a batch gave, each distinct one decoded once."""
    raw: list[bytes | None] = files[:]
    texts = {file: _native.decode(file) for file in set(raw)}
    return list(map(texts.__getitem__, raw))


@contextlib.contextmanager
def locked(*components: HandleObject) -> Iterator[None]:
    """The locks of the components' owners (each once, in one order), then the lock of
    every kovra.Values."""
    owners = set(map(_LOCK_OF, components))
    if len(owners) == 1:
        with owners.pop(), _VALUES_LOCK:
            yield
        return
    with contextlib.ExitStack() as stack:
        for lock in sorted(owners, key=id):
            stack.enter_context(lock)
        with _VALUES_LOCK:
            yield
