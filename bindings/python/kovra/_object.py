"""What every Python object over a library handle shares."""

from __future__ import annotations

from typing import Any

from . import _native


class HandleObject:
    """Holds one handle. Objects of the caller's own are destroyed by close() or when
    collected; borrowed ones keep their owner alive and end with the library object."""

    _destroy: str | None = None  # the C function that destroys an object of the caller's

    def __init__(self, handle: int, owner: Any = None, owned: bool = True) -> None:
        self._handle: int | None = handle
        self._owner = owner
        self._owned = owned

    @property
    def handle(self) -> int:
        if self._handle is None:
            raise ValueError(f"the {type(self).__name__} is closed")
        return self._handle

    def close(self) -> None:
        """Destroys an object of the caller's; a second close does nothing."""
        if self._handle is not None and self._owned and self._destroy:
            handle, self._handle = self._handle, None
            _native.call(self._destroy, handle)

    def __enter__(self) -> Any:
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
