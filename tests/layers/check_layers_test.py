#!/usr/bin/env python3
"""The layer check finds what it is there for: a checkout's include that
climbs and a build's link that does, and nothing in a checkout that keeps
to the map.

    check_layers_test.py CHECK_LAYERS
"""

import os
import subprocess
import sys
import tempfile


def run(check, *args):
    done = subprocess.run([sys.executable, check, *args], capture_output=True, text=True)
    return done.returncode, done.stdout


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    check = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        write(root, "src/text/Utf8.h", "#pragma once\n")
        write(root, "src/transfer/Transfer.h", '#pragma once\n#include "text/Utf8.h"\n')
        write(root, "src/ui/FormMain.h", '#pragma once\n#include "transfer/Transfer.h"\n')
        status, out = run(check, root)
        if status != 0:
            failures.append(f"a checkout that keeps to the map was refused: {out}")

        write(root, "src/text/Utf8.h", '#pragma once\n#include "ui/FormMain.h"\n')
        status, out = run(check, root)
        if status != 1 or "src/text/Utf8.h (src/text) includes src/ui/FormMain.h" not in out:
            failures.append(f"an include that climbs was not found: {status} {out}")
        write(root, "src/text/Utf8.h", "#pragma once\n")

        graph = os.path.join(root, "link-graph.tsv")
        lines = [
            "kv38t_text\tsrc/text/Utf8.cpp\t",
            "kv38t_transfer\tsrc/transfer/Transfer.cpp\tkv38t_text",
            "kv38t_ui\tsrc/ui/FormMain.cpp\tkv38t_transfer Qt6::Widgets",
        ]
        with open(graph, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        status, out = run(check, root, "--links", graph)
        if status != 0:
            failures.append(f"links that keep to the map were refused: {out}")

        lines[0] = "kv38t_text\tsrc/text/Utf8.cpp\tkv38t_ui"
        with open(graph, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        status, out = run(check, root, "--links", graph)
        if status != 1 or "kv38t_text links kv38t_ui, whose src/ui" not in out:
            failures.append(f"a link that climbs was not found: {status} {out}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
