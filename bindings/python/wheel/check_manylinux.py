"""Checks that ELF files may go into a wheel with a manylinux_2_X tag, stricter than
the tag asks: they need no shared library but libc, libm and the loader (libstdc++ and
libgcc are linked in), and no glibc symbol version newer than 2.X. Prints what each
file needs; exits with 1 naming every file that breaks a rule.

    python3 check_manylinux.py --tag manylinux_2_28_x86_64 FILE...
"""

from __future__ import annotations

import argparse
import re
import subprocess
import sys

ALLOWED = {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2"}


def readelf(option: str, path: str) -> str:
    return subprocess.run(["readelf", option, "-W", path], check=True, capture_output=True, text=True).stdout


def version_needs(path: str) -> dict[str, set[str]]:
    """The symbol versions the file asks of each shared library it needs."""
    needs: dict[str, set[str]] = {}
    current = None
    for line in readelf("-V", path).splitlines():
        if match := re.search(r"File: (\S+)", line):
            current = needs.setdefault(match.group(1), set())
        elif (match := re.search(r"Name: (\S+)", line)) and current is not None:
            current.add(match.group(1))
    return needs


def glibc_version(name: str) -> tuple[int, ...] | None:
    match = re.fullmatch(r"GLIBC_([0-9.]+)", name)
    return tuple(int(number) for number in match.group(1).split(".")) if match else None


def check(path: str, limit: tuple[int, int]) -> list[str]:
    """What is wrong with the file; prints what it needs."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(\S+)\]", readelf("-d", path))
    needs = version_needs(path)
    versions = {name for names in needs.values() for name in names}
    glibc = sorted(v for v in map(glibc_version, versions) if v is not None)
    highest = "GLIBC_" + ".".join(map(str, glibc[-1])) if glibc else "none"
    print(f"{path}: needs {' '.join(needed) or 'no shared library (static)'}; "
          f"highest glibc symbol version {highest} of {len(glibc)} versions asked for")
    problems = [f"{path}: needs {name}, which the wheel may not ask of the system"
                for name in needed if name not in ALLOWED]
    problems += [f"{path}: asks for {name}, newer than glibc {limit[0]}.{limit[1]}"
                 for name in sorted(versions) if (v := glibc_version(name)) and v > limit]
    problems += [f"{path}: asks for {name}, from a shared libstdc++ or libgcc"
                 for name in sorted(versions) if re.match(r"(GLIBCXX|CXXABI|GCC)_", name)]
    return problems


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tag", required=True, help="the platform tag, manylinux_2_X_ARCH")
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()
    match = re.fullmatch(r"manylinux_(\d+)_(\d+)_\w+", arguments.tag)
    if not match:
        parser.error(f"{arguments.tag} is not a manylinux_2_X tag")
    limit = (int(match.group(1)), int(match.group(2)))
    problems = [problem for path in arguments.files for problem in check(path, limit)]
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
