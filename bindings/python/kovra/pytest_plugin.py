"""A pytest plugin that keeps a defaults file under test: every `NAME.cases` file is
collected as the cases of the defaults file `NAME.tbl` beside it, one test item a case,
so that `pytest` in a drawing library's repository checks the library. The installed
package registers it (the `pytest11` entry point); `-p kovra.pytest_plugin` loads it
from a source tree.

The cases run through `kovra test` (the tool KOVRA_TOOL names, the wheel's, or `kovra` on
PATH), so a case means here exactly what it means to the tool; a failure says what was
expected, what was picked and by which rule. `--kovra-coverage` prints, per cases file,
the rules that no case reached.
"""

from __future__ import annotations

import re
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass
from pathlib import Path
from typing import Any, Iterator

import pytest

from ._tool import tool_path
from .errors import ToolNotFoundError

# What the cases of the collected files left uncovered, shown at the end of the run.
Coverage = dict[str, list[str]]
_COVERAGE = pytest.StashKey[Coverage]()


def pytest_addoption(parser: pytest.Parser) -> None:
    parser.getgroup("kovra").addoption(
        "--kovra-coverage", action="store_true",
        help="list, for each .cases file, the rules of its defaults file that no case reached")


def pytest_configure(config: pytest.Config) -> None:
    coverage: Coverage = {}
    config.stash[_COVERAGE] = coverage


def pytest_collect_file(file_path: Path, parent: pytest.Collector) -> pytest.Collector | None:
    if file_path.suffix != ".cases":
        return None
    cases: CasesFile = CasesFile.from_parent(parent, path=file_path)
    return cases


def pytest_terminal_summary(terminalreporter: Any, config: pytest.Config) -> None:
    if not config.getoption("kovra_coverage"):
        return
    for cases, lines in config.stash[_COVERAGE].items():
        terminalreporter.section(f"kovra rule coverage: {cases}")
        for line in lines:
            terminalreporter.write_line(line)


def _tool() -> str:
    try:
        return tool_path()
    except ToolNotFoundError as missing:
        raise pytest.UsageError(f"kovra: no tool to run the .cases files with: {missing}") from None


@dataclass
class Outcome:
    component: str
    values: str
    line: int
    failure: str | None  # what the tool says went wrong, None when the case passed


def run_cases(defaults: Path, cases: Path) -> tuple[list[Outcome], list[str]]:
    """Every case's outcome and the tool's report of the rules no case reached."""
    with tempfile.TemporaryDirectory(prefix="kovra-cases-") as scratch:
        report = Path(scratch) / "cases.xml"
        run = subprocess.run([_tool(), "test", "--junit", str(report), str(defaults), str(cases)],
                             capture_output=True, text=True, check=False)
        if run.returncode not in (0, 1) or not report.is_file():
            raise CasesError(run.stderr.strip() or f"kovra test ended with status {run.returncode}")
        suite = ElementTree.parse(report).getroot()
    outcomes = []
    for case in suite.iter("testcase"):
        # The name is "CASES:LINE: VALUES", the class name the component.
        match = re.search(r":(\d+): (.*)\Z", case.get("name", "")[len(str(cases)):], re.S)
        if match is None:
            raise CasesError(f"kovra test named a case {case.get('name')!r}, which is not CASES:LINE: VALUES")
        failure = case.find("failure")
        outcomes.append(Outcome(case.get("classname", ""), match.group(2), int(match.group(1)),
                                None if failure is None else failure.get("message", "failed")))
    # The report of the cases that failed is in the items; the rest is the coverage.
    coverage = [line for line in run.stdout.splitlines() if not line.startswith(f"{cases}:")]
    return outcomes, coverage


class CasesError(Exception):
    """The cases file or its defaults file could not be run at all."""


class CasesFile(pytest.File):
    def collect(self) -> Iterator[pytest.Item]:
        defaults = self.path.with_suffix(".tbl")
        if not defaults.is_file():
            raise self.CollectError(f"{self.path.name} tests {defaults.name}, which is not beside it")
        try:
            outcomes, coverage = run_cases(defaults, self.path)
        except CasesError as error:
            raise self.CollectError(str(error)) from None
        self.config.stash[_COVERAGE][str(self.path)] = coverage
        for outcome in outcomes:
            yield Case.from_parent(self, name=f"line {outcome.line}: {outcome.component} | {outcome.values}",
                                   outcome=outcome)


class Case(pytest.Item):
    def __init__(self, *, outcome: Outcome, **kwargs: Any) -> None:
        super().__init__(**kwargs)
        self.outcome = outcome

    def runtest(self) -> None:
        if self.outcome.failure is not None:
            raise CaseFailed(self.outcome)

    def repr_failure(self, excinfo: pytest.ExceptionInfo[BaseException], style: Any = None) -> str:
        if isinstance(excinfo.value, CaseFailed):
            case = excinfo.value.outcome
            # Where the pick trace of the rules tried will go, once the library gives one.
            return f"{self.path.name}:{case.line}: {case.component} | {case.values}: {case.failure}"
        return str(super().repr_failure(excinfo, style))

    def reportinfo(self) -> tuple[Path, int, str]:
        return self.path, self.outcome.line - 1, self.name


class CaseFailed(Exception):
    def __init__(self, outcome: Outcome) -> None:
        super().__init__(outcome.failure)
        self.outcome = outcome
