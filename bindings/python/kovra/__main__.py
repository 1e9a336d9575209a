"""`python -m kovra ARGS...` (and the `kovra` command a wheel installs) runs the kovra
tool that the wheel carries, as `kovra ARGS...` would."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
from pathlib import Path

_TOOL_NAME = "kovra.exe" if sys.platform == "win32" else "kovra"


def tool() -> str | None:
    """The kovra tool: at the path in KOVRA_TOOL when that is set (and only there),
    otherwise beside the package's modules (where the wheels put it), then on PATH;
    None when there is none."""
    explicit = os.environ.get("KOVRA_TOOL")
    if explicit:
        return explicit if os.path.isfile(explicit) else None
    beside = Path(__file__).resolve().parent / _TOOL_NAME
    if beside.is_file():
        return str(beside)
    return shutil.which(_TOOL_NAME)


def main() -> int:
    program = tool()
    if program is None:
        print("kovra: no kovra tool here: KOVRA_TOOL names none, and none is beside the package "
              "or on PATH (the wheels carry one)", file=sys.stderr)
        return 2
    arguments = [program, *sys.argv[1:]]
    if sys.platform != "win32":
        os.execv(program, arguments)  # the tool's own exit status and signals
    return subprocess.run(arguments, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
