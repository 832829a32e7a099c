#pragma once
// The in-memory dataset behind every grid and lookup list: typed fields, rows
// of values, a current record, editing, locate, a record filter and an order.
//
// Positions. Navigation, recNo() and the *At() readers work on the view: the
// rows that pass the filter, in the current order (insertion order until
// sortBy() is called). Positions are 0-based; recNo() is -1 when the view is
// empty.
//
// Editing. A record is changed through a buffer, as grids expect:
//   t.append();                 // or insert(), or edit() for the current record
//   t.setValue("Clave", "A1");  // outside an edit, setValue() starts edit() itself
//   t.post();                   // stores the buffer; cancel() drops it
// While a buffer is open value() reads it. Moving to another record posts the
// open buffer first; emptyTable(), clear() and loadFrom() drop it. A posted
// row takes its place in the current order and is left out of the view when
// it fails the filter.
//
// Values. Null is an invalid QVariant. Every value is converted to its field's
// type when it is set: Integer int, Int64 qlonglong, Float double, String and
// Memo QString (a String of size n keeps its first n characters), Boolean
// bool, Date QDate, DateTime QDateTime. Currency holds the amount as qlonglong
// ten-thousandths (a valores::Dinero's): an integer given is taken as
// ten-thousandths already; a Dinero, an fb::Numerico, a double or a text
// ("$1,234.5") as the amount, rounded half away from zero; an amount beyond
// Dinero's range does not convert. asDinero() reads it back. A value that
// does not convert (a text that is not a number, say) throws datos::Error;
// an empty text sets a non-text field to null.

#include "plataforma/valores/dinero.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fb {
class Query;
}

namespace datos {

class Error : public std::runtime_error {
 public:
  explicit Error(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

enum class TipoCampo { Integer, Int64, Float, Currency, String, Boolean, Date, DateTime, Memo };

struct DefCampo {
  QString nombre;
  TipoCampo tipo = TipoCampo::String;
  int tamano = 0;    // characters of a String; 0 means no limit
  QString etiqueta;  // display label; the name when empty
  QString titulo() const { return etiqueta.isEmpty() ? nombre : etiqueta; }
};

using Fila = std::vector<QVariant>;

class MemTable;

// One stored row as the record filter sees it.
class Registro {
 public:
  // `fila`: the row's place among the table's stored rows; -1 for a row
  // that is not one of them.
  Registro(const MemTable& t, const Fila& f, int fila = -1) : t_(t), f_(f), fila_(fila) {}
  const QVariant& value(int campo) const { return f_.at(static_cast<std::size_t>(campo)); }
  const QVariant& value(const QString& campo) const;
  QString asString(const QString& campo) const { return value(campo).toString(); }
  // The value of `campo` as text in capitals (QString::toUpper); empty for
  // null. Valid while this Registro lives. The table keeps the texts of its
  // filter fields (MemTable::setFilterFields) in capitals, so that a pass
  // over the rows does not upper-case a text per row.
  QStringView mayusculas(int campo) const;

 private:
  const MemTable& t_;
  const Fila& f_;
  int fila_;
  mutable QString copia_;
};

using Filtro = std::function<bool(const Registro&)>;

struct ClaveOrden {
  QString campo;
  bool descendente = false;
  bool sinMayusculas = false;  // text compared case-insensitively
};

struct OpcionesLocate {
  bool sinMayusculas = false;  // case-insensitive text comparison
  bool parcial = false;        // text fields match when they start with the value
};

class MemTable : public QObject {
  Q_OBJECT

 public:
  explicit MemTable(QObject* parent = nullptr);
  ~MemTable() override;

  // --- field definitions (names are case-insensitive and unique) ---
  int addField(const QString& nombre, TipoCampo tipo, int tamano = 0, const QString& etiqueta = {});
  void clearFields();  // drops rows, definitions, order, indexes and the filter function
  int fieldCount() const { return static_cast<int>(campos_.size()); }
  const DefCampo& field(int i) const { return campos_.at(static_cast<std::size_t>(i)); }
  int fieldIndex(const QString& nombre) const;  // -1 when missing
  int requireField(const QString& nombre) const;  // throws Error when missing
  QStringList fieldNames() const;
  // `v` converted to field `campo`'s type (throws Error when it does not convert).
  QVariant coerce(int campo, const QVariant& v) const;

  // --- rows ---
  int recordCount() const { return static_cast<int>(vista_.size()); }  // rows in the view
  int totalCount() const { return static_cast<int>(filas_.size()); }   // every stored row
  bool isEmpty() const { return vista_.empty(); }
  void emptyTable();  // every row goes; fields stay
  void clear() { emptyTable(); }
  // Appends a whole row at once (values in field order; missing ones are null).
  void appendRecord(const QVariantList& valores);
  // Appends many whole rows at once, each as appendRecord() would take it
  // (values in field order, missing ones null, extra ones dropped; converted
  // as setValue() converts them; in its sorted place; hidden when it fails
  // the filter; the last row shown becomes current), with one reset instead
  // of a signal per row. For loads: the values are moved, not copied. A value
  // that does not convert throws Error once the rows before its row are in.
  void appendRecords(std::vector<Fila> filas);
  // Replaces the rows with the query's: executes it when it has no open cursor,
  // reads every row and closes it. A table without fields first takes one
  // field per column (named as the column, typed from its values); otherwise
  // columns fill the fields of the same name and the rest stay null.
  void loadFrom(fb::Query& q);

  // --- current record ---
  void first();
  void last();
  void next();
  void prior();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  int recNo() const { return actual_; }
  void goTo(int pos);  // clamps into the view

  // --- reading (current record, or the buffer while editing) ---
  QVariant value(const QString& campo) const { return value(requireField(campo)); }
  QVariant value(int campo) const;
  bool isNull(const QString& campo) const { return !value(campo).isValid(); }
  QString asString(const QString& campo) const { return value(campo).toString(); }
  int asInteger(const QString& campo) const { return value(campo).toInt(); }
  qint64 asInt64(const QString& campo) const { return value(campo).toLongLong(); }
  double asFloat(const QString& campo) const;   // Currency as the amount
  valores::Dinero asDinero(const QString& campo) const;  // 0 when null; other numbers as pesos
  bool asBoolean(const QString& campo) const { return value(campo).toBool(); }
  QVariant valueAt(int pos, int campo) const;   // a view row, ignoring any buffer

  // --- editing ---
  enum class Estado { Consulta, Edicion, Insercion };
  Estado state() const { return estado_; }
  void append();  // new record after every other (or in its sorted place)
  void insert();  // new record before the current one (or in its sorted place)
  void edit();    // the current record; throws Error on an empty view
  void setValue(const QString& campo, const QVariant& v) { setValue(requireField(campo), v); }
  void setValue(int campo, const QVariant& v);
  void post();
  void cancel();
  void deleteRecord();  // the current record; the next one becomes current

  // --- locate ---
  // The first view row whose fields equal the values; it becomes current.
  bool locate(const QString& campo, const QVariant& valor, OpcionesLocate op = {});
  bool locate(const QStringList& campos, const QVariantList& valores, OpcionesLocate op = {});
  // Keeps a hash of one field's values so locate() on it alone, without a
  // partial key, does not scan. `sinMayusculas` indexes texts case-insensitively.
  void addIndex(const QString& campo, bool sinMayusculas = false);
  void clearIndexes();

  // --- filter and order ---
  // The filter applies while isFiltered() and a function is set.
  void setFiltered(bool on);
  bool isFiltered() const { return filtrada_; }
  void setFilter(Filtro f);
  const Filtro& filter() const { return filtro_; }
  // The text fields the filter reads, when it reads few of many: the filter's
  // pass over the rows fetches only their texts ahead of it, and those it
  // reads through Registro::mayusculas() are kept in capitals, one block per
  // field in the view's order, made here (call it again after a sort) and
  // again by the first pass after the rows change (searching 100,000 names
  // at each keystroke then neither upper-cases nor fetches a text per row,
  // and reads the texts in turn). Empty (the default): every text field,
  // none kept in capitals.
  void setFilterFields(std::vector<int> campos);
  // The filter's inputs changed: evaluate it again over every row, in the
  // order kept since the last sort (sorted again only when the rows or the
  // keys changed it).
  void refilter();
  // The filter's inputs changed so that it can only drop rows it passed
  // before (one more search word, say): evaluates it again over the rows
  // shown, keeping their order, so the hidden rows are not tested and the
  // view is not sorted again. The caller vouches that every hidden row fails
  // the filter now as well; then the view is the one refilter() gives. When
  // the view's order may differ from a rebuilt one (an edit or an insert
  // left a row among its equals out of their stored order) it is refilter().
  void refilterWithin();
  void sortBy(const QList<ClaveOrden>& claves);
  void sortBy(const QString& campo, bool descendente = false) { sortBy({ClaveOrden{campo, descendente}}); }
  void clearSort();  // back to insertion order
  const QList<ClaveOrden>& sortKeys() const { return orden_; }

  // While suspended no row or current-record signal goes out; the outermost
  // resume sends one reset. For loops that fill or change many rows.
  void suspendSignals();
  void resumeSignals();

 signals:
  // aboutTo.../row... pairs bracket a change of one view row (a posted edit
  // that moves a row is a removal and an insertion); aboutToReset/reset
  // bracket anything larger: a load, emptying, fields, filter or order.
  void aboutToReset();
  void reset();
  void aboutToInsertRow(int pos);
  void rowInserted(int pos);
  void aboutToRemoveRow(int pos);
  void rowRemoved(int pos);
  void rowChanged(int pos);
  void currentChanged(int pos);

 private:
  friend class Registro;
  struct Indice;
  struct Mayusculas;

  bool pasaFiltro(int fila) const;
  void dejaLasQuePasan(std::vector<int>& filas) const;
  void anticipaTextos(const Fila& f, const std::vector<int>& campos) const;
  bool menor(const Fila& a, const Fila& b) const;
  int posicionOrdenada(const Fila& f) const;
  bool antesEnVista(int a, int b) const;
  void revisaOrdenEn(int pos);
  void reconstruyeVista();
  void ordenaTodas();
  bool ordenaPorTexto();
  void agregaAVista(int primera);
  void convierteFila(Fila& f) const;
  template <class F>
  void rehaceConservando(F&& rehace);
  void rehaceVistaConservando();
  template <class F>
  void reinicia(F&& cambio);
  void mueveA(int pos);
  void avisaActual();
  void guardaNueva();
  void llenaSinCampos(fb::Query& q);
  void llenaPorNombre(fb::Query& q);
  void guardaEdicion();
  void quitaDeVista(int pos);
  void poneEnVista(int fila);
  void invalidaIndices();
  void invalidaMayusculas();
  QStringView mayusculasDe(int fila, int campo, const Fila& f, QString& copia) const;
  const Mayusculas* mayusculasListas(int campo) const;
  void construye(Mayusculas& m) const;
  void cargaFilas(std::vector<Fila>&& filas);
  void quitaBuffer();
  void guardaPendiente();  // posts an open buffer
  int buscaIndexada(int campo, const QVariant& v, bool sinMayusculas);
  int buscaOrdenada(int campo, const QVariant& v, OpcionesLocate op) const;
  int buscaLineal(const std::vector<int>& campos, const QVariantList& v, OpcionesLocate op) const;
  int posicionEnVista(int fila);

  std::vector<DefCampo> campos_;
  QHash<QString, int> porNombre_;  // upper-cased name -> field
  std::vector<Fila> filas_;   // stored rows: appended at the end, insert() before the current one
  std::vector<int> vista_;    // indexes into filas_ of the view, in view order
  std::vector<int> enVista_;  // inverse of vista_ (-1 outside the view); rebuilt on demand
  bool enVistaValido_ = false;
  // The view holds its rows in the order a rebuild would give them (by the
  // sort keys, equal rows in stored order), so any part of it is in order too.
  bool vistaEnOrden_ = true;
  // Every stored row in that order, the filter aside: a rebuild of the view
  // filters it instead of sorting the rows that pass again. Kept while the
  // order holds (an edit that leaves a row among the same neighbours, a row
  // appended in its place); `generacion_` counts its rebuilds.
  std::vector<int> ordenadas_;
  bool ordenadasValidas_ = false;
  std::uint64_t generacion_ = 0;
  std::vector<std::unique_ptr<Indice>> indices_;
  QList<ClaveOrden> orden_;
  std::vector<int> ordenCampos_;  // field index of each sort key
  Filtro filtro_;
  std::vector<int> camposFiltro_;
  // The filter fields' texts in capitals, and whether a filter pass is
  // running (only a pass over the rows builds them: one row tested alone,
  // as a posted edit is, upper-cases its own text).
  mutable std::vector<std::unique_ptr<Mayusculas>> mayusculas_;
  mutable bool enPasada_ = false;
  bool filtrada_ = false;
  int actual_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  Estado estado_ = Estado::Consulta;
  Fila buffer_;
  int insertarAntesDe_ = -1;  // stored row an insert() goes before; -1 at the end
  int suspension_ = 0;
};

// Suspends a table's signals for a scope (one reset at its end, even when the
// scope ends by an exception).
class SuspendeAvisos {
 public:
  explicit SuspendeAvisos(MemTable& t) : t_(t) { t_.suspendSignals(); }
  ~SuspendeAvisos() { t_.resumeSignals(); }
  SuspendeAvisos(const SuspendeAvisos&) = delete;
  SuspendeAvisos& operator=(const SuspendeAvisos&) = delete;

 private:
  MemTable& t_;
};

}  // namespace datos
