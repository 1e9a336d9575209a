"""The tour in docs/python.md, and the package's README, run as written."""

from __future__ import annotations

import doctest
from pathlib import Path

import pytest

from conftest import REPOSITORY


@pytest.mark.parametrize("document", ["docs/python.md", "bindings/python/README.md"])
def test_examples_run_as_written(samples: Path, document: str) -> None:
    result = doctest.testfile(str(REPOSITORY / document), module_relative=False,
                              optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    assert result.attempted > 0, f"{document} shows no examples"
    assert result.failed == 0
