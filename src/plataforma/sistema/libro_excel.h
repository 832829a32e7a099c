#pragma once
// The workbook reader behind every Excel import: the first worksheet of an
// .xlsx workbook or of an Excel 97-2003 workbook (.xls), read row by row
// without Excel.
//
// The kind of file is told by its first bytes, never by its name. The
// reader never evaluates anything: a formula gives the value Excel cached
// when it last saved the workbook, or nothing when there is none.
//
// A workbook is outside input: every part is inflated here with its bytes
// counted as they come out (a part may not pass `parteMaxima`, nor inflate
// more than `razonMaxima` times what it was read from), the sheet is parsed
// as a stream in batches of rows and only the asked columns are kept, and a
// document type declaration in any part is refused. An .xls is held whole
// in memory while it is read, so a workbook declaring more than `celdasXls`
// cells is refused before any of them is loaded. Every refusal is an
// ErrorLibro with a Spanish text for the user.

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace sistema {

class ErrorLibro : public std::runtime_error {
 public:
  explicit ErrorLibro(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

inline constexpr int kMaxRenglonesExcel = 1048576;
inline constexpr int kMaxColumnasExcel = 16384;  // XFD

enum class TipoCelda { Vacia, Numero, Texto, Booleano, Error };

struct CeldaLibro {
  TipoCelda tipo = TipoCelda::Vacia;
  double numero = 0;  // Numero; 1 or 0 for Booleano
  QString texto;      // Texto, and the code of an Error ("#N/A")

  // A number, or a text that reads wholly as one with "." as the decimal
  // point (blanks around it allowed); nothing otherwise.
  std::optional<double> comoNumero() const;
  // The text as the cell shows it plainly: a whole number as its digits
  // (7501234567890, never 7.50123456789E+12), other numbers with ".",
  // booleans as "VERDADERO"/"FALSO", errors as their code.
  QString comoTexto() const;
};

struct LimitesLibro {
  qint64 parteMaxima = 256LL * 1024 * 1024;  // inflated bytes of one part
  double razonMaxima = 100;                   // inflated / compressed, past the grace
  qint64 gracia = 1024 * 1024;                // inflated bytes before the ratio counts
  int renglonesPorLote = 256;                 // rows parsed ahead of the caller
  // Cells an .xls may declare in all its sheets: a full sheet of 65,536 rows
  // by 60 columns fits.
  qint64 celdasXls = 4'000'000;
};

// One row of the sheet: its number (1-based) and the asked columns' cells
// in the order they were asked.
struct RenglonLibro {
  int numero = 0;
  std::vector<CeldaLibro> celdas;
};

class LectorLibro {
 public:
  // Opens `ruta` and its first worksheet, keeping the cells of `columnas`
  // (1-based column numbers) of the rows from `primerRenglon` on. Throws
  // ErrorLibro when the file cannot be read as a workbook.
  LectorLibro(const QString& ruta, std::vector<int> columnas, int primerRenglon = 1, LimitesLibro limites = {});
  ~LectorLibro();
  LectorLibro(const LectorLibro&) = delete;
  LectorLibro& operator=(const LectorLibro&) = delete;

  // The next row, every row number from the first asked one to the sheet's
  // last used row (the highest row with a value or a formula) in turn, rows
  // with nothing in them coming as empty cells; nothing after the last used
  // row. Throws ErrorLibro on a fault met in the sheet (the rows before it
  // have been handed out).
  const RenglonLibro* siguiente();

  // Frees the file and the parser; siguiente() then gives nothing.
  void cierra();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace sistema
