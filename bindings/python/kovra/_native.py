"""Finding and loading the kovra shared library, and the C functions' prototypes."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
from pathlib import Path
from typing import Any, Union

from .errors import KovraError, LibraryNotFoundError

OK = 0

if sys.platform == "win32":
    _FILE_NAMES = ["kovra.dll"]
    ENCODING = "mbcs"  # the library's texts are in the ANSI code page
elif sys.platform == "darwin":
    _FILE_NAMES = ["libkovra.dylib"]
    ENCODING = "utf-8"
else:
    _FILE_NAMES = ["libkovra.so", "libkovra.so.0"]
    ENCODING = "utf-8"

_handle = ctypes.c_void_p
_text = ctypes.c_char_p
_int = ctypes.c_int
_node = ctypes.c_uint64
_out_handle = ctypes.POINTER(ctypes.c_void_p)
_out_text = ctypes.POINTER(ctypes.c_char_p)
_out_int = ctypes.POINTER(ctypes.c_int)
_out_node = ctypes.POINTER(ctypes.c_uint64)

# name: argument types; every one of them returns a kovra_result.
_PROTOTYPES: dict[str, list[Any]] = {
    "kovra_table_file_new": [_out_handle],
    "kovra_table_file_destroy": [_handle],
    "kovra_table_file_open": [_handle, _text, _int, _int],
    "kovra_table_file_create": [_handle, _text],
    "kovra_table_file_save": [_handle],
    "kovra_table_file_close": [_handle, _int],
    "kovra_table_file_state": [_handle, _out_int, _out_int, _out_int],
    "kovra_table_file_table_count": [_handle, _out_int],
    "kovra_table_file_table_at": [_handle, _int, _out_handle],
    "kovra_table_file_find_table": [_handle, _text, _out_handle],
    "kovra_table_file_add_table": [_handle, _text, _int, _out_handle],
    "kovra_table_file_adopt_table": [_handle, _handle, _int],
    "kovra_table_file_remove_table": [_handle, _text, _out_handle],
    "kovra_table_file_delete_table": [_handle, _text],
    "kovra_table_new": [_text, _out_handle],
    "kovra_table_destroy": [_handle],
    "kovra_table_name": [_handle, _out_text],
    "kovra_table_set_name": [_handle, _text],
    "kovra_table_row_count": [_handle, _out_int],
    "kovra_table_col_count": [_handle, _out_int],
    "kovra_table_field": [_handle, _int, _int, _out_text],
    "kovra_table_set_field": [_handle, _int, _int, _text],
    "kovra_table_add_row": [_handle, _text],
    "kovra_table_add_rows": [_handle, _int],
    "kovra_table_delete_row": [_handle, _int],
    "kovra_table_clear": [_handle],
    "kovra_table_row_text": [_handle, _int, _out_handle],
    "kovra_table_sort": [_handle, _int, _int],
    "kovra_condition_new": [_text, _out_handle],
    "kovra_condition_destroy": [_handle],
    "kovra_condition_set_text": [_handle, _text],
    "kovra_condition_text": [_handle, _out_text],
    "kovra_condition_parameter_count": [_handle, _out_int],
    "kovra_condition_parameter": [_handle, _int, _out_text],
    "kovra_condition_result": [_handle, _text, ctypes.POINTER(ctypes.c_double)],
    "kovra_condition_test_text": [_handle, _out_text],
    "kovra_registry_new": [_out_handle],
    "kovra_registry_destroy": [_handle],
    "kovra_registry_open": [_handle, _text],
    "kovra_registry_save": [_handle, _text],
    "kovra_registry_path": [_handle, _out_text],
    "kovra_registry_component_count": [_handle, _out_int],
    "kovra_registry_component_at": [_handle, _int, _out_handle],
    "kovra_registry_find_component": [_handle, _text, _out_handle],
    "kovra_registry_add_component": [_handle, _text, _out_handle],
    "kovra_registry_delete_component": [_handle, _text],
    "kovra_component_name": [_handle, _out_text],
    "kovra_component_set_name": [_handle, _text],
    "kovra_component_rule_count": [_handle, _out_int],
    "kovra_component_rule_at": [_handle, _int, _out_handle],
    "kovra_component_insert_rule": [_handle, _text, _text, _handle, _out_handle],
    "kovra_component_delete_rule": [_handle, _handle],
    "kovra_component_get_file": [_handle, _text, _out_text, _out_int],
    "kovra_component_get_condition": [_handle, _text, _out_text, _out_int],
    "kovra_component_parameter_count": [_handle, _out_int],
    "kovra_component_parameter": [_handle, _int, _out_text],
    "kovra_rule_file": [_handle, _out_text],
    "kovra_rule_set_file": [_handle, _text],
    "kovra_rule_condition": [_handle, _out_handle],
    "kovra_rule_set_condition": [_handle, _text],
    "kovra_tree_item_new": [ctypes.c_int32, _text, _text, _text, _out_handle],
    "kovra_tree_item_destroy": [_handle],
    "kovra_tree_item_type": [_handle, ctypes.POINTER(ctypes.c_int32)],
    "kovra_tree_item_display_name": [_handle, _out_text],
    "kovra_tree_item_key": [_handle, _out_text],
    "kovra_tree_item_equip_code": [_handle, _out_text],
    "kovra_tree_new": [_out_handle],
    "kovra_tree_destroy": [_handle],
    "kovra_tree_open": [_handle, _text],
    "kovra_tree_save": [_handle, _text],
    "kovra_tree_root": [_handle, _out_node],
    "kovra_tree_parent": [_handle, _node, _out_node],
    "kovra_tree_first_child": [_handle, _node, _out_node],
    "kovra_tree_next_sibling": [_handle, _node, _out_node],
    "kovra_tree_prev_sibling": [_handle, _node, _out_node],
    "kovra_tree_walk": [_handle, _node, _out_node, _out_int],
    "kovra_tree_node": [_handle, _node, ctypes.POINTER(ctypes.c_int32), _out_text, _out_text, _out_text],
    "kovra_tree_get_item": [_handle, _node, _out_handle],
    "kovra_tree_set_item": [_handle, _node, _handle],
    "kovra_tree_insert": [_handle, _handle, _node, _node, _out_node],
    "kovra_tree_delete": [_handle, _node],
    "kovra_tree_clear": [_handle],
    "kovra_pick_trace_new": [_out_handle],
    "kovra_pick_trace_destroy": [_handle],
    "kovra_component_trace_pick": [_handle, _text, _int, _handle],
    "kovra_pick_trace_pick": [_handle, _out_int, _out_int, _out_text, _out_int],
    "kovra_component_get_file_checked": [_handle, _text, _out_text, _out_int, _out_int],
    "kovra_pick_trace_rule_count": [_handle, _out_int],
    "kovra_pick_trace_rule": [_handle, _int, _out_int, ctypes.POINTER(ctypes.c_double), _out_int],
    "kovra_pick_trace_rule_cause": [_handle, _int, _out_int, _out_int, _out_int],
    "kovra_pick_trace_rule_parameter_count": [_handle, _int, _out_int],
    "kovra_pick_trace_rule_parameter": [_handle, _int, _int, _out_int, _out_int, _out_int],
    "kovra_pick_trace_value_count": [_handle, _out_int],
    "kovra_pick_trace_value": [_handle, _int, _out_text, _out_int, _out_int],
    "kovra_pick_trace_value_content": [_handle, _int, ctypes.POINTER(ctypes.c_double), _out_text],
    "kovra_pick_trace_value_place": [_handle, _int, _out_int, _out_int, _out_int, _out_int],
    "kovra_pick_trace_assignment_count": [_handle, _out_int],
    "kovra_pick_trace_assignment": [_handle, _int, _out_int, _out_text, _out_int, _out_int, _out_int],
    "kovra_values_new": [_out_handle],
    "kovra_values_destroy": [_handle],
    "kovra_values_set_number": [_handle, _text, ctypes.c_double],
    "kovra_values_set_string": [_handle, _text, _text],
    "kovra_values_clear": [_handle],
    "kovra_values_text": [_handle, _out_text],
    "kovra_parsed_values_new": [_text, _out_handle],
    "kovra_parsed_values_destroy": [_handle],
    "kovra_parsed_values_set_text": [_handle, _text],
    "kovra_parsed_values_text": [_handle, _out_text],
    "kovra_component_pick_file": [_handle, _handle, _out_text, _out_int],
    "kovra_component_pick_condition": [_handle, _handle, _out_text, _out_int],
    "kovra_component_pick_files": [_handle, _out_handle, _int, _out_text, _out_int],
    "kovra_parsed_values_pick_files": [_handle, _out_handle, _int, _out_text, _out_int],
    "kovra_values_set_packed": [_handle, _text, _int, _int],
    "kovra_component_pick_packed": [_handle, _handle, _text, _int, _int, _out_text, _out_int, _out_int],
    "kovra_component_pick_file_checked": [_handle, _handle, _out_text, _out_int, _out_int],
}

# The range of each C integer type the functions take: a Python int outside it is
# refused rather than cut to its low bits.
_RANGES: dict[Any, tuple[int, int]] = {
    _int: (-2**31, 2**31 - 1),
    ctypes.c_int32: (-2**31, 2**31 - 1),
    ctypes.c_uint32: (0, 2**32 - 1),
    _node: (0, 2**64 - 1),
}


def _candidates() -> list[str]:
    """Where the library is looked for, in order: KOVRA_LIBRARY alone when it is set,
    otherwise beside the package, then the system's search path."""
    explicit = os.environ.get("KOVRA_LIBRARY")
    if explicit:
        return [explicit]
    here = Path(__file__).resolve().parent
    found = [str(here / name) for name in _FILE_NAMES]
    system = ctypes.util.find_library("kovra")
    found += [system] if system else []
    found += _FILE_NAMES  # as the dynamic loader finds them
    return found


def _load() -> ctypes.CDLL:
    tried: list[str] = []
    for candidate in _candidates():
        try:
            library = ctypes.CDLL(candidate)
        except OSError as error:
            tried.append(f"{candidate} ({error})")
            continue
        _declare(library)
        return library
    raise LibraryNotFoundError("cannot load the kovra library; tried:\n  " + "\n  ".join(tried))


def _declare(library: ctypes.CDLL) -> None:
    for name, arguments in _PROTOTYPES.items():
        function = getattr(library, name)
        function.argtypes = arguments
        function.restype = ctypes.c_int
    library.kovra_version.argtypes = []
    library.kovra_version.restype = ctypes.c_char_p
    library.kovra_last_error.argtypes = []
    library.kovra_last_error.restype = ctypes.c_char_p
    library.kovra_free.argtypes = [ctypes.c_void_p]
    library.kovra_free.restype = None
    library.kovra_result_string.argtypes = [ctypes.c_int]
    library.kovra_result_string.restype = ctypes.c_char_p


_library: ctypes.CDLL | None = None


def library() -> ctypes.CDLL:
    """The loaded library, loaded on first use."""
    global _library
    if _library is None:
        _library = _load()
    return _library


def call(name: str, *arguments: Any) -> None:
    """Calls a C function and raises KovraError with the library's message unless it
    worked. An int argument outside the range of its C type raises OverflowError."""
    for argument, c_type in zip(arguments, _PROTOTYPES[name]):
        limits = _RANGES.get(c_type)
        if limits and isinstance(argument, int) and not limits[0] <= argument <= limits[1]:
            raise OverflowError(f"{argument} is out of range: the library takes {limits[0]} to {limits[1]} here")
    check(name, getattr(library(), name)(*arguments))


def check(name: str, result: int) -> None:
    """Raises KovraError with the library's message unless the C function's result is OK."""
    if result != OK:
        # The message begins with the C function's name, which says nothing to a Python user.
        message = decode(library().kovra_last_error()) or ""
        message = message.removeprefix(f"{name}: ") or decode(library().kovra_result_string(result)) or ""
        raise KovraError(result, message)


def encode(text: str | None) -> bytes | None:
    if text is None:
        return None
    if not isinstance(text, str):
        raise TypeError(f"a text for the library is a str, not {type(text).__name__}")
    if "\0" in text:
        raise ValueError(f"{text!r}: a text for the library cannot hold a NUL character")
    return text.encode(ENCODING, "surrogateescape")


PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def encode_path(value: PathArgument) -> bytes:
    """A path as the C interface takes it: the file system's own bytes, UTF-8 on Windows."""
    name = os.fsencode(value)
    if b"\0" in name:
        raise ValueError(f"{value!r}: a path cannot hold a NUL byte")
    return name


def get_path(name: str, *arguments: Any) -> str | None:
    """A path the C interface hands back, read as encode_path made it."""
    out = ctypes.c_char_p()
    call(name, *arguments, ctypes.byref(out))
    return None if out.value is None else os.fsdecode(out.value)


def decode(raw: bytes | None) -> str | None:
    return None if raw is None else raw.decode(ENCODING, "surrogateescape")


def new_handle(name: str, *arguments: Any) -> int:
    out = ctypes.c_void_p()
    call(name, *arguments, ctypes.byref(out))
    assert out.value is not None
    return out.value


def get_int(name: str, *arguments: Any) -> int:
    out = ctypes.c_int()
    call(name, *arguments, ctypes.byref(out))
    return out.value


def get_text(name: str, *arguments: Any) -> str | None:
    out = ctypes.c_char_p()
    call(name, *arguments, ctypes.byref(out))
    return decode(out.value)


def get_node(name: str, *arguments: Any) -> int:
    out = ctypes.c_uint64()
    call(name, *arguments, ctypes.byref(out))
    return out.value


def owned_text(name: str, *arguments: Any) -> str:
    """A text the library hands over, copied and freed with kovra_free."""
    out = ctypes.c_void_p()
    call(name, *arguments, ctypes.byref(out))
    assert out.value is not None  # written on success
    try:
        return decode(ctypes.string_at(out.value)) or ""
    finally:
        library().kovra_free(out)
