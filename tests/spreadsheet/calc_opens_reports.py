#!/usr/bin/env python3
"""The files kv38t writes for spreadsheets, opened in LibreOffice Calc
(headless, formulas evaluated as Calc's CSV import offers): a commissioning
report made on three simulated devices at once, with texts from the plan
and a device that a spreadsheet would take for formulas, and the history's
index beside it. No cell may be a formula, every value must sit in its
column, and accents must survive; the index's CRC stays text, as written.

Usage: calc_opens_reports.py KV38T KV38T_SIM
Exit status 0 when every check holds; 77 (skipped) without LibreOffice."""

import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}
# Calc's CSV filter: ";" between fields, '"' around them, UTF-8, from line
# 1, ..., and the 13th token: evaluate formulas.
CSV_FILTER = "CSV:59,34,76,1,,1033,false,true,false,false,false,-1,true"

LABELS = [
    '=HYPERLINK("http://exemplo";"clique")',
    "Subestação Norte; \"bomba\"",
    "+55 11",
]
NOTES = ["=1+1", "@SUM(A1:A2)", "-nota"]
VERSION = "=2+3"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def plan_text():
    rows = ["label;segment;#obs;DeviceID;StationAddress"]
    for i, label in enumerate(LABELS):
        quoted = '"' + label.replace('"', '""') + '"'
        rows.append(f"{quoted};\tBloco {i};{NOTES[i]};{101 + i};{1 + i}")
    return "\r\n".join(rows) + "\r\n"


def wait_for(path):
    for _ in range(500):
        if os.path.islink(path):
            return
        time.sleep(0.01)
    raise SystemExit(f"no {path}")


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
    """Every row as a list of (text, formula, value type) by column,
    repeated cells spread out."""
    rows = []
    for row in ET.parse(fods).iter(f"{{{NS['table']}}}table-row"):
        cells = []
        for cell in row.findall("table:table-cell", NS):
            text = "\n".join(paragraph_text(p) for p in cell.findall("text:p", NS))
            formula = cell.get(f"{{{NS['table']}}}formula")
            kind = cell.get(f"{{{NS['office']}}}value-type")
            repeated = int(cell.get(f"{{{NS['table']}}}number-columns-repeated", "1"))
            cells.extend([(text, formula, kind)] * min(repeated, 64))
        rows.append(cells)
    return rows


def open_in_calc(csv_path, work):
    out = os.path.join(work, "calc")
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run(
        ["soffice", f"-env:UserInstallation={profile}", "--headless", f"--infilter={CSV_FILTER}",
         "--convert-to", "fods", "--outdir", out, csv_path],
        check=True, capture_output=True, timeout=180)
    return cells_of(os.path.join(out, os.path.splitext(os.path.basename(csv_path))[0] + ".fods"))


def check_table(name, csv_path, work):
    """Calc shows exactly the fields the file holds, each as text where the
    tool guarded it, none as a formula."""
    with open(csv_path, encoding="utf-8-sig", newline="") as f:
        expected = list(csv.reader(f, delimiter=";"))
    shown = open_in_calc(csv_path, work)
    check(len(shown) >= len(expected), f"{name}: Calc shows {len(shown)} rows, the file has {len(expected)}")
    for r, fields in enumerate(expected):
        row = shown[r] if r < len(shown) else []
        for c, field in enumerate(fields):
            text, formula, _ = row[c] if c < len(row) else ("", None, None)
            check(formula is None, f"{name}: row {r + 1}, column {c + 1} is the formula {formula}")
            if field.startswith("'"):
                check(text == field, f"{name}: row {r + 1}, column {c + 1} shows {text!r}, the file {field!r}")
        check(all(t == "" for t, _, _ in row[len(fields):]),
              f"{name}: row {r + 1} has values beyond its {len(fields)} fields: {row[len(fields):]}")
    return expected, shown


def check_crc(index, work):
    """crc32_gravado in Calc: the text "0x" and the CRC's 8 hex digits, as
    the index holds it. Beside the tool's own lines, two like them with the
    digits that alone would become numbers: 07083900 (7083900) and 00001e50
    (1E+50)."""
    with open(index, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    crc = rows[0].index("crc32_gravado")
    for digits in ("07083900", "00001e50"):
        rows.append(rows[1][:crc] + ["0x" + digits] + rows[1][crc + 1:])
    path = os.path.join(work, "historico-crc.csv")
    with open(path, "w", encoding="utf-8-sig", newline="") as f:
        csv.writer(f, delimiter=";", lineterminator="\r\n").writerows(rows)
    shown = open_in_calc(path, work)
    for r, fields in enumerate(rows[1:], start=1):
        check(re.fullmatch("0x[0-9a-f]{8}", fields[crc]) is not None,
              f"history: row {r + 1} holds the CRC {fields[crc]!r}")
        text, _, kind = shown[r][crc] if r < len(shown) and crc < len(shown[r]) else ("", None, None)
        check(kind == "string" and text == fields[crc],
              f"history: row {r + 1}: Calc shows the CRC {fields[crc]!r} as {kind} {text!r}")


def main():
    kv38t, simulator = sys.argv[1], sys.argv[2]
    if shutil.which("soffice") is None:
        print("LibreOffice Calc is not installed (scripts/install-deps installs it)")
        return 77
    work = tempfile.mkdtemp(prefix="kv38t-calc-")
    sims = []
    try:
        ports = []
        for i in range(3):
            port = os.path.join(work, f"tty{i}")
            sims.append(subprocess.Popen([simulator, "--link", port, "--version", VERSION],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            ports.append(port)
        for port in ports:
            wait_for(port)
        plan = os.path.join(work, "plano.csv")
        with open(plan, "w", encoding="utf-8", newline="") as f:
            f.write(plan_text())
        env = dict(os.environ, KV38T_HISTORY=os.path.join(work, "historico"))
        args = [kv38t]
        for port in ports:
            args += ["-p", port]
        run = subprocess.run(args + ["commission", plan], env=env, capture_output=True, text=True, timeout=120)
        check(run.returncode == 0, f"commission ended with {run.returncode}: {run.stderr}")

        report, shown = check_table("report", os.path.join(work, "plano-relatorio.csv"), work)
        header = report[0]
        rows = [dict(zip(header, fields)) for fields in report[1:] if fields[header.index("resultado")] == "ok"]
        check(len(rows) == 3, f"the report has {len(rows)} rows done, not 3")
        for row in rows:
            i = int(row["linha"]) - 2
            check(row["label"] in (LABELS[i], "'" + LABELS[i]), f"label {row['label']!r} for {LABELS[i]!r}")
            check(row["versao"] == "'" + VERSION, f"versao {row['versao']!r}")
            check(row["#obs"] == ("'" + NOTES[i] if NOTES[i][0] in "=+-@" else NOTES[i]), f"#obs {row['#obs']!r}")
            check(row["segment"] == f"'\tBloco {i}", f"segment {row['segment']!r}")
        label_column = header.index("label")
        check(any(r[label_column][0] == "Subestação Norte; \"bomba\"" for r in shown if len(r) > label_column),
              "the accented label did not come through Calc as it is")
        index = os.path.join(work, "historico", "historico.csv")
        check_table("history", index, work)
        check_crc(index, work)
    finally:
        for sim in sims:
            sim.terminate()
            sim.wait()
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
