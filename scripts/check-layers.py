#!/usr/bin/env python3
"""Fails when a source file of src/ includes a layer above its own, or uses Qt or PortAudio
outside the files that may. The table is the one in ARCHITECTURE.md; the build enforces the same
through each library's include root (cmake/Layers.cmake)."""
import os
import re
import sys

VIEWS = ["display/common", "display/plot", "display/scope", "display/symmetry", "display/report"]
# Each layer and the layers it may include besides itself.
BELOW = {
    "platform": [],
    "state": ["platform"],
    "dsp": ["state", "platform"],
    "production": ["platform"],
    "results": ["production", "platform"],
    "sim": ["dsp", "state", "platform"],
    "audio": ["sim", "dsp", "state", "platform"],
    **{view: VIEWS + ["state", "platform"] for view in VIEWS},
    "display/production": VIEWS + ["production", "state", "platform"],
    "display/qt": ["display/production"] + VIEWS + ["production", "state", "platform"],
    "data": VIEWS + ["dsp", "state", "platform"],
    "measure": ["data", "audio", "sim"] + VIEWS + ["dsp", "state", "platform"],
    "app": ["measure", "data", "audio", "sim"] + VIEWS + ["dsp", "state", "platform"],
    "script": ["app", "measure", "data", "audio", "sim", "results", "production"] + VIEWS
    + ["dsp", "state", "platform"],
}
TOP = "ui"  # the window sees every layer
QT_LAYERS = ("ui", "display/qt")
PORTAUDIO_FILE = "audio/PortAudioHost.cpp"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(path):
    matches = [name for name in list(BELOW) + [TOP] if path == name or path.startswith(name + "/")]
    return max(matches, key=len) if matches else None


def check(src):
    faults = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src)
            own = layer_of(path)
            if own is None:
                faults.append(f"src/{path}: in no layer of the table")
                continue
            text = open(os.path.join(src, path), encoding="utf-8").read()
            for bracket, target in INCLUDE.findall(text):
                if bracket == "<":
                    if target.startswith("Q") and own not in QT_LAYERS:
                        faults.append(f"src/{path}: Qt ({target}) outside the window and painters")
                    if target.startswith(("portaudio", "pa_")) and path != PORTAUDIO_FILE:
                        faults.append(f"src/{path}: PortAudio outside {PORTAUDIO_FILE}")
                    continue
                beside = os.path.normpath(os.path.join(os.path.dirname(path), target))
                resolved = beside if os.path.exists(os.path.join(src, beside)) else target
                other = layer_of(resolved)
                if other is None or other == own or own == TOP:
                    continue
                if other not in BELOW[own]:
                    faults.append(f"src/{path}: includes {target}, but {own} may not use {other}")
    return faults


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    faults = check(sys.argv[1] if len(sys.argv) > 1 else root)
    for fault in faults:
        print(fault, file=sys.stderr)
    sys.exit(1 if faults else 0)
