"""The tour in docs/python.md runs as written."""

from __future__ import annotations

import doctest
from pathlib import Path

from conftest import REPOSITORY


def test_python_tour(samples: Path) -> None:
    result = doctest.testfile(str(REPOSITORY / "docs" / "python.md"), module_relative=False,
                              optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    assert result.attempted > 0
    assert result.failed == 0
