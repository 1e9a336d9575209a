"""The kovra tool's check, run as a process: the one checker there is, which this
package reports from rather than repeating it."""

from __future__ import annotations

import json
import os
import shutil
import subprocess
import sys
import warnings
from dataclasses import dataclass
from pathlib import Path

from . import _native
from .errors import KovraError, KovraWarning, ToolNotFoundError

_TOOL_NAME = "kovra.exe" if sys.platform == "win32" else "kovra"


@dataclass(frozen=True)
class Finding:
    """One finding of `kovra check`: where it is, how bad, which check and what it says.
    table is None outside tables; row and field are 0, and line and column 0 for a
    finding about the whole file."""

    path: str
    line: int
    column: int
    severity: str  # "error" or "warning"
    check: str
    table: str | None
    row: int
    field: int
    message: str


def tool_path() -> str:
    """The kovra tool: at the path in KOVRA_TOOL when that is set (and only there),
    otherwise beside the package's modules, then on PATH."""
    explicit = os.environ.get("KOVRA_TOOL")
    if explicit:
        if not os.path.isfile(explicit):
            raise ToolNotFoundError(f"no kovra tool at {explicit} (KOVRA_TOOL)")
        return explicit
    beside = Path(__file__).resolve().parent / _TOOL_NAME
    if beside.is_file():
        return str(beside)
    found = shutil.which(_TOOL_NAME)
    if found:
        return found
    raise ToolNotFoundError(f"cannot find the kovra tool: KOVRA_TOOL is not set, no {_TOOL_NAME} beside "
                            f"{beside.parent}, none on PATH")


def check(path: _native.PathArgument, *paths: _native.PathArgument) -> list[Finding]:
    """What `kovra check` finds in the files: a list of findings, empty when there are
    none. KovraError (code FILE) when a file cannot be read; ToolNotFoundError when
    there is no tool."""
    arguments = [os.fsdecode(os.fspath(each)) for each in (path, *paths)]
    # "--" keeps a file whose name begins with "-" from being taken for an option.
    done = subprocess.run([tool_path(), "check", "--format=json", "--", *arguments], capture_output=True)
    if done.returncode not in (0, 1):
        message = done.stderr.decode("utf-8", "replace").strip().removeprefix("kovra: ")
        raise KovraError(KovraError.FILE, message or f"kovra check stopped with status {done.returncode}")
    report = json.loads(done.stdout.decode("utf-8", "replace"))
    return [Finding(path=file["path"], **finding) for file in report["files"] for finding in file["findings"]]


_warned_missing = False


def check_quietly(path: str) -> list[Finding]:
    """check(path), or no findings with one warning in the process when there is no tool."""
    global _warned_missing
    try:
        return check(path)
    except ToolNotFoundError as missing:
        if not _warned_missing:
            _warned_missing = True
            warnings.warn(KovraWarning(f"rules are not checked: {missing}"), stacklevel=4)
        return []
