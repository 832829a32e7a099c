#pragma once
// Workbooks made by the tests: packages written part by part (so that a
// test can put any odd thing inside), the plain workbook around one sheet,
// a deflate bomb of empty rows that never exists uncompressed anywhere, and
// Excel 97-2003 workbooks written by python3-xlwt.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace apoyo {

struct ParteLibro {
  ParteLibro() = default;
  ParteLibro(QString n, QByteArray d, bool c = true) : nombre(std::move(n)), datos(std::move(d)), comprimida(c) {}
  QString nombre;
  QByteArray datos;          // uncompressed content
  bool comprimida = true;    // deflate, else stored
  // Already deflated content of `tamano` bytes with `crc` (datos unused).
  QByteArray crudo;
  quint64 tamano = 0;
  quint32 crc = 0;
};

// Writes a zip package with `partes` in order.
void EscribeZip(const QString& ruta, const std::vector<ParteLibro>& partes);

// The parts of a workbook whose first worksheet is `hoja` (the XML of the
// whole sheet part) with `textos` as its shared strings when not empty.
std::vector<ParteLibro> PaqueteLibro(const QByteArray& hoja, const QByteArray& textos = {});

// A worksheet part holding `datos` inside <sheetData>.
QByteArray HojaXml(const QByteArray& datos);

// A sheet part of `bytes` bytes made of "<row/>" over and over, deflated
// without ever being held whole.
ParteLibro HojaBomba(const QString& nombre, quint64 bytes);

// Writes the Excel 97-2003 workbook (.xls) `espec` describes (JSON, see
// escribe_xls.py) with python3-xlwt; empty when done, else what failed.
QString EscribeXls(const QString& ruta, const QByteArray& espec);

// Peak resident memory of this process so far, in KiB.
long MemoriaMaximaKiB();

}  // namespace apoyo
