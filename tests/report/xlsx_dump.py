#!/usr/bin/env python3
"""Prints a workbook as JSON, as a spreadsheet reads it, for the export's tests.

    xlsx_dump.py WORKBOOK

{"title": ..., "sheets": [{"name": ..., "freeze": "C2", "rows": [[cell, ...], ...]}]}
where a row ends at its last cell that is not empty and a cell is null when
empty, else {"type": "string" | "number" | "datetime" | "bool" | "formula" |
..., "value": ..., "format": its number format}. A date-time is
"yyyy-mm-ddThh:mm:ss.mmm", rounded to the millisecond. A text is given as a
spreadsheet shows it: "_xHHHH_" is the character of that code.
"""

import datetime
import json
import re
import sys

import openpyxl

ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def cell_json(cell):
    value = cell.value
    if value is None:
        return None
    if isinstance(value, datetime.datetime):
        ms = round(value.microsecond / 1000)
        value = value.replace(microsecond=0) + datetime.timedelta(milliseconds=ms)
        return {"type": "datetime", "value": value.isoformat(timespec="milliseconds"),
                "format": cell.number_format}
    if cell.data_type == "f":
        return {"type": "formula", "value": str(value)}
    if isinstance(value, bool):
        return {"type": "bool", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value, "format": cell.number_format}
    if isinstance(value, str):
        text = ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value)
        return {"type": "string", "value": text}
    return {"type": type(value).__name__, "value": str(value)}


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    out = {"title": book.properties.title, "sheets": []}
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows():
            cells = [cell_json(c) for c in row]
            while cells and cells[-1] is None:
                cells.pop()
            rows.append(cells)
        out["sheets"].append({"name": sheet.title, "freeze": sheet.freeze_panes, "rows": rows})
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
