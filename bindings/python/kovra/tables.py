"""Table files and their tables. Rows and fields are indexed from 0 here, as Python
sequences are; the file format and the C interface count from 1."""

from __future__ import annotations

import ctypes
import os
from collections.abc import Iterator, Sequence
from typing import Any, overload

from . import _native
from ._object import HandleObject
from .errors import KovraError

Row = tuple[str | None, ...]

SORT_ASCENDING = 1
SORT_TEXT = 4
SORT_NUMBER = 8


class Table(HandleObject, Sequence[Row]):
    """A named table of text fields, a sequence of rows; each row is a tuple of
    fields, None for a field without text. Table(name) makes one of your own."""

    _destroy = "kovra_table_destroy"

    def __init__(self, name: str | None = None, *, _handle: int | None = None, _file: Any = None) -> None:
        if _handle is None:
            super().__init__(_native.new_handle("kovra_table_new", _native.encode(name)))
        else:
            super().__init__(_handle, _file, owned=False)

    @property
    def name(self) -> str | None:
        return _native.get_text("kovra_table_name", self.handle)

    @name.setter
    def name(self, name: str | None) -> None:
        _native.call("kovra_table_set_name", self.handle, _native.encode(name))

    @property
    def columns(self) -> int:
        """The largest field count of any row."""
        return _native.get_int("kovra_table_col_count", self.handle)

    def __len__(self) -> int:
        return _native.get_int("kovra_table_row_count", self.handle)

    @overload
    def __getitem__(self, index: int) -> Row: ...

    @overload
    def __getitem__(self, index: slice) -> list[Row]: ...

    def __getitem__(self, index: int | slice) -> Row | list[Row]:
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(len(self)))]
        row = self._row_number(index)
        fields = []
        # Rows are ragged: the fields past a row's own end read as None and are dropped.
        for col in range(1, self.columns + 1):
            fields.append(_native.get_text("kovra_table_field", self.handle, row, col))
        while fields and fields[-1] is None:
            fields.pop()
        return tuple(fields)

    def __delitem__(self, index: int) -> None:
        _native.call("kovra_table_delete_row", self.handle, self._row_number(index))

    def append(self, row: str | Sequence[str | None]) -> None:
        """Appends a row: a row text the library splits, or a sequence of fields."""
        if isinstance(row, str):
            _native.call("kovra_table_add_row", self.handle, _native.encode(row))
            return
        _native.call("kovra_table_add_rows", self.handle, 1)
        number = len(self)
        for col, text in enumerate(row, start=1):
            _native.call("kovra_table_set_field", self.handle, number, col, _native.encode(text))

    def set(self, row: int, col: int, text: str | None) -> None:
        """Stores a field, growing the table as needed."""
        if row < 0 or col < 0:
            raise IndexError("set takes row and column numbers from 0")
        _native.call("kovra_table_set_field", self.handle, row + 1, col + 1, _native.encode(text))

    def row_text(self, index: int) -> str:
        """The row joined into a row text, as the file stores it."""
        return _native.owned_text("kovra_table_row_text", self.handle, self._row_number(index))

    def sort(self, col: int, *, numeric: bool = False, descending: bool = False) -> None:
        """Stably reorders the rows by a column, as text (A-Z folded) or by leading whole numbers."""
        flags = (SORT_NUMBER if numeric else SORT_TEXT) | (0 if descending else SORT_ASCENDING)
        _native.call("kovra_table_sort", self.handle, flags, col + 1)

    def clear(self) -> None:
        """Removes every row and the name."""
        _native.call("kovra_table_clear", self.handle)

    def _row_number(self, index: int) -> int:
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError(f"no row {index} in a table of {count} rows")
        return index + 1

    def __repr__(self) -> str:
        return f"Table({self.name!r}, {len(self)} rows)"


class TableFile(HandleObject):
    """An ordered list of tables bound to a file held open until close(). As a context
    manager it closes the file without saving when the block ends; call save() first."""

    _destroy = "kovra_table_file_destroy"

    def __init__(self) -> None:
        super().__init__(_native.new_handle("kovra_table_file_new"))

    @classmethod
    def open(cls, path: str | os.PathLike[str], *, exclusive: bool = False, read_only: bool = True) -> TableFile:
        """Opens an existing file; KovraError when it is missing or held by another writer."""
        file = cls()
        try:
            _native.call("kovra_table_file_open", file.handle, _native.encode_path(path),
                         int(exclusive), int(read_only))
        except BaseException:
            file.close()
            raise
        return file

    @classmethod
    def create(cls, path: str | os.PathLike[str]) -> TableFile:
        """Creates or empties a file and holds it open, denying other writers."""
        file = cls()
        try:
            _native.call("kovra_table_file_create", file.handle, _native.encode_path(path))
        except BaseException:
            file.close()
            raise
        return file

    def save(self) -> None:
        """Writes every table over the file."""
        _native.call("kovra_table_file_save", self.handle)

    def _state(self) -> tuple[int, int, int]:
        flags = [ctypes.c_int() for _ in range(3)]
        _native.call("kovra_table_file_state", self.handle, *(ctypes.byref(flag) for flag in flags))
        return flags[0].value, flags[1].value, flags[2].value

    @property
    def is_open(self) -> bool:
        return bool(self._state()[0])

    @property
    def exclusive(self) -> bool:
        return bool(self._state()[1])

    @property
    def read_only(self) -> bool:
        return bool(self._state()[2])

    @property
    def tables(self) -> list[Table]:
        return list(self)

    def __len__(self) -> int:
        return _native.get_int("kovra_table_file_table_count", self.handle)

    def __iter__(self) -> Iterator[Table]:
        count = len(self)
        return (Table(_handle=_native.new_handle("kovra_table_file_table_at", self.handle, i), _file=self)
                for i in range(count))

    def __getitem__(self, key: str | int) -> Table:
        """A table by name (A-Z folded) or by position."""
        if isinstance(key, int):
            if key < 0:
                key += len(self)
            return Table(_handle=_native.new_handle("kovra_table_file_table_at", self.handle, key), _file=self)
        try:
            return Table(_handle=_native.new_handle("kovra_table_file_find_table", self.handle,
                                                    _native.encode(key)), _file=self)
        except KovraError as error:
            if error.code == KovraError.NOT_FOUND:
                raise KeyError(key) from None
            raise

    def __contains__(self, name: object) -> bool:
        if not isinstance(name, str):
            return False
        try:
            self[name]
        except KeyError:
            return False
        return True

    def add_table(self, name: str, *, front: bool = False) -> Table:
        """A new empty table, last (or first); KovraError when the name is taken."""
        handle = _native.new_handle("kovra_table_file_add_table", self.handle, _native.encode(name), int(front))
        return Table(_handle=handle, _file=self)

    def adopt(self, table: Table, *, front: bool = False) -> None:
        """Hands a table of your own to the file, which owns it from then on."""
        _native.call("kovra_table_file_adopt_table", self.handle, table.handle, int(front))
        table._owned, table._owner = False, self

    def remove_table(self, name: str) -> Table:
        """Takes a table out of the file; it is yours from then on."""
        table = Table(_handle=_native.new_handle("kovra_table_file_remove_table", self.handle,
                                                 _native.encode(name)))
        table._owned, table._owner = True, None
        return table

    def __delitem__(self, name: str) -> None:
        try:
            _native.call("kovra_table_file_delete_table", self.handle, _native.encode(name))
        except KovraError as error:
            if error.code == KovraError.NOT_FOUND:
                raise KeyError(name) from None
            raise

    def close(self, save: bool = False) -> None:
        """Saves first when asked, then closes the file and destroys every table."""
        if self._handle is not None:
            try:
                _native.call("kovra_table_file_close", self._handle, int(save))
            finally:
                super().close()
