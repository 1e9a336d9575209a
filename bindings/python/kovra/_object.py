"""What every Python object over a library handle shares."""

from __future__ import annotations

import threading
from typing import Any, Callable, TypeVar

from . import _native
from .errors import KovraError

Result = TypeVar("Result")
Self = TypeVar("Self", bound="HandleObject")


class HandleObject:
    """Holds one handle. Objects of the caller's own are destroyed by close() or when
    collected; borrowed ones keep their owner alive and end with the library object.

    The library lets one thread at a time use an object and everything it owns, and
    ctypes lets go of the interpreter's lock during each call, so every call goes
    through the lock of the owning object (a table file, registry, tree, or an object
    of the caller's own), which whatever is borrowed from it shares."""

    _destroy: str | None = None  # the C function that destroys an object of the caller's

    def __init__(self, handle: int, owner: HandleObject | None = None, owned: bool = True) -> None:
        self._handle: int | None = handle
        self._owner = owner
        self._owned = owned
        self._lock: threading.RLock = owner._lock if owner is not None else threading.RLock()

    @property
    def handle(self) -> int:
        if self._handle is None:
            raise ValueError(f"the {type(self).__name__} is closed")
        return self._handle

    # The C calls on this object, made under its lock; each passes the handle first.
    def _call(self, name: str, *arguments: Any) -> None:
        self._run(_native.call, name, arguments)

    def _int(self, name: str, *arguments: Any) -> int:
        return self._run(_native.get_int, name, arguments)

    def _text(self, name: str, *arguments: Any) -> str | None:
        return self._run(_native.get_text, name, arguments)

    def _new(self, name: str, *arguments: Any) -> int:
        return self._run(_native.new_handle, name, arguments)

    def _node(self, name: str, *arguments: Any) -> int:
        return self._run(_native.get_node, name, arguments)

    def _run(self, function: Callable[..., Result], name: str, arguments: tuple[Any, ...]) -> Result:
        with self._lock:
            try:
                return function(name, self.handle, *arguments)
            except KovraError as error:
                if error.code != KovraError.HANDLE:
                    raise
                raise _gone(error) from None

    def _check_result(self, name: str, result: int) -> None:
        """Raises as _call does for the failed result of a C call made on this object
        directly (a prebound function on a path that runs for every pick)."""
        try:
            _native.check(name, result)
        except KovraError as error:
            if error.code != KovraError.HANDLE:
                raise
            raise _gone(error) from None

    def close(self) -> None:
        """Destroys an object of the caller's; a second close does nothing."""
        with self._lock:
            if self._handle is not None and self._owned and self._destroy:
                handle, self._handle = self._handle, None
                _native.call(self._destroy, handle)

    def __enter__(self: Self) -> Self:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def __del__(self) -> None:
        try:
            self.close()
        except Exception:  # at interpreter exit the library may be gone already
            pass

    def __eq__(self, other: object) -> bool:
        return type(other) is type(self) and other._handle == self._handle  # type: ignore[attr-defined]

    def __hash__(self) -> int:
        return hash((type(self), self._handle))


def _gone(error: KovraError) -> KovraError:
    # Python objects are never forged or of the wrong kind, so the object the message
    # names (the first word) ended with its owner.
    what = str(error).split(" ", 1)[0]
    return KovraError(error.code, f"this {what} is no longer there: what it was taken from closed, reopened or "
                                  "deleted it")
