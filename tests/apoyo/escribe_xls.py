"""Writes an Excel 97-2003 workbook (.xls) for the reader's tests with xlwt.

    escribe_xls.py SALIDA ESPEC

ESPEC is JSON: {"fecha1904": false, "hojas": [{"nombre": "Hoja1", "celdas": [[renglon, columna, clase, valor], ...]}]}
with 0-based rows and columns. Classes: "n" number, "s" text, "b" boolean, "e" an error by its code (42, 0x2A, is #N/A), "fecha",
"fechahora" and "hora" (a serial number shown as a date, a date and time, a time), "vacia" (a styled cell without
a value), and "f" a formula: valor is its text, and an optional fifth item is the result Excel would have saved
(a number, a text or a boolean), and a sixth item true puts the record of a shared formula before a text result,
as Excel writes it for the first cell of a shared formula. xlwt saves no results of its own.
"""
import json
import struct
import sys

import xlwt
from xlwt import Cell

resultados = {}


def _formula_con_resultado(self):
    rpn = self.frmla.rpn()
    r, compartida = resultados.get((self.rowx, self.colx), (None, False))
    texto = b""
    if r is None:
        crudo = struct.pack("<Q", 0xFFFF000000000003)  # an empty text: no result
    elif isinstance(r, bool):
        crudo = struct.pack("<BBBBHH", 1, 0, int(r), 0, 0, 0xFFFF)
    elif isinstance(r, str):
        crudo = struct.pack("<BBBBHH", 0, 0, 0, 0, 0, 0xFFFF)
        datos = struct.pack("<HB", len(r), 1) + r.encode("utf-16-le")
        texto = struct.pack("<HH", 0x0207, len(datos)) + datos
        if compartida:
            texto = struct.pack("<HH", 0x04BC, 10) + bytes(10) + texto
    else:
        crudo = struct.pack("<d", float(r))
    datos = struct.pack("<3H", self.rowx, self.colx, self.xf_idx) + crudo + struct.pack("<HL", 0, 0) + rpn
    return struct.pack("<HH", 0x0006, len(datos)) + datos + texto


Cell.FormulaCell.get_biff_data = _formula_con_resultado

FORMATOS = {"fecha": "dd/mm/yyyy", "fechahora": "dd/mm/yyyy hh:mm:ss", "hora": "hh:mm:ss"}


def main():
    salida, espec = sys.argv[1], json.loads(sys.argv[2])
    libro = xlwt.Workbook(encoding="utf-8")
    libro.dates_1904 = bool(espec.get("fecha1904", False))
    for h in espec["hojas"]:
        hoja = libro.add_sheet(h.get("nombre", "Hoja"))
        for celda in h.get("celdas", []):
            r, c, clase, valor = celda[:4]
            if clase in ("n", "s"):
                hoja.write(r, c, valor)
            elif clase == "b":
                hoja.write(r, c, bool(valor))
            elif clase == "e":
                hoja.row(r).set_cell_error(c, valor)
            elif clase in FORMATOS:
                hoja.write(r, c, float(valor), xlwt.easyxf(num_format_str=FORMATOS[clase]))
            elif clase == "vacia":
                hoja.write(r, c, None, xlwt.easyxf("font: bold on"))
            elif clase == "f":
                if len(celda) > 4:
                    resultados[(r, c)] = (celda[4], len(celda) > 5 and celda[5])
                hoja.write(r, c, xlwt.Formula(valor))
            else:
                raise SystemExit("clase desconocida: " + clase)
    libro.save(salida)


main()
