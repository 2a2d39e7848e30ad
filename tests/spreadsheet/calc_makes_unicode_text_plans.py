#!/usr/bin/env python3
"""A plan saved by LibreOffice Calc as "Unicode text" (UTF-16 with a byte
order mark, tabs between the cells), with an accented label holding ';'
and '"', a label holding ',', and a note holding a line break: kv38t
commission works it through on three simulated devices, and its report,
separated by ';', opens in Calc with one row per device and every text as
the plan had it.

Usage: calc_makes_unicode_text_plans.py KV38T KV38T_SIM
Exit status 0 when every check holds; 77 (skipped) without LibreOffice."""

import csv
import os
import shutil
import sys
import tempfile

# The shared module is read from the source tree, which gets no cache.
sys.dont_write_bytecode = True
import calc  # noqa: E402

# Calc's text filter: tabs between fields, '"' around them, Unicode
# (UTF-16), from line 1.
UNICODE_TEXT = "txt:Text - txt - csv (StarCalc):9,34,65535,1"
LABELS = ["Subestação Norte; \"bomba\"", "Quadro 2, térreo", "Quadro 3"]
NOTES = ["perto da\nescada", "", "caixa azul"]

check = calc.Checks()


def source_text():
    """The table as Calc takes it in, to save it again as Unicode text."""
    quoted = lambda text: '"' + text.replace('"', '""') + '"'
    rows = ["label;#obs;DeviceID;StationAddress"]
    for i, label in enumerate(LABELS):
        rows.append(f"{quoted(label)};{quoted(NOTES[i])};{101 + i};{1 + i}")
    return "\r\n".join(rows) + "\r\n"


def main():
    kv38t, simulator = sys.argv[1], sys.argv[2]
    missing = calc.calc_missing()
    if missing:
        print(missing)
        return calc.SKIPPED
    work = tempfile.mkdtemp(prefix="kv38t-calc-")
    try:
        source = os.path.join(work, "plano.csv")
        with open(source, "w", encoding="utf-8", newline="") as f:
            f.write(source_text())
        plan = calc.convert(source, work, calc.CSV_FILTER, UNICODE_TEXT)
        with open(plan, "rb") as f:
            saved = f.read()
        # What the test is about: Calc saved UTF-16 with its mark, and tabs.
        check(saved.startswith(b"\xff\xfe"), f"Calc saved no UTF-16 byte order mark: {saved[:16]!r}")
        check("\t" in saved[2:].decode("utf-16-le", "replace"), "Calc saved no tabs")

        with calc.Devices(simulator, work, 3) as devices:
            run = calc.commission(kv38t, devices.ports, plan, work)
        check(run.returncode == 0, f"commission ended with {run.returncode}: {run.stderr}")

        report_path = os.path.join(work, "calc", "plano-relatorio.csv")
        with open(report_path, encoding="utf-8-sig", newline="") as f:
            report = list(csv.reader(f, delimiter=";"))
        check(report and report[0][:3] == ["quando", "linha", "label"],
              f"the report is not separated by ';': {report[:1]}")
        shown = calc.filled(calc.open_in_calc(report_path, work))
        check(len(shown) == 4, f"Calc shows {len(shown)} rows of the finished report, not the header and 3 devices")
        header = [cell.text for cell in shown[0]]
        for row in shown[1:]:
            cells = dict(zip(header, (cell.text for cell in row)))
            i = int(cells.get("linha", "0")) - 2
            if not 0 <= i < len(LABELS):
                check(False, f"a row of no device of the plan: {cells}")
                continue
            check(cells["resultado"] == "ok", f"row {i + 2}: {cells['resultado']!r}")
            check(cells["label"] == LABELS[i], f"row {i + 2}: label {cells['label']!r}, the plan's {LABELS[i]!r}")
            check(cells["#obs"] == NOTES[i], f"row {i + 2}: note {cells['#obs']!r}, the plan's {NOTES[i]!r}")
            check(cells["DeviceID_depois"] == str(101 + i), f"row {i + 2}: DeviceID {cells['DeviceID_depois']!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
