"""The pytest plugin: .cases files collected as one test a case, run by the kovra tool."""

from __future__ import annotations

from importlib.metadata import entry_points

import pytest

from kovra import pytest_plugin

pytest_plugins = ["pytester"]

DEFAULTS = """TABLE VALVE
BEGIN
\tvalve-gate-small.dwg, [Type] == "Gate" && [Size] < 6
\tvalve-gate-large.dwg, [Type] == "Gate"
\tvalve-globe.dwg, [Type] == "Globe"
\tvalve-generic.dwg,
END
"""

CASES = """# COMPONENT | VALUES | EXPECTED
VALVE | Type="Gate", Size=4 | valve-gate-small.dwg
VALVE | Type="Gate", Size=8 | valve-gate-small.dwg
VALVE | Type="Ball" | valve-generic.dwg
"""


@pytest.fixture
def run(pytester: pytest.Pytester) -> pytest.Pytester:
    try:
        pytest_plugin._tool()
    except pytest.UsageError:
        pytest.skip("no kovra tool to run the cases with")
    return pytester


def runpytest(pytester: pytest.Pytester, *arguments: str) -> pytest.RunResult:
    # An installed package brings the plugin itself; a source tree names it.
    installed = any(point.name == "kovra" for point in entry_points(group="pytest11"))
    plugin = [] if installed else ["-p", "kovra.pytest_plugin"]
    return pytester.runpytest_subprocess(*plugin, "-p", "no:cacheprovider", *arguments)


def test_each_case_is_a_test_and_a_failure_names_the_rule(run: pytest.Pytester) -> None:
    run.makefile(".tbl", valves=DEFAULTS)
    run.makefile(".cases", valves=CASES)
    result = runpytest(run, "-v")
    result.assert_outcomes(passed=2, failed=1)
    result.stdout.fnmatch_lines([
        "*valves.cases::line 2: VALVE | Type=\"Gate\", Size=4 PASSED*",
        "*valves.cases:3: VALVE | Type=\"Gate\", Size=8: expected valve-gate-small.dwg, "
        "picked valve-gate-large.dwg (rule 2, line 4)*",
    ])


def test_coverage_lists_the_rules_no_case_reached(run: pytest.Pytester) -> None:
    run.makefile(".tbl", valves=DEFAULTS)
    run.makefile(".cases", valves=CASES)
    result = runpytest(run, "--kovra-coverage")
    result.stdout.fnmatch_lines([
        "*kovra rule coverage: *valves.cases*",
        "rules no case reached:",
        "*VALVE rule 3, line 5: [[]Type[]] == \"Globe\" -> valve-globe.dwg",
        "3 cases, 1 failed; 3 of 4 rules reached",
    ])
    assert "rule coverage" not in runpytest(run).stdout.str()


@pytest.mark.parametrize("files, message", [
    ({"valves.cases": CASES}, "*valves.cases tests valves.tbl, which is not beside it*"),
    ({"valves.tbl": DEFAULTS, "valves.cases": "VALVE | no expected drawing\n"},
     "*valves.cases:1: a case is COMPONENT | VALUES | EXPECTED*"),
])
def test_a_file_that_cannot_run_is_a_collection_error(run: pytest.Pytester, files: dict[str, str],
                                                       message: str) -> None:
    for name, text in files.items():
        (run.path / name).write_text(text)
    result = runpytest(run)
    result.assert_outcomes(errors=1)
    result.stdout.fnmatch_lines([message])
