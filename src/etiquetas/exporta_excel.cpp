/*
 * Writes a MemTable into an .xlsx file through libxlsxwriter. Row 0 holds a title merged across
 * all columns, row 1 the field titles, and each later row one record, with each cell written
 * according to its field's type. Every library call goes through exige, so the first error becomes
 * std::runtime_error. The workbook is closed both when an error is thrown and when the export
 * finishes normally.
 */
#include "etiquetas/exporta_excel.h"

#include "comun/fecha_util.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/valores/dinero.h"

#include <xlsxwriter.h>

#include <stdexcept>

namespace etiquetas {
namespace {

void exige(lxw_error e) {
  if (e != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(e));
}

}  // namespace

void ExportaExcel(const datos::MemTable& lista, const QString& ruta, const QDate& hoy) {
  lxw_workbook* libro = workbook_new(ruta.toUtf8().constData());
  if (!libro) throw std::runtime_error("No fue posible crear el libro");
  try {
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Cenefa");
    lxw_format* tahoma = workbook_add_format(libro);
    format_set_font_name(tahoma, "Tahoma");
    lxw_format* encabezado = workbook_add_format(libro);
    format_set_font_name(encabezado, "Tahoma");
    format_set_bold(encabezado);
    format_set_align(encabezado, LXW_ALIGN_CENTER);
    const int columnas = lista.fieldCount();
    const QByteArray titulo = (QStringLiteral("Cenefa - ") + comun::FechaTexto(hoy)).toUtf8();
    // A one-column list writes the title into A1 alone instead of merging a range.
    if (columnas > 1)
      exige(worksheet_merge_range(hoja, 0, 0, 0, static_cast<lxw_col_t>(columnas - 1), titulo.constData(), encabezado));
    else
      exige(worksheet_write_string(hoja, 0, 0, titulo.constData(), encabezado));
    for (int c = 0; c < columnas; ++c)
      exige(worksheet_write_string(hoja, 1, static_cast<lxw_col_t>(c), lista.field(c).titulo().toUtf8().constData(), encabezado));
    for (int r = 0; r < lista.recordCount(); ++r) {
      // Row 0 is the title and row 1 the field titles, so record 0 lands on sheet row index 2 (the
      // third row).
      const auto fila = static_cast<lxw_row_t>(r + 2);
      for (int c = 0; c < columnas; ++c) {
        const QVariant v = lista.valueAt(r, c);
        const auto col = static_cast<lxw_col_t>(c);
        // Null or invalid values leave their cell empty instead of writing a zero or empty text.
        if (!v.isValid() || v.isNull()) continue;
        switch (lista.field(c).tipo) {
          case datos::TipoCampo::Currency:
            // Currency is held as integer ten-thousandths, so a stored 125000 is written as the
            // number 12.5.
            exige(worksheet_write_number(hoja, fila, col, valores::Dinero::deDiezmilesimos(v.toLongLong()).aDouble(), tahoma));
            break;
          case datos::TipoCampo::Integer:
          case datos::TipoCampo::Int64:
          case datos::TipoCampo::Float:
            exige(worksheet_write_number(hoja, fila, col, v.toDouble(), tahoma));
            break;
          case datos::TipoCampo::Boolean:
            exige(worksheet_write_boolean(hoja, fila, col, v.toBool(), tahoma));
            break;
          case datos::TipoCampo::Date:
            // Dates are written as dd/MM/yyyy text, not as Excel date numbers.
            exige(worksheet_write_string(hoja, fila, col, v.toDate().toString(QStringLiteral("dd/MM/yyyy")).toUtf8().constData(), tahoma));
            break;
          default:
            exige(worksheet_write_string(hoja, fila, col, v.toString().toUtf8().constData(), tahoma));
        }
      }
    }
  } catch (...) {
    // The result of this close is ignored so that the original exception is the one rethrown.
    workbook_close(libro);
    throw;
  }
  // The file is written at close, so a disk error surfaces here and is thrown like any other.
  exige(workbook_close(libro));
}

}  // namespace etiquetas
