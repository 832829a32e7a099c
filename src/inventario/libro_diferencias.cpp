/*
 * Writes the differences report as one xlsx sheet through libxlsxwriter. The sheet has a frozen
 * heading row. Each document gets a folio, date and status row, a bold column-heading row, and one
 * row per line, with lines grouped by their maestro id. Every write is checked, and the first
 * failure throws ErrorLibro naming the action and the cell. Libro's destructor closes the file on
 * any exit path.
 */
#include "inventario/libro_diferencias.h"

#include <QDir>
#include <QMultiHash>

#include <xlsxwriter.h>

namespace inventario {
namespace {

// The workbook being written. Whatever happens the file is closed, so what
// was written before a failure stays readable on disk.
class Libro {
 public:
  // The C library takes a char path, so the path is converted to native separators and the local
  // 8-bit encoding. The three formats are made once and shared by every cell. The "@" text format
  // keeps a key such as 00123 from turning into the number 123.
  explicit Libro(const QString& ruta) : ruta_(QDir::toNativeSeparators(ruta).toLocal8Bit()) {
    lxw_ = workbook_new(ruta_.constData());
    if (!lxw_) throw ErrorLibro(QStringLiteral("No fue posible crear el libro %1").arg(ruta));
    hoja_ = workbook_add_worksheet(lxw_, nullptr);
    negrita_ = workbook_add_format(lxw_);
    format_set_bold(negrita_);
    texto_ = workbook_add_format(lxw_);
    format_set_num_format(texto_, "@");
    fecha_ = workbook_add_format(lxw_);
    format_set_num_format(fecha_, "dd/mm/yyyy");
  }
  // Closes only when cierra has not run. Any close error is ignored here, since this may run while
  // an exception unwinds.
  ~Libro() {
    if (lxw_) workbook_close(lxw_);
  }
  // lxw_ is cleared before closing, so the destructor cannot close the workbook a second time even
  // if revisa throws.
  void cierra() {
    lxw_workbook* w = lxw_;
    lxw_ = nullptr;
    revisa(workbook_close(w), QStringLiteral("guardar el libro"));
  }

  void ancho(int primera, int ultima, double ancho) {
    revisa(worksheet_set_column(hoja_, primera, ultima, ancho, nullptr), QStringLiteral("dar ancho a las columnas"));
  }
  void congela(int filas) { worksheet_freeze_panes(hoja_, filas, 0); }
  // Writes bold blank cells in columns 0 through hasta, so the whole heading row is bold and not
  // only the cells that get a title.
  void negritas(int fila, int hasta) {
    for (int c = 0; c <= hasta; ++c) revisa(worksheet_write_blank(hoja_, fila, c, negrita_), celda(fila, c));
  }
  void titulo(int fila, int col, const char* t) {
    revisa(worksheet_write_string(hoja_, fila, col, t, negrita_), celda(fila, col));
  }
  void cadena(int fila, int col, const QString& t, lxw_format* f = nullptr) {
    revisa(worksheet_write_string(hoja_, fila, col, t.toUtf8().constData(), f), celda(fila, col));
  }
  void clave(int fila, int col, const QString& t) { cadena(fila, col, t, texto_); }
  void numero(int fila, int col, double v) {
    revisa(worksheet_write_number(hoja_, fila, col, v, nullptr), celda(fila, col));
  }
  void dia(int fila, int col, const QDate& d) {
    // An invalid date leaves its cell empty.
    if (!d.isValid()) return;
    lxw_datetime f{d.year(), d.month(), d.day(), 0, 0, 0};
    revisa(worksheet_write_datetime(hoja_, fila, col, &f, fecha_), celda(fila, col));
  }

 private:
  // Builds the cell named in error messages. For example, fila 0 and col 2 give C1.
  static QString celda(int fila, int col) {
    return QStringLiteral("escribir la celda %1%2").arg(QChar(u'A' + col)).arg(fila + 1);
  }
  static void revisa(lxw_error e, const QString& que) {
    if (e != LXW_NO_ERROR)
      throw ErrorLibro(QStringLiteral("No fue posible %1: %2").arg(que, QString::fromUtf8(lxw_strerror(e))));
  }

  QByteArray ruta_;
  lxw_workbook* lxw_ = nullptr;
  lxw_worksheet* hoja_ = nullptr;
  lxw_format* negrita_ = nullptr;
  lxw_format* texto_ = nullptr;
  lxw_format* fecha_ = nullptr;
};

// Columns as the sheet has them.
enum { A, B, C, D, E, F, G, H, I, J };

}  // namespace

// The timestamp goes down to the second and has no colons, so each run gets its own file name.
QString RutaLibroDiferencias(const QString& carpeta, const QDateTime& momento) {
  return QStringLiteral("%1/Reporte Diferencias %2.xlsx")
      .arg(carpeta, momento.toString(QStringLiteral("yyyy-MM-dd HHmmss")));
}

void EscribeLibroDiferencias(const QString& ruta, const std::vector<DocumentoDiferencias>& documentos,
                             const std::vector<LineaDiferencia>& lineas) {
  QMultiHash<int, const LineaDiferencia*> porDocumento;
  // Inserted backwards so that values() gives them back in list order.
  for (auto it = lineas.rbegin(); it != lineas.rend(); ++it) porDocumento.insert(it->maestro, &*it);

  Libro libro(ruta);
  libro.ancho(A, A, 50);
  libro.ancho(B, B, 16);
  libro.ancho(C, C, 40);
  libro.ancho(D, J, 16);
  libro.negritas(0, F);
  libro.titulo(0, A, "Folio");
  libro.titulo(0, B, "Fecha");
  libro.titulo(0, C, "Estatus");
  // The heading row stays in view while the user scrolls the lines.
  libro.congela(1);
  int fila = 0;
  for (const DocumentoDiferencias& d : documentos) {
    ++fila;
    libro.cadena(fila, A, d.folio);
    libro.dia(fila, B, d.fecha);
    libro.cadena(fila, C, kEstatusNoAplicado);
    ++fila;
    libro.negritas(fila, J);
    libro.titulo(fila, A, "Clave");
    libro.titulo(fila, B, "Nombre");
    libro.titulo(fila, C, "Conteo  ");
    libro.titulo(fila, D, "Existencia");
    libro.titulo(fila, E, "Diferencia");
    libro.titulo(fila, F, "Entrada");
    libro.titulo(fila, G, "Salida");
    // values(d.id) returns only this document's lines. A document without lines gets just its two
    // heading rows, and lines whose maestro matches no document are never written.
    for (const LineaDiferencia* l : porDocumento.values(d.id)) {
      ++fila;
      libro.clave(fila, A, l->clave);
      libro.cadena(fila, B, l->nombre);
      libro.numero(fila, C, l->conteo);
      libro.numero(fila, D, l->existencia);
      libro.numero(fila, E, RedondeoPar(l->diferencia));
      libro.numero(fila, F, RedondeoPar(l->entrada));
      libro.numero(fila, G, l->salida);
    }
  }
  // Closing explicitly makes a failed save throw ErrorLibro instead of being lost in the
  // destructor.
  libro.cierra();
}

}  // namespace inventario
