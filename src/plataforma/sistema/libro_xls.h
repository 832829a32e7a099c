#pragma once
// The first worksheet of an Excel 97-2003 workbook (.xls), read through the
// FreeXL library with the same cell readings as an .xlsx gives.
//
// FreeXL holds a sheet as a whole grid of the size the sheet declares, and
// allocates it already when the file is opened for its information only;
// so before FreeXL sees the file, its workbook stream is walked here record
// by record: the cells every declared size would make FreeXL allocate are
// added up and a workbook past `LimitesLibro::celdasXls` is refused, as is a
// protected one. The same walk picks the first worksheet (not a chart) and
// keeps what FreeXL does not give: formulas' saved results, and booleans and
// error values, which FreeXL would hand out as the numbers 1 and 0.

#include "plataforma/sistema/libro_excel.h"

#include <QString>

#include <vector>

namespace sistema {

class LibroXls {
 public:
  LibroXls(const QString& ruta, const LimitesLibro& limites);
  ~LibroXls();
  LibroXls(const LibroXls&) = delete;
  LibroXls& operator=(const LibroXls&) = delete;

  // The sheet's last used row (1-based; 0 when nothing is used).
  int ultimoRenglon() const { return ultimo_; }
  // The cell at a 1-based row and column; empty outside the sheet.
  CeldaLibro celda(int renglon, int columna) const;

  // A cell FreeXL does not read right, as found in the sheet's records.
  struct Especial {
    quint32 renglon = 0;  // 0-based, as in the file
    quint16 columna = 0;
    CeldaLibro celda;
  };

 private:
  const void* libro_ = nullptr;  // FreeXL's handle
  quint32 renglones_ = 0;
  quint16 columnas_ = 0;
  bool fecha1904_ = false;
  std::vector<Especial> especiales_;  // ordered by row, then column
  int ultimo_ = 0;
};

}  // namespace sistema
