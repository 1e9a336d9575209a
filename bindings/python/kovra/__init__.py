"""kovra for Python: defaults registries, library trees, table files and conditions,
over the library's C interface (kovra_c.h) through ctypes.

The shared library is looked for through the KOVRA_LIBRARY environment variable when
it is set, otherwise beside this package and then on the system's search path; the
kovra tool, which check() and the rule checks run, through KOVRA_TOOL, beside this
package and then on PATH.
"""

from __future__ import annotations

from . import _native
from ._tool import Finding, check
from .conditions import NO_RESULT, Condition
from .defaults import FIRST, Component, Defaults, Rule
from .errors import KovraError, KovraWarning, LibraryNotFoundError, ToolNotFoundError
from .tables import Row, Table, TableFile
from .trace import (AssignmentState, AssignmentTrace, PickTrace, PickWarning, RuleOutcome, RuleTrace, ValueState,
                    ValueTrace)
from .tree import Item, Node, NodeType, Tree
from .values import Value, Values, format_value, values_text

__all__ = [
    "NO_RESULT", "FIRST", "AssignmentState", "AssignmentTrace", "Component", "Condition", "Defaults", "Finding",
    "Item", "KovraError", "KovraWarning", "LibraryNotFoundError", "Node", "NodeType", "PickTrace", "PickWarning",
    "Row", "Rule", "RuleOutcome", "RuleTrace", "Table", "TableFile", "ToolNotFoundError", "Tree", "Value",
    "ValueState", "ValueTrace", "Values", "check", "format_value", "library_version", "values_text",
]

__version__ = "0.3.0"

# Shown as kovra.KovraError and so on in tracebacks, where users catch them.
for _public in (KovraError, KovraWarning, LibraryNotFoundError, ToolNotFoundError, Finding):
    _public.__module__ = __name__


def library_version() -> str:
    """The version of the shared library that was loaded."""
    return _native.decode(_native.library().kovra_version()) or ""
