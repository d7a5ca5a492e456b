#!/usr/bin/env python3
"""Fails when the app's sources include each other in a circle: between two files or
between two folders. #include "…" and Q_MOC_INCLUDE("…") lines both count.
    tools/include-circles.py [SRC_DIR]   (default: src/ beside this script's folder)"""
import collections
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'src')
line_pattern = re.compile(r'^\s*#include "([^"]+)"|Q_MOC_INCLUDE\("([^"]+)"\)')

paths = {}
for folder, _, names in os.walk(root):
    for name in names:
        if name.endswith(('.h', '.cpp')):
            paths[name] = os.path.relpath(os.path.join(folder, name), root)

edges = collections.defaultdict(set)
for name, path in paths.items():
    with open(os.path.join(root, path), encoding='utf-8') as source:
        for line in source:
            match = line_pattern.search(line)
            if match:
                target = os.path.basename(match.group(1) or match.group(2))
                if target in paths and target != name:
                    edges[name].add(target)


def circles(graph):
    """The strongly connected parts of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in graph.get(node, ()):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            part = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                part.append(other)
                if other == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for node in list(graph):
        if node not in index:
            visit(node)
    return found


files = collections.defaultdict(set)
folders = collections.defaultdict(set)
for name, targets in edges.items():
    for target in targets:
        files[paths[name]].add(paths[target])
        if os.path.dirname(paths[name]) != os.path.dirname(paths[target]):
            folders[os.path.dirname(paths[name])].add(os.path.dirname(paths[target]))

problems = [('files', part) for part in circles(files)]
problems += [('folders', part) for part in circles(folders)]
for kind, part in problems:
    print(f'include circle between {kind}: ' + ' <-> '.join(part))
sys.exit(1 if problems else 0)
