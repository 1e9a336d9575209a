"""The exceptions of the kovra package."""

from __future__ import annotations


class KovraError(Exception):
    """A call into the library failed; `code` is its result code, the text its message."""

    HANDLE = 1
    ARGUMENT = 2
    NOT_FOUND = 3
    EXISTS = 4
    FILE = 5
    STATE = 6
    MEMORY = 7
    INTERNAL = 8

    def __init__(self, code: int, message: str) -> None:
        super().__init__(message)
        self.code = code
        self.message = message


class LibraryNotFoundError(ImportError):
    """No kovra shared library could be loaded; the message lists what was tried."""


class KovraWarning(UserWarning):
    """What the kovra tool's check finds in a rule that the library takes as it is."""


class ToolNotFoundError(FileNotFoundError):
    """No kovra tool could be found; the message lists where it was looked for."""
