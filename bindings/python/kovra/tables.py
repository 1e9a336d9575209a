"""Table files and their tables. Rows and fields are indexed from 0 here, as Python
sequences are; the file format and the C interface count from 1."""

from __future__ import annotations

import ctypes
import operator
from collections.abc import Iterator, Sequence
from typing import overload

from . import _native
from ._object import HandleObject
from .errors import KovraError

Row = tuple[str | None, ...]

SORT_ASCENDING = 1
SORT_TEXT = 4
SORT_NUMBER = 8


def _position(index: object, count: int, what: str) -> int:
    """A 0-based position from an index that may count from the end; IndexError when out of range."""
    position = operator.index(index)  # type: ignore[arg-type]
    if position < 0:
        position += count
    if not 0 <= position < count:
        raise IndexError(f"no {what} {index} among {count}")
    return position


class Table(HandleObject, Sequence[Row]):
    """A named table of text fields, a sequence of rows; each row is a tuple of
    fields, None for a field without text. Table(name) makes one of your own."""

    _destroy = "kovra_table_destroy"

    def __init__(self, name: str | None = None, *, _handle: int | None = None,
                 _file: TableFile | None = None) -> None:
        if _handle is None:
            super().__init__(_native.new_handle("kovra_table_new", _native.encode(name)))
        else:
            super().__init__(_handle, _file, owned=False)

    @property
    def name(self) -> str | None:
        return self._text("kovra_table_name")

    @name.setter
    def name(self, name: str | None) -> None:
        self._call("kovra_table_set_name", _native.encode(name))

    @property
    def columns(self) -> int:
        """The largest field count of any row."""
        return self._int("kovra_table_col_count")

    def __len__(self) -> int:
        return self._int("kovra_table_row_count")

    @overload
    def __getitem__(self, index: int) -> Row: ...

    @overload
    def __getitem__(self, index: slice) -> list[Row]: ...

    def __getitem__(self, index: int | slice) -> Row | list[Row]:
        with self._lock:  # one row as it stands, whatever another thread does
            if isinstance(index, slice):
                return [self[i] for i in range(*index.indices(len(self)))]
            row = self._row_number(index)
            # Rows are ragged: the fields past a row's own end read as None and are dropped.
            fields = [self._text("kovra_table_field", row, col) for col in range(1, self.columns + 1)]
            while fields and fields[-1] is None:
                fields.pop()
            return tuple(fields)

    def __delitem__(self, index: int) -> None:
        with self._lock:
            self._call("kovra_table_delete_row", self._row_number(index))

    def append(self, row: str | Sequence[str | None]) -> None:
        """Appends a row: a row text the library splits, or a sequence of fields."""
        if isinstance(row, str):
            self._call("kovra_table_add_row", _native.encode(row))
            return
        texts = [_native.encode(text) for text in row]
        with self._lock:
            self._call("kovra_table_add_rows", 1)
            number = len(self)
            for col, text in enumerate(texts, start=1):
                self._call("kovra_table_set_field", number, col, text)

    def set(self, row: int, col: int, text: str | None) -> None:
        """Stores a field, growing the table as needed."""
        row, col = operator.index(row), operator.index(col)
        if row < 0 or col < 0:
            raise IndexError("set takes row and column numbers from 0")
        self._call("kovra_table_set_field", row + 1, col + 1, _native.encode(text))

    def row_text(self, index: int) -> str:
        """The row joined into a row text, as the file stores it."""
        with self._lock:
            return _native.owned_text("kovra_table_row_text", self.handle, self._row_number(index))

    def sort(self, col: int, *, numeric: bool = False, descending: bool = False) -> None:
        """Stably reorders the rows by a column, as text (A-Z folded) or by leading whole numbers."""
        col = operator.index(col)
        if col < 0:
            raise IndexError("sort takes a column number from 0")
        flags = (SORT_NUMBER if numeric else SORT_TEXT) | (0 if descending else SORT_ASCENDING)
        self._call("kovra_table_sort", flags, col + 1)

    def clear(self) -> None:
        """Removes every row and the name."""
        self._call("kovra_table_clear")

    def _make_own(self) -> Table:
        """A table the file handed over: the caller's from now on. It keeps the file's
        lock, as a thread may still be using it through the file."""
        self._owned, self._owner = True, None
        return self

    def _row_number(self, index: int) -> int:
        return _position(index, len(self), "row") + 1

    def __repr__(self) -> str:
        return f"Table({self.name!r}, {len(self)} rows)"


class TableFile(HandleObject):
    """An ordered list of tables bound to a file held open until close(). As a context
    manager it closes the file without saving when the block ends; call save() first."""

    _destroy = "kovra_table_file_destroy"

    def __init__(self) -> None:
        super().__init__(_native.new_handle("kovra_table_file_new"))

    @classmethod
    def open(cls, path: _native.PathArgument, *, exclusive: bool = False, read_only: bool = True) -> TableFile:
        """Opens an existing file; KovraError when it is missing or held by another writer."""
        file = cls()
        try:
            file._call("kovra_table_file_open", _native.encode_path(path), int(exclusive), int(read_only))
        except BaseException:
            file.close()
            raise
        return file

    @classmethod
    def create(cls, path: _native.PathArgument) -> TableFile:
        """Creates or empties a file and holds it open, denying other writers."""
        file = cls()
        try:
            file._call("kovra_table_file_create", _native.encode_path(path))
        except BaseException:
            file.close()
            raise
        return file

    def save(self) -> None:
        """Writes every table over the file."""
        self._call("kovra_table_file_save")

    def _state(self) -> tuple[int, int, int]:
        flags = [ctypes.c_int() for _ in range(3)]
        self._call("kovra_table_file_state", *(ctypes.byref(flag) for flag in flags))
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
        return self._int("kovra_table_file_table_count")

    def __iter__(self) -> Iterator[Table]:
        return (self[i] for i in range(len(self)))

    def __getitem__(self, key: str | int) -> Table:
        """A table by name (A-Z folded; KeyError when none) or by position (IndexError when out of range)."""
        if isinstance(key, str):
            try:
                return Table(_handle=self._new("kovra_table_file_find_table", _native.encode(key)), _file=self)
            except KovraError as error:
                if error.code == KovraError.NOT_FOUND:
                    raise KeyError(key) from None
                raise
        with self._lock:
            position = _position(key, len(self), "table")
            return Table(_handle=self._new("kovra_table_file_table_at", position), _file=self)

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
        return Table(_handle=self._new("kovra_table_file_add_table", _native.encode(name), int(front)), _file=self)

    def adopt(self, table: Table, *, front: bool = False) -> None:
        """Hands a table of your own to the file, which owns it from then on."""
        with table._lock, self._lock:
            self._call("kovra_table_file_adopt_table", table.handle, int(front))
            table._owned, table._owner, table._lock = False, self, self._lock

    def remove_table(self, name: str) -> Table:
        """Takes a table out of the file; it is yours from then on (KeyError when there is none)."""
        try:
            handle = self._new("kovra_table_file_remove_table", _native.encode(name))
        except KovraError as error:
            if error.code == KovraError.NOT_FOUND:
                raise KeyError(name) from None
            raise
        return Table(_handle=handle, _file=self)._make_own()

    def __delitem__(self, name: str) -> None:
        try:
            self._call("kovra_table_file_delete_table", _native.encode(name))
        except KovraError as error:
            if error.code == KovraError.NOT_FOUND:
                raise KeyError(name) from None
            raise

    def close(self, save: bool = False) -> None:
        """Saves first when asked, then closes the file and destroys every table."""
        with self._lock:
            if self._handle is not None:
                try:
                    self._call("kovra_table_file_close", int(save))
                finally:
                    super().close()
