"""The component types the game can read, found in the sources'
registrations, so content tools leave out what the game does not know yet
and the shipped content always loads cleanly."""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _sources():
    """The game's .cpp files with comments taken out, so an example in a
    comment never counts as a registration."""
    for base, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in sorted(files):
            if name.endswith(".cpp"):
                text = open(os.path.join(base, name), encoding="utf-8").read()
                text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
                yield re.sub(r"//[^\n]*", "", text)


def registered_types():
    types = set()
    pattern = re.compile(r"^\s*VK_REGISTER_COMPONENT\(\s*(?:[a-z]+::)*(\w+)\s*,", re.M)
    for text in _sources():
        types.update(m.group(1) for m in pattern.finditer(text))
    return types


def declared_fields():
    """Every field name some component or record declares for content."""
    names = set()
    pattern = re.compile(r"\bf\.(?:Add|Sprite|Color)\(\s*\"(\w+)\"")
    for text in _sources():
        names.update(pattern.findall(text))
    return names


def prune(node, known, left_out):
    """Drops components of unknown types from an object tree, in place."""
    if isinstance(node, dict):
        if "components" in node:
            kept = [c for c in node["components"] if c.get("type") in known]
            left_out.update(c.get("type") for c in node["components"] if c.get("type") not in known)
            if kept:
                node["components"] = kept
            else:
                del node["components"]
        for c in node.get("children", []):
            prune(c, known, left_out)
    return node
