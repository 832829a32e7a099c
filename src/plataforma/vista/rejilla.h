#pragma once
// The grid of the program's list windows (the lines of a document being
// typed use RejillaLineas, rejilla_lineas.h, instead): a read-only table view over a
// MemTable (through a MemTableModel it owns) whose current row follows the
// table's current record and back, drawn by a delegate that paints the
// search words over the cells of the searched columns.
//
//   vista::Rejilla rejilla;
//   rejilla.setTabla(&mArt, {{"CLAVE_ARTICULO", "Clave"}, {"NOMBRE", "Nombre"}});
//   rejilla.setAnchos({130, 400});
//   rejilla.setColumnasResaltadas({1});
//   rejilla.setPalabras({"MARTILLO"});  // repaints
//
// A window that shows a cell other than as stored (a key chosen among
// several, text in capitals) gives a text function; the words are painted
// over that text, compared as it is.

#include "plataforma/datos/memtable_model.h"

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <vector>

namespace vista {

// Background of a highlighted word (light yellow); its text takes the
// palette's window-text colour.
inline const QColor kColorResaltado{246, 253, 153};

// Rows of the program's grids are 19 pixels high: paging moves by the
// grid's height divided by this.
inline constexpr int kAltoFila = 19;

struct Tramo {
  int inicio = 0;
  int largo = 0;
  bool operator==(const Tramo&) const = default;
};

// Where each word is painted in `texto` (compared as given): over the first
// occurrence whose start is not yet painted in this text, trying up to ten
// further occurrences; a word that finds none is not painted. Empty words
// are skipped.
std::vector<Tramo> TramosResaltados(const QString& texto, const QStringList& palabras);

// Paints `tramos` of `texto` (drawn from the left of `r`) again, each on the
// highlight colour in `pluma`.
void PintaTramos(QPainter* p, const QRect& r, const QFontMetrics& fm, const QString& texto,
                 const std::vector<Tramo>& tramos, const QColor& pluma);

class Rejilla;

class DelegadoResaltado : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit DelegadoResaltado(Rejilla* rejilla);
  void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

 private:
  Rejilla* rejilla_;
};

class Rejilla : public QTableView {
  Q_OBJECT

 public:
  using TextoCelda = std::function<QString(const QModelIndex& indice, const QString& mostrado)>;

  explicit Rejilla(QWidget* parent = nullptr);

  // Shows `tabla` with `columnas` (every field when empty). The grid keeps
  // showing it after the table's loads and resets.
  void setTabla(datos::MemTable* tabla, const QList<datos::ColumnaModelo>& columnas = {});
  datos::MemTable* tabla() const { return modelo_->table(); }
  datos::MemTableModel* modelo() const { return modelo_; }
  void setColumnas(const QList<datos::ColumnaModelo>& columnas);
  void setAnchos(const QList<int>& anchos);  // pixels, by column

  // The search words and the columns they are painted in.
  void setPalabras(const QStringList& palabras);
  const QStringList& palabras() const { return palabras_; }
  void setColumnasResaltadas(const QSet<int>& columnas);
  bool resaltada(int columna) const { return resaltadas_.contains(columna); }
  // Words in capitals found in cells shown as stored: the words are sought
  // in the cell's text upper-cased and painted over the text as shown.
  void setResaltaSinMayusculas(bool si);
  // Where the words are painted in a cell: nothing outside the highlighted columns.
  std::vector<Tramo> tramosCelda(const QModelIndex& indice) const;

  // The text a cell shows; without a function, the model's display text.
  void setTextoCelda(TextoCelda f);
  QString textoCelda(const QModelIndex& indice) const;

  // The visual rectangle of the text of `tramo` in the cell (for tests and tooltips).
  QRect rectTramo(const QModelIndex& indice, const Tramo& tramo) const;

  // Rows that fit in the grid's height at kAltoFila pixels each (at least
  // 1), or the fixed number a list pages by when one is set (0: none).
  int filasPorPagina() const;
  void setFilasPorPagina(int filas) { filasPagina_ = filas; }
  // The moves a list's search box makes over the grid's table: Page Up and
  // Page Down by filasPorPagina() rows, Home and End to the first and last
  // row, Up and Down by one. True when `key` is one of them.
  bool mueveConTecla(int key);

  // The tooltip of a column's header: its whole caption when the column is
  // too narrow to show it, empty otherwise.
  QString ayudaEncabezado(int columna) const;
  // The width a column needs to show its header's caption whole.
  int anchoTitulo(int columna) const;

 signals:
  // Enter on the grid or a double click on a row.
  void activada();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;

 private:
  friend class DelegadoResaltado;
  void sigueTabla(int pos);
  QRect rectTexto(const QStyleOptionViewItem& opcion) const;

  datos::MemTableModel* modelo_;
  QPointer<datos::MemTable> conectada_;
  QStringList palabras_;
  QSet<int> resaltadas_;
  TextoCelda texto_;
  bool siguiendo_ = false;
  bool sinMayusculas_ = false;
  int filasPagina_ = 0;
};

}  // namespace vista
