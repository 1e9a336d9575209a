"""Library trees: walked depth first, edited through nodes, saved and reread."""

from __future__ import annotations

from pathlib import Path

import pytest

import kovra
from kovra import NodeType

EXPECTED = [
    (0, NodeType.CATEGORY, "MASTER", "library.tbl", None),
    (1, NodeType.CATEGORY, "PUMPS", "Pumps", None),
    (2, NodeType.FILE, "pump-gear.dwg", "Gear pump", "P-GEAR"),
    (2, NodeType.FILE, "pump-large.dwg", "Large centrifugal pump", "P-CENT"),
    (1, NodeType.CATEGORY, "VALVES", "Valves", None),
    (2, NodeType.FILE, "valve-gate.dwg", "Gate valve", "V-GATE"),
    (1, NodeType.FILE, "legend.dwg", "Legend", ""),
]


def outline(tree: kovra.Tree) -> list[tuple[int, kovra.NodeType | int, str | None, str | None, str | None]]:
    return [(depth, node.type, node.key, node.display_name, node.equip_code) for node, depth in tree.walk()]


def test_walk(samples: Path) -> None:
    with kovra.Tree.open("library.tbl") as tree:
        assert outline(tree) == EXPECTED
        pumps = tree.root.children[0]  # type: ignore[union-attr]
        assert [child.key for child in pumps.children] == ["pump-gear.dwg", "pump-large.dwg"]
        assert pumps.children[1].depth == 2 and pumps.parent == tree.root
        assert len(list(tree)) == len(EXPECTED)


def test_edits_are_saved(samples: Path) -> None:
    tree = kovra.Tree.open("library.tbl")
    root = tree.root
    assert root is not None
    chosen = tree.insert(root, NodeType.CATEGORY, "Selected drawings", "SELECTED")
    first = tree.insert(chosen, NodeType.FILE, "Selected 1", "pump-large.dwg", "PUMP")
    tree.insert(chosen, NodeType.FILE, "Selected 0", "pump-small.dwg", "PUMP", position=kovra.tree.FIRST)
    first.update(equip_code="P-CENT")
    legend = root.children[2]
    tree.delete(legend)
    with pytest.raises(kovra.KovraError) as gone:
        legend.key
    assert gone.value.code == kovra.KovraError.ARGUMENT
    tree.save("saved.tbl")

    reread = kovra.Tree.open("saved.tbl")
    assert [(depth, node.key, node.equip_code) for node, depth in reread.walk()][-3:] == [
        (1, "MASTER-3", None), (2, "pump-small.dwg", "PUMP"), (2, "pump-large.dwg", "P-CENT")]


def test_an_unknown_type_is_kept(samples: Path) -> None:
    tree = kovra.Tree()
    node = tree.insert(None, 7, "odd")
    assert node.type == 7 and not isinstance(node.type, NodeType)
    assert tree.root == node


def test_open_names_what_it_could_not_read(samples: Path) -> None:
    with pytest.raises(FileNotFoundError, match="no such file"):
        kovra.Tree.open("missing.tbl")
    (samples / "folder.tbl").mkdir()
    with pytest.raises(IsADirectoryError, match="folder"):
        kovra.Tree.open("folder.tbl")
    (samples / "defaults-only.tbl").write_text("TABLE PUMP\nBEGIN\n\tp.dwg,\nEND\n")
    with pytest.raises(kovra.KovraError, match="no MASTER table") as raised:
        kovra.Tree.open("defaults-only.tbl")
    assert raised.value.code == kovra.KovraError.FILE
