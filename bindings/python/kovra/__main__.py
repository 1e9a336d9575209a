"""`python -m kovra ARGS...` (and the `kovra` command a wheel installs) runs the kovra
tool that the wheel carries, as `kovra ARGS...` would."""

from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path


def tool() -> Path:
    """Where the wheel puts the tool: beside the package's modules."""
    return Path(__file__).resolve().parent / ("kovra.exe" if sys.platform == "win32" else "kovra")


def main() -> int:
    program = tool()
    if not program.is_file():
        print(f"kovra: this installation carries no kovra tool ({program} is missing); "
              "the wheels do, a source checkout builds it with CMake", file=sys.stderr)
        return 2
    arguments = [str(program), *sys.argv[1:]]
    if sys.platform != "win32":
        os.execv(arguments[0], arguments)  # the tool's own exit status and signals
    return subprocess.run(arguments, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
