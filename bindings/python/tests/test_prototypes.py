"""The ctypes prototypes agree with kovra_c.h: a wrong argument list would pass garbage
to the library instead of failing."""

from __future__ import annotations

import ctypes
import re

from conftest import REPOSITORY
from kovra import _native

DECLARATION = re.compile(r"KOVRA_API kovra_result KOVRA_CALL (kovra_\w+)\(([^)]*)\);")


def c_parameters() -> dict[str, list[str]]:
    header = (REPOSITORY / "include" / "kovra" / "kovra_c.h").read_text()
    found = {}
    for name, parameters in DECLARATION.findall(header):
        found[name] = [] if parameters.strip() == "void" else [p.strip() for p in parameters.split(",")]
    return found


SCALARS = {"int": ctypes.c_int, "int32_t": ctypes.c_int32, "uint32_t": ctypes.c_uint32, "double": ctypes.c_double,
           "kovra_node": ctypes.c_uint64, "char": ctypes.c_char}


def expected(c_type: str) -> object:
    """The ctypes type that passes a parameter of this C type."""
    declaration = c_type.replace("const ", "")
    base = declaration.split("*")[0].strip()
    stars = declaration.count("*")
    if stars == 0:
        return SCALARS[base.split()[0]]
    if stars == 1:
        if base == "char":
            return ctypes.c_char_p
        if base.startswith("kovra_") and base not in SCALARS:
            return ctypes.c_void_p  # a handle
        return ctypes.POINTER(SCALARS[base])
    # An out-parameter for a handle, a text or a buffer.
    return ctypes.POINTER(ctypes.c_char_p if base == "char" and "const" in c_type else ctypes.c_void_p)


def test_every_prototype_matches_its_declaration() -> None:
    declared = c_parameters()
    assert "kovra_tree_insert" in declared  # the pattern still finds the declarations
    for name, arguments in _native._PROTOTYPES.items():
        assert name in declared, f"{name} is not declared in kovra_c.h"
        parameters = declared[name]
        assert len(arguments) == len(parameters), name
        for c_type, ctypes_type in zip(parameters, arguments):
            assert ctypes_type is expected(c_type), f"{name}: {c_type} passed as {ctypes_type}"
