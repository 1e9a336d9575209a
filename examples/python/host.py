"""The example host of examples/host in Python: it loads the defaults registry, asks a
component for the drawing that fits some equipment, adds the drawings found to the
library tree and saves the tree. It prints what the C++ host prints, byte for byte.

python3 host.py DEFAULTS LIBRARY SAVED COMPONENT VALUES...

The values are values texts as the C++ host takes them; a Python program would rather
pass keywords, as in component.pick(Type="Centrifugal", Flow=250).
"""

from __future__ import annotations

import sys

import kovra


def text(value: str | None) -> str:
    return "(null)" if value is None else value


def type_name(kind: kovra.NodeType | int) -> str:
    return kind.name.title() if isinstance(kind, kovra.NodeType) else "Other"


def print_registry(defaults: kovra.Defaults) -> None:
    print(f"defaults {text(defaults.path)}: {len(defaults)} components")
    for component in defaults:
        parameters = "".join(f" {name}" for name in component.parameters)
        print(f"  {text(component.name)}: {len(component)} rules, parameters:{parameters}")


def print_tree(tree: kovra.Tree) -> None:
    for node, depth in tree.walk():
        item = node.item
        print(f"{'':{2 * depth + 2}}{type_name(item.type)} key={text(item.key)} "
              f"name={text(item.display_name)} code={text(item.equip_code)}")


def main(argv: list[str]) -> int:
    if len(argv) < 6:
        print(f"usage: {argv[0]} DEFAULTS LIBRARY SAVED COMPONENT VALUES...", file=sys.stderr)
        return 2
    defaults_path, library_path, saved_path, component_name = argv[1:5]

    try:
        defaults = kovra.Defaults.open(defaults_path)
    except kovra.KovraError:
        print(f"cannot open the defaults file {defaults_path}")
        return 1
    print_registry(defaults)

    if component_name not in defaults:
        print(f"no component {component_name}")
        return 1
    component = defaults[component_name]

    tree = kovra.Tree.open(library_path)
    print(f"library {library_path}:")
    print_tree(tree)

    # Every drawing found goes into a new category at the end of the library.
    chosen = tree.insert(tree.root, kovra.NodeType.CATEGORY, "Selected drawings", "SELECTED")
    found = 0
    for values in argv[5:]:
        drawing, status = component.get_file(values)
        print(f"{component_name} for {values}: {text(drawing)} (status {status})")
        if drawing:
            found += 1
            tree.insert(chosen, kovra.NodeType.FILE, f"Selected {component_name} {found}", drawing, component_name)

    try:
        tree.save(saved_path)
        saved = True
    except kovra.KovraError:
        saved = False
    print(f"saved {saved_path}: {'yes' if saved else 'no'}")
    if not saved:
        return 1

    print(f"library {saved_path}:")
    print_tree(kovra.Tree.open(saved_path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
