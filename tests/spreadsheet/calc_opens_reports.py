#!/usr/bin/env python3
"""The files kv38t writes for spreadsheets, opened in LibreOffice Calc
(headless, formulas evaluated as Calc's CSV import offers): a commissioning
report made on three simulated devices at once, with texts from the plan
and a device that a spreadsheet would take for formulas, and the history's
index beside it. No cell may be a formula, every value must sit in its
column, accents must survive, the finished report shows one row per
device, and the index's CRC stays text, as written.

Usage: calc_opens_reports.py KV38T KV38T_SIM
Exit status 0 when every check holds; 77 (skipped) without LibreOffice."""

import csv
import os
import re
import shutil
import sys
import tempfile

# The shared module is read from the source tree, which gets no cache.
sys.dont_write_bytecode = True
import calc  # noqa: E402

LABELS = [
    '=HYPERLINK("http://exemplo";"clique")',
    "Subestação Norte; \"bomba\"",
    "+55 11",
]
NOTES = ["=1+1", "@SUM(A1:A2)", "-nota"]
VERSION = "=2+3"

check = calc.Checks()


def plan_text():
    rows = ["label;segment;#obs;DeviceID;StationAddress"]
    for i, label in enumerate(LABELS):
        quoted = '"' + label.replace('"', '""') + '"'
        rows.append(f"{quoted};\tBloco {i};{NOTES[i]};{101 + i};{1 + i}")
    return "\r\n".join(rows) + "\r\n"


def check_table(name, csv_path, work):
    """Calc shows exactly the fields the file holds, each as text where the
    tool guarded it, none as a formula."""
    with open(csv_path, encoding="utf-8-sig", newline="") as f:
        expected = list(csv.reader(f, delimiter=";"))
    shown = calc.open_in_calc(csv_path, work)
    check(len(shown) >= len(expected), f"{name}: Calc shows {len(shown)} rows, the file has {len(expected)}")
    for r, fields in enumerate(expected):
        row = shown[r] if r < len(shown) else []
        for c, field in enumerate(fields):
            text, formula, _ = row[c] if c < len(row) else calc.EMPTY
            check(formula is None, f"{name}: row {r + 1}, column {c + 1} is the formula {formula}")
            if field.startswith("'"):
                check(text == field, f"{name}: row {r + 1}, column {c + 1} shows {text!r}, the file {field!r}")
        check(all(cell.text == "" for cell in row[len(fields):]),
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
    shown = calc.open_in_calc(path, work)
    for r, fields in enumerate(rows[1:], start=1):
        check(re.fullmatch("0x[0-9a-f]{8}", fields[crc]) is not None,
              f"history: row {r + 1} holds the CRC {fields[crc]!r}")
        cell = shown[r][crc] if r < len(shown) and crc < len(shown[r]) else calc.EMPTY
        check(cell.kind == "string" and cell.text == fields[crc],
              f"history: row {r + 1}: Calc shows the CRC {fields[crc]!r} as {cell.kind} {cell.text!r}")


def main():
    kv38t, simulator = sys.argv[1], sys.argv[2]
    missing = calc.calc_missing()
    if missing:
        print(missing)
        return calc.SKIPPED
    work = tempfile.mkdtemp(prefix="kv38t-calc-")
    try:
        with calc.Devices(simulator, work, 3, ["--version", VERSION]) as devices:
            plan = os.path.join(work, "plano.csv")
            with open(plan, "w", encoding="utf-8", newline="") as f:
                f.write(plan_text())
            run = calc.commission(kv38t, devices.ports, plan, work)
        check(run.returncode == 0, f"commission ended with {run.returncode}: {run.stderr}")

        report, shown = check_table("report", os.path.join(work, "plano-relatorio.csv"), work)
        header = report[0]
        rows = [dict(zip(header, fields)) for fields in report[1:] if fields[header.index("resultado")] == "ok"]
        check(len(rows) == 3, f"the report has {len(rows)} rows done, not 3")
        check(len(calc.filled(shown)) == 4,
              f"Calc shows {len(calc.filled(shown))} rows of the finished report, not the header and 3 devices")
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
        shutil.rmtree(work, ignore_errors=True)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
