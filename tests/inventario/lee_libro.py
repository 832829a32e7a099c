"""Reads a workbook back with openpyxl and prints what a test checks as JSON:
every written cell (value, bold, number format), the column widths and the
frozen-pane cell."""
import datetime
import json
import sys

import openpyxl

libro = openpyxl.load_workbook(sys.argv[1])
hoja = libro.worksheets[0]
celdas = {}
for fila in hoja.iter_rows():
    for c in fila:
        v = c.value
        if isinstance(v, (datetime.date, datetime.datetime)):
            v = v.strftime("%Y-%m-%d")
        if v is None and not c.font.b:
            continue
        celdas[c.coordinate] = {"v": v, "b": bool(c.font.b), "f": c.number_format}
anchos = {}
for d in hoja.column_dimensions.values():  # a run of equal columns is one entry
    for col in range(d.min, d.max + 1):
        if d.width:
            anchos[openpyxl.utils.get_column_letter(col)] = d.width
print(json.dumps({"hojas": len(libro.worksheets), "celdas": celdas, "anchos": anchos,
                  "congelado": hoja.freeze_panes}))
