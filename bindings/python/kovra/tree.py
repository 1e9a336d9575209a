"""The library tree: categories and drawing files, addressed by node handles."""

from __future__ import annotations

import ctypes
import enum
import errno
import os
from collections.abc import Iterator
from typing import Any, NamedTuple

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


class Node:
    """One node of a tree; its attributes are read from the tree each time."""

    def __init__(self, tree: Tree, handle: int) -> None:
        self.tree = tree
        self.handle = handle

    @property
    def item(self) -> Item:
        kind = ctypes.c_int32()
        texts = [ctypes.c_char_p() for _ in range(3)]
        with self.tree._lock:
            self.tree._call("kovra_tree_node", self.handle, ctypes.byref(kind), *(ctypes.byref(t) for t in texts))
            display_name, key, equip_code = (_native.decode(text.value) for text in texts)
        return Item(_node_type(kind.value), display_name, key, equip_code)

    @item.setter
    def item(self, item: Item) -> None:
        with _ItemHandle.of(item) as copy:
            self.tree._call("kovra_tree_set_item", self.handle, copy.handle)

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

    def update(self, **fields: Any) -> None:
        """Changes some of type, display_name, key and equip_code."""
        with self.tree._lock:
            self.item = self.item._replace(**fields)

    def _step(self, function: str) -> Node | None:
        handle = self.tree._node(function, self.handle)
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
        with self.tree._lock:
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
    def open(cls, path: _native.PathArgument) -> Tree:
        """The tree read from a library tree file; FileNotFoundError for a missing file,
        IsADirectoryError for a folder, KovraError for any other file it cannot read."""
        tree = cls()
        try:
            tree._call("kovra_tree_open", _native.encode_path(path))
        except KovraError as error:
            tree.close()
            # The library says why; the kind of exception follows what stands at the path.
            if error.code == KovraError.FILE and not os.path.lexists(path):
                raise FileNotFoundError(errno.ENOENT, error.message, os.fsdecode(path)) from error
            if error.code == KovraError.FILE and os.path.isdir(path):
                raise IsADirectoryError(errno.EISDIR, error.message, os.fsdecode(path)) from error
            raise
        except BaseException:
            tree.close()
            raise
        return tree

    def save(self, path: _native.PathArgument) -> None:
        """Writes the root's tree as a library tree file; KovraError when refused."""
        self._call("kovra_tree_save", _native.encode_path(path))

    @property
    def root(self) -> Node | None:
        handle = self._node("kovra_tree_root")
        return Node(self, handle) if handle else None

    def walk(self) -> Iterator[tuple[Node, int]]:
        """Every node with its depth, depth first."""
        node, depth = ctypes.c_uint64(), 0
        change = ctypes.c_int()
        self._call("kovra_tree_walk", 0, ctypes.byref(node), None)
        while node.value:
            yield Node(self, node.value), depth
            self._call("kovra_tree_walk", node.value, ctypes.byref(node), ctypes.byref(change))
            depth += change.value

    def __iter__(self) -> Iterator[Node]:
        return (node for node, _ in self.walk())

    def insert(self, parent: Node | None, type: NodeType | int, display_name: str | None = None,
               key: str | None = None, equip_code: str | None = None, position: Node | int = LAST) -> Node:
        """A new node under parent (None: top level) at FIRST, LAST or after a sibling."""
        where = position.handle if isinstance(position, Node) else position
        with _ItemHandle.of(Item(type, display_name, key, equip_code)) as item:
            handle = self._node("kovra_tree_insert", item.handle, parent.handle if parent else 0, where)
        return Node(self, handle)

    def delete(self, node: Node) -> None:
        """Removes the node with its subtree."""
        self._call("kovra_tree_delete", node.handle)

    def clear(self) -> None:
        self._call("kovra_tree_clear")
