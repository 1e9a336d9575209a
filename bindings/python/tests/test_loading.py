"""Finding the shared library: KOVRA_LIBRARY, beside the package, and what is said when none loads."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
from pathlib import Path

import kovra
from kovra import _native

PACKAGE = Path(kovra.__file__).resolve().parent
PROBE = "import kovra; print(kovra.library_version(), kovra.Defaults() is not None)"


def run(code: str, cwd: Path, **environment: str) -> subprocess.CompletedProcess[str]:
    env = {key: value for key, value in os.environ.items() if key != "KOVRA_LIBRARY"}
    env.update(environment)
    return subprocess.run([sys.executable, "-c", code], cwd=cwd, env=env, capture_output=True, text=True)


def test_says_what_it_tried(tmp_path: Path) -> None:
    missing = tmp_path / "no-such-kovra.so"
    result = run(PROBE, tmp_path, KOVRA_LIBRARY=str(missing), PYTHONPATH=str(PACKAGE.parent))
    assert result.returncode != 0
    assert "LibraryNotFoundError" in result.stderr
    assert "cannot load the kovra library; tried:" in result.stderr
    assert str(missing) in result.stderr


def test_finds_the_library_beside_the_package(tmp_path: Path) -> None:
    loaded = Path(_native.library()._name)
    copy = tmp_path / "kovra"
    shutil.copytree(PACKAGE, copy, ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(loaded, copy / _native._FILE_NAMES[0])
    result = run(PROBE, tmp_path, PYTHONPATH=str(tmp_path))
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == [kovra.library_version(), "True"]
