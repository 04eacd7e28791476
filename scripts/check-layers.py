#!/usr/bin/env python3
"""Fails on any include that crosses the layers written down in layers.txt.

Usage: scripts/check-layers.py [source root]   (default: the folder above this script)

Prints one line per crossing, "file:line: ...", as a compiler would, and exits with 1 when there
is any crossing or when layers.txt itself is wrong (an unknown or missing folder, a cycle, an
allowance for one header that no file uses any more).
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


class Rules:
    def __init__(self):
        self.layers = []
        self.uses = {}  # layer -> set of layers it may include
        self.header_uses = {}  # layer -> {header: line of layers.txt}
        self.private = []  # headers or folders only their own layer may include
        self.errors = []


def read_rules(path):
    rules = Rules()
    pending = []
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            words = line.split("#", 1)[0].split()
            where = f"{path}:{number}"
            if not words:
                continue
            if words[0] == "layer" and len(words) == 2:
                rules.layers.append(words[1].rstrip("/"))
            elif words[0] == "private" and len(words) == 2:
                rules.private.append(words[1].rstrip("/"))
            elif len(words) >= 3 and words[1] == "uses":
                pending.append((where, words[0].rstrip("/"), [w.rstrip("/") for w in words[2:]]))
            else:
                rules.errors.append(f"{where}: cannot read this line")
    for layer in rules.layers:
        rules.uses[layer] = set()
        rules.header_uses[layer] = {}
    for where, layer, targets in pending:
        if layer not in rules.uses:
            rules.errors.append(f"{where}: {layer} is not a layer")
            continue
        for target in targets:
            if target in rules.uses:
                rules.uses[layer].add(target)
            elif layer_of(rules, target) is not None:
                rules.header_uses[layer][target] = where
            else:
                rules.errors.append(f"{where}: {target} is neither a layer nor in one")
    return rules


def layer_of(rules, path):
    """The deepest layer folder that holds path, or None."""
    best = None
    for layer in rules.layers:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def is_private(rules, header):
    return any(header == p or header.startswith(p + "/") for p in rules.private)


def find_cycle(uses):
    """A list of layers that use each other round in a circle, or None."""
    state = {}

    def visit(layer, trail):
        state[layer] = "open"
        for used in sorted(uses[layer]):
            if state.get(used) == "open":
                return trail[trail.index(used):] + [used]
            if used not in state:
                found = visit(used, trail + [used])
                if found:
                    return found
        state[layer] = "done"
        return None

    for layer in sorted(uses):
        if layer not in state:
            found = visit(layer, [layer])
            if found:
                return found
    return None


def resolve(root, including_file, quote, name):
    """The included header's path from the root when it is a file of the tree, else None."""
    candidates = [os.path.normpath(name)]
    if quote == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(including_file), name)))
    for candidate in candidates:
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def source_files(root, layer):
    for folder, subfolders, files in os.walk(os.path.join(root, layer)):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def check(root):
    rules = read_rules(os.path.join(root, "layers.txt"))
    problems = list(rules.errors)
    for layer in rules.layers:
        if not os.path.isdir(os.path.join(root, layer)):
            problems.append(f"layers.txt: the layer {layer} is no folder")
    cycle = find_cycle(rules.uses)
    if cycle:
        problems.append("layers.txt: these layers use each other: " + " -> ".join(cycle))

    used_headers = set()
    for layer in rules.layers:
        for path in source_files(root, layer):
            if layer_of(rules, path) != layer:
                continue  # a file of a deeper layer, checked as that one
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = resolve(root, path, match.group(1), match.group(2))
                    target = layer_of(rules, header) if header else None
                    if target is None or target == layer:
                        continue
                    if header in rules.header_uses[layer]:
                        used_headers.add((layer, header))
                        continue
                    if target in rules.uses[layer] and not is_private(rules, header):
                        continue
                    why = (f"{header} is private to {target}" if target in rules.uses[layer]
                           else f"{layer} may not use {target}")
                    problems.append(f"{path}:{number}: includes {header}: {why}")

    for layer, headers in rules.header_uses.items():
        for header, where in headers.items():
            if (layer, header) not in used_headers:
                problems.append(f"{where}: no file of {layer} includes {header} now; "
                                "remove the allowance")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.dirname(here)
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layer problem(s); the layers are in layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
