#!/usr/bin/env python3
"""Checks the two layers of src/: no circle of includes between its folders (a subject and its
windows/ folder count as two), and no core file (outside app/ and the windows/ folders) that
includes a Qt Widgets header or a window header.

usage: check-layers.py SRC_DIR      prints the folder graph; exits 1 on a fault"""
import os
import re
import sys

src = os.path.abspath(sys.argv[1])
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
WIDGET_HEADER = re.compile(r'^(QtWidgets/|Q(Widget|MainWindow|Dialog|PushButton|LineEdit|Label|ListWidget|ListView|'
                           r'TableView|TreeView|TextEdit|PlainTextEdit|ScrollBar|CheckBox|FileDialog|MessageBox|'
                           r'Application|Menu|ToolButton|AbstractButton|Frame|Layout|HBoxLayout|VBoxLayout|'
                           r'GridLayout|Splitter|TabBar|ProgressBar|Style|ComboBox|SpinBox|Shortcut|HeaderView)(\.h)?$)')


def is_window_folder(folder):
    parts = folder.split(os.sep)
    return "windows" in parts or parts[0] == "app"


files = [os.path.join(root, name) for root, _, names in os.walk(src) for name in names
         if name.endswith((".cpp", ".h"))]
folder_of = {f: os.path.relpath(os.path.dirname(f), src) for f in files}
known = set(files)
edges = {}
faults = []
for f in files:
    for kind, name in INCLUDE.findall(open(f, encoding="utf-8", errors="replace").read()):
        core = not is_window_folder(folder_of[f])
        if kind == "<":
            if core and WIDGET_HEADER.match(name):
                faults.append(f"core file {os.path.relpath(f, src)} includes <{name}>")
            continue
        for base in (os.path.dirname(f), src):
            target = os.path.normpath(os.path.join(base, name))
            if target in known:
                a, b = folder_of[f], folder_of[target]
                if a != b:
                    edges.setdefault(a, set()).add(b)
                if core and is_window_folder(b):
                    faults.append(f"core file {os.path.relpath(f, src)} includes the window header {name}")
                break

# A circle shows as a folder reached again from itself.
def reaches(start, goal, seen):
    for nxt in edges.get(start, ()):
        if nxt == goal:
            return True
        if nxt not in seen:
            seen.add(nxt)
            if reaches(nxt, goal, seen):
                return True
    return False

for folder in sorted(edges):
    print(f"{folder} -> {', '.join(sorted(edges[folder]))}")
    if reaches(folder, folder, set()):
        faults.append(f"{folder} reaches itself through its includes")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
