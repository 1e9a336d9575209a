"""The library tree: categories and drawing files, addressed by node handles."""

from __future__ import annotations

import ctypes
import enum
import errno
import os
from collections.abc import Iterator
from typing import NamedTuple

from . import _native
from ._object import HandleObject
from .errors import KovraError

FIRST = 1  # insert position: before every sibling
LAST = 0   # insert position: after every sibling


class NodeType(enum.IntEnum):
    NONE = 0
    CATEGORY = 1
    FILE = 2


class Item(NamedTuple):
    """The content of one node."""

    type: NodeType | int  # an int for a type the library does not name
    display_name: str | None
    key: str | None
    equip_code: str | None


def _node_type(value: int) -> NodeType | int:
    try:
        return NodeType(value)
    except ValueError:
        return value


class _ItemHandle(HandleObject):
    """A caller-owned item copy, as the C interface passes items."""

    _destroy = "kovra_tree_item_destroy"

    @classmethod
    def of(cls, item: Item) -> _ItemHandle:
        return cls(_native.new_handle("kovra_tree_item_new", int(item.type), _native.encode(item.display_name),
                                      _native.encode(item.key), _native.encode(item.equip_code)))

    def read(self) -> Item:
        kind = ctypes.c_int32()
        _native.call("kovra_tree_item_type", self.handle, ctypes.byref(kind))
        return Item(_node_type(kind.value),
                    _native.get_text("kovra_tree_item_display_name", self.handle),
                    _native.get_text("kovra_tree_item_key", self.handle),
                    _native.get_text("kovra_tree_item_equip_code", self.handle))


class Node:
    """One node of a tree; its attributes are read from the tree each time."""

    def __init__(self, tree: Tree, handle: int) -> None:
        self.tree = tree
        self.handle = handle

    @property
    def item(self) -> Item:
        with _ItemHandle(_native.new_handle("kovra_tree_get_item", self.tree.handle, self.handle)) as item:
            return item.read()

    @item.setter
    def item(self, item: Item) -> None:
        with _ItemHandle.of(item) as copy:
            _native.call("kovra_tree_set_item", self.tree.handle, self.handle, copy.handle)

    @property
    def type(self) -> NodeType | int:
        return self.item.type

    @property
    def display_name(self) -> str | None:
        return self.item.display_name

    @property
    def key(self) -> str | None:
        return self.item.key

    @property
    def equip_code(self) -> str | None:
        return self.item.equip_code

    def update(self, **fields: object) -> None:
        """Changes some of type, display_name, key and equip_code."""
        self.item = self.item._replace(**fields)

    def _step(self, function: str) -> Node | None:
        handle = _native.get_node(function, self.tree.handle, self.handle)
        return Node(self.tree, handle) if handle else None

    @property
    def parent(self) -> Node | None:
        return self._step("kovra_tree_parent")

    @property
    def next_sibling(self) -> Node | None:
        return self._step("kovra_tree_next_sibling")

    @property
    def prev_sibling(self) -> Node | None:
        return self._step("kovra_tree_prev_sibling")

    @property
    def children(self) -> list[Node]:
        found = []
        child = self._step("kovra_tree_first_child")
        while child:
            found.append(child)
            child = child.next_sibling
        return found

    @property
    def depth(self) -> int:
        """0 for a top-level node."""
        depth, parent = 0, self.parent
        while parent:
            depth, parent = depth + 1, parent.parent
        return depth

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Node) and other.tree is self.tree and other.handle == self.handle

    def __hash__(self) -> int:
        return hash((id(self.tree), self.handle))

    def __repr__(self) -> str:
        item = self.item
        kind = item.type.name.title() if isinstance(item.type, NodeType) else str(item.type)
        return f"<{kind} key={item.key!r} name={item.display_name!r} code={item.equip_code!r}>"


class Tree(HandleObject):
    """A library tree. Tree.open(path) reads a library tree file; iterating walks every
    node depth first, each with its depth."""

    _destroy = "kovra_tree_destroy"

    def __init__(self) -> None:
        super().__init__(_native.new_handle("kovra_tree_new"))

    @classmethod
    def open(cls, path: str | os.PathLike[str]) -> Tree:
        """The tree read from a library tree file; FileNotFoundError for a missing file,
        IsADirectoryError for a folder, KovraError for any other file it cannot read."""
        tree = cls()
        try:
            _native.call("kovra_tree_open", tree.handle, _native.encode(os.fspath(path)))
        except KovraError as error:
            tree.close()
            # The library says why; the kind of exception follows what stands at the path.
            if error.code == KovraError.FILE and not os.path.lexists(path):
                raise FileNotFoundError(errno.ENOENT, error.message, os.fspath(path)) from error
            if error.code == KovraError.FILE and os.path.isdir(path):
                raise IsADirectoryError(errno.EISDIR, error.message, os.fspath(path)) from error
            raise
        except BaseException:
            tree.close()
            raise
        return tree

    def save(self, path: str | os.PathLike[str]) -> None:
        """Writes the root's tree as a library tree file; KovraError when refused."""
        _native.call("kovra_tree_save", self.handle, _native.encode(os.fspath(path)))

    @property
    def root(self) -> Node | None:
        handle = _native.get_node("kovra_tree_root", self.handle)
        return Node(self, handle) if handle else None

    def walk(self) -> Iterator[tuple[Node, int]]:
        """Every node with its depth, depth first, without recursion."""
        node, depth = self.root, 0
        while node:
            yield node, depth
            child = node._step("kovra_tree_first_child")
            if child:
                node, depth = child, depth + 1
                continue
            while node and not node.next_sibling:
                node, depth = node.parent, depth - 1
            node = node.next_sibling if node else None

    def __iter__(self) -> Iterator[Node]:
        return (node for node, _ in self.walk())

    def insert(self, parent: Node | None, type: NodeType | int, display_name: str | None = None,
               key: str | None = None, equip_code: str | None = None, position: Node | int = LAST) -> Node:
        """A new node under parent (None: top level) at FIRST, LAST or after a sibling."""
        where = position.handle if isinstance(position, Node) else position
        with _ItemHandle.of(Item(type, display_name, key, equip_code)) as item:
            handle = _native.get_node("kovra_tree_insert", self.handle, item.handle,
                                      parent.handle if parent else 0, where)
        return Node(self, handle)

    def delete(self, node: Node) -> None:
        """Removes the node with its subtree."""
        _native.call("kovra_tree_delete", self.handle, node.handle)

    def clear(self) -> None:
        _native.call("kovra_tree_clear", self.handle)
