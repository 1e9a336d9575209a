"""`python -m kovra ARGS...` (and the `kovra` command a wheel installs) runs the kovra
tool, the one the wheel carries beside the package's modules unless KOVRA_TOOL names
another, as `kovra ARGS...` would."""

from __future__ import annotations

import os
import subprocess
import sys

from ._tool import tool_path
from .errors import ToolNotFoundError


def main() -> int:
    try:
        program = tool_path()
    except ToolNotFoundError as missing:
        print(f"kovra: {missing} (the wheels carry one)", file=sys.stderr)
        return 2
    arguments = [program, *sys.argv[1:]]
    if sys.platform != "win32":
        os.execv(program, arguments)  # the tool's own exit status and signals
    return subprocess.run(arguments, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
