"""What the spreadsheet tests share: LibreOffice Calc run headless on a
file, what it shows read back from its flat ODF export, and kv38t
commission run on simulated devices, each on a port of its own."""

import collections
import os
import shutil
import subprocess
import time
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}
# A cell as Calc shows it: its text, its formula (None for none) and the
# type of its value ("string", "float", ...; None for an empty cell).
Cell = collections.namedtuple("Cell", "text formula kind")
EMPTY = Cell("", None, None)
# Calc's CSV filter: ";" between fields, '"' around them, UTF-8, from line
# 1, ..., and the 13th token: evaluate formulas.
CSV_FILTER = "CSV:59,34,76,1,,1033,false,true,false,false,false,-1,true"
# The exit status that tells ctest a test was skipped.
SKIPPED = 77


class Checks:
    """The checks of a test: each one that fails is told at the end."""

    def __init__(self):
        self.failures = []

    def __call__(self, condition, what):
        if not condition:
            self.failures.append(what)

    def status(self):
        """Tells the failures; the test's exit status."""
        for failure in self.failures:
            print(failure)
        return 1 if self.failures else 0


def calc_missing():
    """Why the tests cannot run here, or None."""
    if shutil.which("soffice") is None:
        return "LibreOffice Calc is not installed (scripts/install-deps installs it)"
    return None


def paragraph_text(element):
    """A text:p as text: ODF keeps tabs, runs of blanks and line breaks as
    elements of their own."""
    text = element.text or ""
    for child in element:
        tag = child.tag.split("}")[1]
        if tag == "tab":
            text += "\t"
        elif tag == "s":
            text += " " * int(child.get(f"{{{NS['text']}}}c", "1"))
        elif tag == "line-break":
            text += "\n"
        else:
            text += paragraph_text(child)
        text += child.tail or ""
    return text


def cells_of(fods):
    """Every row as a list of Cells by column, repeated cells spread out."""
    rows = []
    for row in ET.parse(fods).iter(f"{{{NS['table']}}}table-row"):
        cells = []
        for cell in row.findall("table:table-cell", NS):
            text = "\n".join(paragraph_text(p) for p in cell.findall("text:p", NS))
            formula = cell.get(f"{{{NS['table']}}}formula")
            kind = cell.get(f"{{{NS['office']}}}value-type")
            repeated = int(cell.get(f"{{{NS['table']}}}number-columns-repeated", "1"))
            cells.extend([Cell(text, formula, kind)] * min(repeated, 64))
        rows.append(cells)
    return rows


def convert(path, work, infilter, target):
    """Calc opens the file through the import filter and saves it as the
    target ("fods", or "txt:FILTER:OPTIONS") in a folder of its own; the
    path of what it saved."""
    out = os.path.join(work, "calc")
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run(
        ["soffice", f"-env:UserInstallation={profile}", "--headless", f"--infilter={infilter}",
         "--convert-to", target, "--outdir", out, path],
        check=True, capture_output=True, timeout=180)
    extension = target.split(":")[0]
    return os.path.join(out, os.path.splitext(os.path.basename(path))[0] + "." + extension)


def open_in_calc(csv_path, work):
    """What Calc shows of a CSV file of the tool's, cell by cell."""
    return cells_of(convert(csv_path, work, CSV_FILTER, "fods"))


def filled(rows):
    """The rows that show anything."""
    return [row for row in rows if any(cell.text for cell in row)]


def wait_for(path):
    for _ in range(500):
        if os.path.islink(path):
            return
        time.sleep(0.01)
    raise SystemExit(f"no {path}")


class Devices:
    """Simulated devices, each on a port of its own in the folder, serving
    while the object is used in a with statement."""

    def __init__(self, simulator, work, count, options=()):
        self.ports = [os.path.join(work, f"tty{i}") for i in range(count)]
        self.processes = [
            subprocess.Popen([simulator, "--link", port, *options], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
            for port in self.ports]

    def __enter__(self):
        for port in self.ports:
            wait_for(port)
        return self

    def __exit__(self, *_):
        for process in self.processes:
            process.terminate()
            process.wait()


def commission(kv38t, ports, plan, work):
    """kv38t commission of the plan on every port, its history in the
    folder."""
    env = dict(os.environ, KV38T_HISTORY=os.path.join(work, "historico"))
    args = [kv38t]
    for port in ports:
        args += ["-p", port]
    return subprocess.run(args + ["commission", plan], env=env, capture_output=True, text=True, timeout=120)
