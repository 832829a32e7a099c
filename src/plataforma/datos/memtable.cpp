#include "plataforma/datos/memtable.h"

#include "plataforma/fb/fb.h"

#include <QDate>
#include <QDateTime>
#include <QMultiHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>

namespace datos {

namespace {

bool esTexto(TipoCampo t) { return t == TipoCampo::String || t == TipoCampo::Memo; }

bool esEnteroVariant(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void noConvierte(const DefCampo& d, const QVariant& v) {
  throw Error(QStringLiteral("'%1' no es un valor válido para el campo %2").arg(v.toString(), d.nombre));
}

QVariant diezmilesimos(valores::Dinero d) { return QVariant::fromValue<qlonglong>(d.diezmilesimos()); }

// Money is kept as its ten-thousandths (qlonglong), so sorting, locating and
// indexing treat it as the integer it is. An integer given is taken as
// ten-thousandths already; anything else as the amount, through Dinero.
QVariant aMoneda(const DefCampo& d, const QVariant& v) {
  if (esEnteroVariant(v)) return QVariant::fromValue<qlonglong>(v.toLongLong());
  try {
    if (v.metaType() == QMetaType::fromType<valores::Dinero>()) return diezmilesimos(v.value<valores::Dinero>());
    if (v.metaType() == QMetaType::fromType<fb::Numerico>()) return diezmilesimos(v.value<fb::Numerico>().aDinero());
    const int id = v.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float) return diezmilesimos(valores::Dinero::deDouble(v.toDouble()));
    if (auto n = valores::Dinero::lee(v.toString())) return diezmilesimos(*n);
    bool ok = false;
    const double x = v.toString().toDouble(&ok);  // "1e3" and the like
    if (ok) return diezmilesimos(valores::Dinero::deDouble(x));
  } catch (const valores::ErrorDinero&) {
  }
  noConvierte(d, v);
}

QVariant aBooleano(const DefCampo& d, const QVariant& v) {
  if (v.metaType().id() != QMetaType::QString) return v.toBool();
  const QString t = v.toString().trimmed().toUpper();
  if (t == u"S" || t == u"SI" || t == u"TRUE" || t == u"T" || t == u"1") return true;
  if (t == u"N" || t == u"NO" || t == u"FALSE" || t == u"F" || t == u"0") return false;
  noConvierte(d, v);
}

QVariant aFecha(const DefCampo& d, const QVariant& v) {
  QDate f;
  if (v.metaType().id() == QMetaType::QDateTime) f = v.toDateTime().date();
  else if (v.metaType().id() == QMetaType::QDate) f = v.toDate();
  else f = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
  if (!f.isValid()) noConvierte(d, v);
  return f;
}

QVariant aFechaHora(const DefCampo& d, const QVariant& v) {
  QDateTime f;
  if (v.metaType().id() == QMetaType::QDate) f = QDateTime(v.toDate(), QTime(0, 0));
  else if (v.metaType().id() == QMetaType::QDateTime) f = v.toDateTime();
  else f = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
  if (!f.isValid()) noConvierte(d, v);
  return f;
}

template <class T>
QVariant aNumero(const DefCampo& d, const QVariant& v, T (QVariant::*conv)(bool*) const) {
  bool ok = false;
  const T n = (v.*conv)(&ok);
  if (!ok) noConvierte(d, v);
  return QVariant::fromValue<T>(n);
}

// The text a value holds, without a copy when it is stored as text.
const QString& textoDe(const QVariant& v, QString& copia) {
  if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
  copia = v.toString();
  return copia;
}

// Orders two values of one field; null comes first.
int compara(TipoCampo t, const QVariant& a, const QVariant& b, bool sinMayusculas) {
  if (!a.isValid() || !b.isValid()) return int(a.isValid()) - int(b.isValid());
  switch (t) {
    case TipoCampo::Integer:
    case TipoCampo::Int64:
    case TipoCampo::Currency: {
      const qint64 x = a.toLongLong(), y = b.toLongLong();
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    case TipoCampo::Float: {
      const double x = a.toDouble(), y = b.toDouble();
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    case TipoCampo::Boolean: return int(a.toBool()) - int(b.toBool());
    case TipoCampo::Date: {
      const QDate x = a.toDate(), y = b.toDate();
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    case TipoCampo::DateTime: {
      const QDateTime x = a.toDateTime(), y = b.toDateTime();
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    case TipoCampo::String:
    case TipoCampo::Memo: {
      // Sorting and locating compare texts many times: read them in place.
      QString copiaA, copiaB;
      return QString::compare(textoDe(a, copiaA), textoDe(b, copiaB),
                              sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
  }
  return 0;
}

// True when `v` already is what coerce() would make of it for a field `d`,
// so a load can keep the value it was handed.
bool yaConvertido(const DefCampo& d, const QVariant& v) {
  switch (d.tipo) {
    case TipoCampo::String:
      return v.typeId() == QMetaType::QString &&
             (d.tamano == 0 || static_cast<const QString*>(v.constData())->size() <= d.tamano);
    case TipoCampo::Memo: return v.typeId() == QMetaType::QString;
    case TipoCampo::Integer: return v.typeId() == QMetaType::Int;
    case TipoCampo::Int64: return v.typeId() == QMetaType::LongLong;
    case TipoCampo::Float: return v.typeId() == QMetaType::Double;
    case TipoCampo::Boolean: return v.typeId() == QMetaType::Bool;
    case TipoCampo::Date:
      return v.typeId() == QMetaType::QDate && static_cast<const QDate*>(v.constData())->isValid();
    case TipoCampo::DateTime:
      return v.typeId() == QMetaType::QDateTime && static_cast<const QDateTime*>(v.constData())->isValid();
    default: return false;
  }
}

// Asks the processor for memory that is about to be read.
inline void anticipa(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// A row's values, ahead of their use (a cache line holds two).
void anticipaValores(const Fila& f) {
  const char* p = reinterpret_cast<const char*>(f.data());
  const std::size_t bytes = f.size() * sizeof(QVariant);
  for (std::size_t b = 0; b < bytes; b += 64) anticipa(p + b);
}

// Which characters of Latin-1 upper-casing changes, as QString::toUpper()
// changes them ("ß" becomes "SS", "µ" a Greek capital, "ÿ" one outside Latin-1).
const std::array<bool, 256>& cambianEnLatin1() {
  static const std::array<bool, 256> tabla = [] {
    std::array<bool, 256> t{};
    for (char16_t c = 0; c < 256; ++c) {
      const QString uno(QChar{c});
      t[c] = uno.toUpper() != uno;
    }
    return t;
  }();
  return tabla;
}

// True when upper-casing `texto` changes it. Nearly every text of the ERP
// is in capitals of Latin-1, which a table tells a character at a time.
bool cambiaEnMayusculas(QStringView texto) {
  const std::array<bool, 256>& latin1 = cambianEnLatin1();
  const char16_t* p = texto.utf16();
  bool cambia = false;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const char16_t u = p[i];
    if (u >= 0x100) {
      const QString resto = texto.sliced(i).toString();
      return resto.toUpper() != resto;
    }
    cambia |= latin1[u];
  }
  return cambia;
}

// A value's text in capitals; a text already in capitals is returned as it is, without a copy.
QString enMayusculas(const QVariant& v) {
  QString copia;
  const QString& t = textoDe(v, copia);
  return cambiaEnMayusculas(t) ? t.toUpper() : t;
}

// A value of one field as a hash key (the value is already of the field's type).
QString claveHash(TipoCampo t, const QVariant& v, bool sinMayusculas) {
  if (!v.isValid()) return QStringLiteral("n");
  if (esTexto(t) && sinMayusculas) return QStringLiteral("t") + v.toString().toCaseFolded();
  return QStringLiteral("v") + v.toString();
}

// The field type of a query column, from its declared type: NUMERIC and
// DECIMAL with up to four decimals are money (ten-thousandths), wider ones
// floating.
DefCampo defDeColumna(const QString& nombre, const fb::InfoColumna& c) {
  using T = fb::TipoColumna;
  switch (c.tipo) {
    case T::Texto: return DefCampo{nombre, TipoCampo::String, c.longitud, {}};
    case T::Entero: return DefCampo{nombre, TipoCampo::Integer, 0, {}};
    case T::Entero64: return DefCampo{nombre, TipoCampo::Int64, 0, {}};
    case T::Numerico: return DefCampo{nombre, c.escala <= 4 ? TipoCampo::Currency : TipoCampo::Float, 0, {}};
    case T::Doble: return DefCampo{nombre, TipoCampo::Float, 0, {}};
    case T::Fecha: return DefCampo{nombre, TipoCampo::Date, 0, {}};
    case T::FechaHora: return DefCampo{nombre, TipoCampo::DateTime, 0, {}};
    case T::Booleano: return DefCampo{nombre, TipoCampo::Boolean, 0, {}};
    case T::BlobTexto: return DefCampo{nombre, TipoCampo::Memo, 0, {}};
    default: return DefCampo{nombre, TipoCampo::String, 0, {}};
  }
}

// A money column as ten-thousandths: exact from a scaled number, through the
// general conversion from anything else.
QVariant monedaDe(const DefCampo& d, const fb::Campo& valor) {
  fb::Numerico n;
  try {
    n = valor.aNumerico();
  } catch (const std::exception&) {
    return aMoneda(d, valor.aVariant());
  }
  return aMoneda(d, QVariant::fromValue(n));
}

}  // namespace

const QVariant& Registro::value(const QString& campo) const { return value(t_.requireField(campo)); }

QStringView Registro::mayusculas(int campo) const { return t_.mayusculasDe(fila_, campo, f_, copia_); }

struct MemTable::Indice {
  int campo;
  bool sinMayusculas;
  bool valido = false;
  QMultiHash<QString, int> filas;  // key -> stored row
};

// One field's texts in capitals, every stored row's one after another in a
// single block: a pass over the rows reads it in order instead of a block
// of each row's own on the heap. The texts go in the order of the view
// (MemTable::ordenadas_) when it is known, so a pass over the view, or over
// the part of it that one more search word narrows, reads the block from
// start to end instead of here and there: on a large table those scattered
// reads were most of the pass.
struct MemTable::Mayusculas {
  int campo;
  bool valido = false;
  bool leido = false;  // the filter has read it: a pass need not fetch this field from the rows
  // The generation of ordenadas_ the texts follow; 0: stored order.
  std::uint64_t generacion = 0;
  QString texto;
  std::vector<int> lugar;         // stored row -> its place in the block
  std::vector<qsizetype> inicio;  // place p: [inicio[p], inicio[p + 1])
};

// Marks the filter pass running for its scope, so that a field's texts in
// capitals asked for during it are built once for every row.
class PasadaFiltro {
 public:
  explicit PasadaFiltro(bool& enPasada) : enPasada_(enPasada), antes_(enPasada) { enPasada_ = true; }
  ~PasadaFiltro() { enPasada_ = antes_; }
  PasadaFiltro(const PasadaFiltro&) = delete;
  PasadaFiltro& operator=(const PasadaFiltro&) = delete;

 private:
  bool& enPasada_;
  bool antes_;
};

MemTable::MemTable(QObject* parent) : QObject(parent) {}
MemTable::~MemTable() = default;

// --- field definitions ---

int MemTable::addField(const QString& nombre, TipoCampo tipo, int tamano, const QString& etiqueta) {
  if (nombre.trimmed().isEmpty()) throw Error(QStringLiteral("Nombre de campo vacío"));
  if (fieldIndex(nombre) >= 0) throw Error(QStringLiteral("El campo %1 ya existe").arg(nombre));
  const int i = fieldCount();
  guardaPendiente();
  reinicia([&] {
    campos_.push_back(DefCampo{nombre, tipo, std::max(0, tamano), etiqueta});
    porNombre_.insert(nombre.toUpper(), i);
    for (Fila& f : filas_) f.emplace_back();
  });
  return i;
}

void MemTable::clearFields() {
  reinicia([&] {
    quitaBuffer();
    campos_.clear();
    porNombre_.clear();
    filas_.clear();
    vista_.clear();
    indices_.clear();
    camposFiltro_.clear();
    mayusculas_.clear();
    orden_.clear();
    ordenCampos_.clear();
    ordenadas_.clear();
    ordenadasValidas_ = false;
    filtro_ = {};
    enVistaValido_ = false;
    vistaEnOrden_ = true;
    actual_ = -1;
    eof_ = bof_ = true;
  });
}

int MemTable::fieldIndex(const QString& nombre) const { return porNombre_.value(nombre.toUpper(), -1); }

int MemTable::requireField(const QString& nombre) const {
  const int i = fieldIndex(nombre);
  if (i < 0) throw Error(QStringLiteral("%1: campo '%2' no encontrado").arg(objectName(), nombre));
  return i;
}

QStringList MemTable::fieldNames() const {
  QStringList r;
  for (const DefCampo& d : campos_) r << d.nombre;
  return r;
}

QVariant MemTable::coerce(int campo, const QVariant& v) const {
  const DefCampo& d = campos_.at(static_cast<std::size_t>(campo));
  if (!v.isValid()) return {};
  const bool textoDado = v.metaType().id() == QMetaType::QString;
  if (textoDado && !esTexto(d.tipo) && v.toString().trimmed().isEmpty()) return {};
  switch (d.tipo) {
    case TipoCampo::Integer: return aNumero<int>(d, v, &QVariant::toInt);
    case TipoCampo::Int64: return aNumero<qlonglong>(d, v, &QVariant::toLongLong);
    case TipoCampo::Float: return aNumero<double>(d, v, &QVariant::toDouble);
    case TipoCampo::Currency: return aMoneda(d, v);
    case TipoCampo::Boolean: return aBooleano(d, v);
    case TipoCampo::Date: return aFecha(d, v);
    case TipoCampo::DateTime: return aFechaHora(d, v);
    case TipoCampo::String: {
      const QString t = v.toString();
      return d.tamano > 0 ? t.left(d.tamano) : t;
    }
    case TipoCampo::Memo: return v.toString();
  }
  return {};
}

// --- signals ---

template <class F>
void MemTable::reinicia(F&& cambio) {
  const bool avisa = suspension_ == 0;
  if (avisa) emit aboutToReset();
  cambio();
  if (avisa) {
    emit reset();
    emit currentChanged(actual_);
  }
}

void MemTable::suspendSignals() {
  if (suspension_++ == 0) emit aboutToReset();
}

void MemTable::resumeSignals() {
  if (suspension_ == 0) return;
  if (--suspension_ == 0) {
    emit reset();
    emit currentChanged(actual_);
  }
}

void MemTable::avisaActual() {
  if (suspension_ == 0) emit currentChanged(actual_);
}

// --- rows ---

void MemTable::emptyTable() {
  reinicia([&] {
    quitaBuffer();
    filas_.clear();
    vista_.clear();
    enVistaValido_ = false;
    vistaEnOrden_ = true;
    invalidaIndices();
    actual_ = -1;
    eof_ = bof_ = true;
  });
}

void MemTable::appendRecord(const QVariantList& valores) {
  append();
  try {
    for (int i = 0; i < std::min<int>(valores.size(), fieldCount()); ++i) setValue(i, valores.at(i));
  } catch (...) {
    cancel();
    throw;
  }
  post();
}

void MemTable::convierteFila(Fila& f) const {
  f.resize(campos_.size());
  for (std::size_t c = 0; c < f.size(); ++c)
    if (f[c].isValid() && !yaConvertido(campos_[c], f[c])) f[c] = coerce(static_cast<int>(c), f[c]);
}

void MemTable::appendRecords(std::vector<Fila> filas) {
  guardaPendiente();
  std::size_t convertidas = 0;
  std::exception_ptr fallo;
  try {
    for (; convertidas < filas.size(); ++convertidas) convierteFila(filas[convertidas]);
  } catch (...) {
    fallo = std::current_exception();
  }
  filas.resize(convertidas);
  if (!filas.empty()) {
    const int primera = totalCount();
    reinicia([&] {
      if (filas_.empty()) filas_ = std::move(filas);
      else filas_.insert(filas_.end(), std::make_move_iterator(filas.begin()), std::make_move_iterator(filas.end()));
      agregaAVista(primera);
    });
  }
  if (fallo) std::rethrow_exception(fallo);
}

// Shows the stored rows from `primera` on that pass the filter, as
// poneEnVista() one by one would: after the rows of the view that do not sort
// after them, among themselves in stored order.
void MemTable::agregaAVista(int primera) {
  invalidaIndices();
  enVistaValido_ = false;
  std::vector<int> nuevas;
  {
    const PasadaFiltro pasada(enPasada_);
    for (int i = primera; i < totalCount(); ++i)
      if (pasaFiltro(i)) nuevas.push_back(i);
  }
  if (nuevas.empty()) return;
  const int ultima = nuevas.back();
  if (orden_.isEmpty()) {
    vista_.insert(vista_.end(), nuevas.begin(), nuevas.end());
  } else {
    auto comp = [&](int a, int b) { return menor(filas_[a], filas_[b]); };
    std::stable_sort(nuevas.begin(), nuevas.end(), comp);
    const auto medio = static_cast<std::ptrdiff_t>(vista_.size());
    vista_.insert(vista_.end(), nuevas.begin(), nuevas.end());
    std::inplace_merge(vista_.begin(), vista_.begin() + medio, vista_.end(), comp);
  }
  actual_ = posicionEnVista(ultima);
  eof_ = bof_ = false;
}

void MemTable::cargaFilas(std::vector<Fila>&& filas) {
  reinicia([&] {
    quitaBuffer();
    filas_ = std::move(filas);
    invalidaIndices();
    reconstruyeVista();
    actual_ = vista_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = vista_.empty();
  });
}

void MemTable::loadFrom(fb::Query& q) {
  guardaPendiente();
  if (!q.abierta()) q.exec();
  if (campos_.empty()) llenaSinCampos(q);
  else llenaPorNombre(q);
}

// Rows are read in full before the table changes, so a failing fetch leaves it as it was.
void MemTable::llenaPorNombre(fb::Query& q) {
  const int columnas = q.numCampos();
  std::vector<int> campoDe;
  for (int c = 0; c < columnas; ++c) campoDe.push_back(fieldIndex(q.nombreCampo(c)));
  std::vector<Fila> leidas;
  while (q.fetch()) {
    Fila f(campos_.size());
    for (int c = 0; c < columnas; ++c) {
      const int campo = campoDe[c];
      if (campo < 0) continue;
      const fb::Campo valor = q.campo(c);
      if (valor.esNulo()) continue;
      f[campo] = campos_[campo].tipo == TipoCampo::Currency ? monedaDe(campos_[campo], valor)
                                                             : coerce(campo, valor.aVariant());
    }
    leidas.push_back(std::move(f));
  }
  q.close();
  cargaFilas(std::move(leidas));
}

void MemTable::llenaSinCampos(fb::Query& q) {
  const int columnas = q.numCampos();
  std::vector<DefCampo> defs;
  for (int c = 0; c < columnas; ++c) defs.push_back(defDeColumna(q.nombreCampo(c), q.infoCampo(c)));
  std::vector<Fila> leidas;
  while (q.fetch()) {
    Fila f(static_cast<std::size_t>(columnas));
    for (int c = 0; c < columnas; ++c) {
      const fb::Campo valor = q.campo(c);
      if (valor.esNulo()) continue;
      if (defs[c].tipo == TipoCampo::Currency) {
        f[c] = monedaDe(defs[c], valor);
        continue;
      }
      f[c] = valor.aVariant();
      if (f[c].typeId() == QMetaType::QByteArray) f[c] = valor.aString();  // text blobs
    }
    leidas.push_back(std::move(f));
  }
  q.close();
  suspendSignals();
  try {
    for (const DefCampo& d : defs) addField(d.nombre, d.tipo);
    for (Fila& f : leidas)
      for (int c = 0; c < columnas; ++c) f[c] = coerce(c, f[c]);
    cargaFilas(std::move(leidas));
  } catch (...) {
    clearFields();
    resumeSignals();
    throw;
  }
  resumeSignals();
}

// --- current record ---

void MemTable::mueveA(int pos) {
  guardaPendiente();
  const int n = recordCount();
  actual_ = n == 0 ? -1 : std::clamp(pos, 0, n - 1);
  avisaActual();
}

void MemTable::first() {
  guardaPendiente();
  mueveA(0);
  bof_ = true;
  eof_ = isEmpty();
}

void MemTable::last() {
  guardaPendiente();
  mueveA(recordCount() - 1);
  eof_ = true;
  bof_ = isEmpty();
}

void MemTable::next() {
  guardaPendiente();
  if (actual_ + 1 < recordCount()) {
    mueveA(actual_ + 1);
    eof_ = false;
  } else {
    eof_ = true;
  }
  bof_ = isEmpty();
}

void MemTable::prior() {
  guardaPendiente();
  if (actual_ > 0) {
    mueveA(actual_ - 1);
    bof_ = false;
  } else {
    bof_ = true;
  }
  eof_ = isEmpty();
}

void MemTable::goTo(int pos) {
  guardaPendiente();
  mueveA(pos);
  eof_ = bof_ = isEmpty();
}

// --- reading ---

QVariant MemTable::value(int campo) const {
  if (campo < 0 || campo >= fieldCount()) throw Error(QStringLiteral("Campo %1 fuera de rango").arg(campo));
  if (estado_ != Estado::Consulta) return buffer_[campo];
  if (actual_ < 0) return {};
  return filas_[vista_[actual_]][campo];
}

double MemTable::asFloat(const QString& campo) const {
  const int i = requireField(campo);
  const QVariant v = value(i);
  return campos_[i].tipo == TipoCampo::Currency ? asDinero(campo).aDouble() : v.toDouble();
}

valores::Dinero MemTable::asDinero(const QString& campo) const {
  const int i = requireField(campo);
  const QVariant v = value(i);
  if (!v.isValid()) return {};
  if (campos_[i].tipo == TipoCampo::Currency) return valores::Dinero::deDiezmilesimos(v.toLongLong());
  // Any other number is an amount in pesos.
  const QVariant pesos = esEnteroVariant(v) ? QVariant(QString::number(v.toLongLong())) : v;
  return valores::Dinero::deDiezmilesimos(aMoneda(campos_[i], pesos).toLongLong());
}

QVariant MemTable::valueAt(int pos, int campo) const {
  if (pos < 0 || pos >= recordCount() || campo < 0 || campo >= fieldCount()) return {};
  return filas_[vista_[pos]][campo];
}

// --- editing ---

void MemTable::append() {
  guardaPendiente();
  buffer_.assign(campos_.size(), QVariant());
  insertarAntesDe_ = -1;
  estado_ = Estado::Insercion;
}

void MemTable::insert() {
  guardaPendiente();
  buffer_.assign(campos_.size(), QVariant());
  insertarAntesDe_ = actual_ < 0 ? -1 : vista_[actual_];
  estado_ = Estado::Insercion;
}

void MemTable::edit() {
  if (estado_ != Estado::Consulta) return;
  if (actual_ < 0) throw Error(QStringLiteral("%1: no hay registro que editar").arg(objectName()));
  buffer_ = filas_[vista_[actual_]];
  estado_ = Estado::Edicion;
}

void MemTable::setValue(int campo, const QVariant& v) {
  if (campo < 0 || campo >= fieldCount()) throw Error(QStringLiteral("Campo %1 fuera de rango").arg(campo));
  QVariant convertido = coerce(campo, v);  // before edit(): a bad value leaves the state alone
  if (estado_ == Estado::Consulta) edit();
  buffer_[campo] = std::move(convertido);
}

void MemTable::post() {
  if (estado_ == Estado::Insercion) guardaNueva();
  else if (estado_ == Estado::Edicion) guardaEdicion();
}

void MemTable::guardaPendiente() { post(); }

void MemTable::quitaBuffer() {
  buffer_.clear();
  estado_ = Estado::Consulta;
  insertarAntesDe_ = -1;
}

void MemTable::cancel() { quitaBuffer(); }

void MemTable::guardaNueva() {
  Fila f = std::move(buffer_);
  const int antes = insertarAntesDe_;
  quitaBuffer();
  int fila;
  invalidaMayusculas();
  if (antes < 0) {
    fila = totalCount();
    filas_.push_back(std::move(f));
    for (auto& ix : indices_)
      if (ix->valido) ix->filas.insert(claveHash(campos_[ix->campo].tipo, filas_[fila][ix->campo], ix->sinMayusculas), fila);
    // After every row that does not sort after it, as a rebuild places it.
    if (ordenadasValidas_)
      ordenadas_.insert(std::upper_bound(ordenadas_.begin(), ordenadas_.end(), 0,
                                         [&](int, int otra) { return menor(filas_[fila], filas_[otra]); }),
                        fila);
  } else {
    fila = antes;
    filas_.insert(filas_.begin() + fila, std::move(f));
    for (int& v : vista_)
      if (v >= fila) ++v;
    enVistaValido_ = false;
    invalidaIndices();
  }
  poneEnVista(fila);
}

// Shows stored row `fila` in its place of the view, when it passes the filter.
void MemTable::poneEnVista(int fila) {
  if (!pasaFiltro(fila)) return;
  int pos;
  if (!orden_.isEmpty()) pos = posicionOrdenada(filas_[fila]);
  else pos = static_cast<int>(std::lower_bound(vista_.begin(), vista_.end(), fila) - vista_.begin());
  if (suspension_ == 0) emit aboutToInsertRow(pos);
  const bool alFinal = pos == recordCount();
  vista_.insert(vista_.begin() + pos, fila);
  revisaOrdenEn(pos);
  if (alFinal && enVistaValido_) {
    enVista_.resize(filas_.size(), -1);
    enVista_[fila] = pos;
  } else {
    enVistaValido_ = false;
  }
  if (suspension_ == 0) emit rowInserted(pos);
  actual_ = pos;
  eof_ = bof_ = false;
  avisaActual();
}

void MemTable::guardaEdicion() {
  const int fila = vista_[actual_];
  Fila nueva = std::move(buffer_);
  quitaBuffer();
  invalidaMayusculas();
  for (auto& ix : indices_) {
    if (!ix->valido) continue;
    const TipoCampo t = campos_[ix->campo].tipo;
    const QString antes = claveHash(t, filas_[fila][ix->campo], ix->sinMayusculas);
    const QString ahora = claveHash(t, nueva[ix->campo], ix->sinMayusculas);
    if (antes == ahora) continue;
    ix->filas.remove(antes, fila);
    ix->filas.insert(ahora, fila);
  }
  // Sort keys unchanged keep the row's place among the others.
  if (menor(filas_[fila], nueva) || menor(nueva, filas_[fila])) ordenadasValidas_ = false;
  filas_[fila] = std::move(nueva);

  const int pos = actual_;
  const int n = recordCount();
  const bool enOrden = orden_.isEmpty() ||
                       ((pos == 0 || !menor(filas_[fila], filas_[vista_[pos - 1]])) &&
                        (pos == n - 1 || !menor(filas_[vista_[pos + 1]], filas_[fila])));
  if (enOrden && pasaFiltro(fila)) {
    revisaOrdenEn(pos);
    if (suspension_ == 0) emit rowChanged(pos);
    return;
  }
  quitaDeVista(pos);
  poneEnVista(fila);
}

void MemTable::quitaDeVista(int pos) {
  if (suspension_ == 0) emit aboutToRemoveRow(pos);
  vista_.erase(vista_.begin() + pos);
  enVistaValido_ = false;
  if (suspension_ == 0) emit rowRemoved(pos);
  actual_ = isEmpty() ? -1 : std::min(pos, recordCount() - 1);
  avisaActual();
}

void MemTable::deleteRecord() {
  if (estado_ == Estado::Insercion) {
    cancel();
    return;
  }
  cancel();
  if (actual_ < 0) throw Error(QStringLiteral("%1: no hay registro que borrar").arg(objectName()));
  // The notice lets a grid move its current row away from the one leaving,
  // which moves actual_: the row removed is the one current when asked.
  const int pos = actual_;
  const int fila = vista_[pos];
  if (suspension_ == 0) emit aboutToRemoveRow(pos);
  filas_.erase(filas_.begin() + fila);
  vista_.erase(vista_.begin() + pos);
  for (int& v : vista_)
    if (v > fila) --v;
  enVistaValido_ = false;
  invalidaIndices();
  if (suspension_ == 0) emit rowRemoved(pos);
  actual_ = isEmpty() ? -1 : std::min(pos, recordCount() - 1);
  eof_ = bof_ = isEmpty();
  avisaActual();
}

// --- filter and order ---

bool MemTable::pasaFiltro(int fila) const {
  return !filtrada_ || !filtro_ || filtro_(Registro(*this, filas_[static_cast<std::size_t>(fila)], fila));
}

bool MemTable::menor(const Fila& a, const Fila& b) const {
  for (int k = 0; k < orden_.size(); ++k) {
    const int c = ordenCampos_[k];
    int r = compara(campos_[c].tipo, a[c], b[c], orden_[k].sinMayusculas);
    if (orden_[k].descendente) r = -r;
    if (r != 0) return r < 0;
  }
  return false;
}

// Keeps the stored rows of `filas` that pass the filter, in their order. A
// row's values and each of its texts are blocks of their own on the heap, and
// a filter going over a large table spent most of its time waiting for them
// one row after another: the rows a few places ahead are asked for early,
// their values first and then their texts, so those waits overlap.
void MemTable::dejaLasQuePasan(std::vector<int>& filas) const {
  if (!filtrada_ || !filtro_) return;
  const PasadaFiltro pasada(enPasada_);
  // Fields whose texts are kept in capitals are read from their block, not
  // from the rows: when the filter reads only those, the rows are not fetched.
  std::vector<int> enFilas;
  std::vector<const Mayusculas*> enBloques;
  for (const int c : camposFiltro_) {
    const Mayusculas* bloque = nullptr;
    for (const auto& m : mayusculas_)
      if (m->campo == c && m->valido && m->leido) bloque = m.get();
    if (bloque) enBloques.push_back(bloque);
    else enFilas.push_back(c);
  }
  const bool anticipar = camposFiltro_.empty() || !enFilas.empty();
  constexpr std::size_t adelanto = 4;
  constexpr std::size_t adelantoBloque = 8;
  const std::size_t n = filas.size();
  std::size_t quedan = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (anticipar) {
      if (i + 2 * adelanto < n) anticipaValores(filas_[filas[i + 2 * adelanto]]);
      if (i + adelanto < n) anticipaTextos(filas_[filas[i + adelanto]], enFilas);
    }
    // A block follows the view's order, but a row's place in it is looked up by the row.
    for (const Mayusculas* m : enBloques)
      if (i + adelantoBloque < n) anticipa(&m->lugar[static_cast<std::size_t>(filas[i + adelantoBloque])]);
    if (pasaFiltro(filas[i])) filas[quedan++] = filas[i];
  }
  filas.resize(quedan);
}

void MemTable::anticipaTextos(const Fila& f, const std::vector<int>& campos) const {
  const auto texto = [&](std::size_t c) {
    if (c < f.size() && esTexto(campos_[c].tipo) && f[c].isValid())
      anticipa(static_cast<const QString*>(f[c].constData())->constData());
  };
  if (!camposFiltro_.empty()) {
    for (const int c : campos) texto(static_cast<std::size_t>(c));
    return;
  }
  for (std::size_t c = 0; c < f.size(); ++c) texto(c);
}

void MemTable::setFilterFields(std::vector<int> campos) {
  if (campos != camposFiltro_) {
    camposFiltro_ = std::move(campos);
    std::vector<std::unique_ptr<Mayusculas>> quedan;
    for (const int c : camposFiltro_) {
      if (c < 0 || c >= fieldCount() || !esTexto(campos_[static_cast<std::size_t>(c)].tipo)) continue;
      auto it = std::find_if(mayusculas_.begin(), mayusculas_.end(), [c](const auto& m) { return m && m->campo == c; });
      if (it != mayusculas_.end()) {
        quedan.push_back(std::move(*it));
      } else {
        auto m = std::make_unique<Mayusculas>();
        m->campo = c;
        quedan.push_back(std::move(m));
      }
    }
    mayusculas_ = std::move(quedan);
  }
  // Made now, when the search field is chosen, rather than at the first
  // keystroke, and again when the view's order changed since; a pass makes
  // again what a change of the rows dropped.
  for (auto& m : mayusculas_)
    if (!m->valido || (ordenadasValidas_ && m->generacion != generacion_)) construye(*m);
}

void MemTable::construye(Mayusculas& m) const {
  const std::size_t n = filas_.size();
  m.texto.clear();
  m.texto.reserve(32 * static_cast<qsizetype>(n));
  m.lugar.resize(n);
  m.inicio.clear();
  m.inicio.reserve(n + 1);
  m.inicio.push_back(0);
  const auto c = static_cast<std::size_t>(m.campo);
  const auto agrega = [&](int fila) {
    m.lugar[static_cast<std::size_t>(fila)] = static_cast<int>(m.inicio.size() - 1);
    const QVariant& v = filas_[static_cast<std::size_t>(fila)][c];
    if (v.isValid()) {
      QString copia;
      const QString& t = textoDe(v, copia);
      if (cambiaEnMayusculas(t)) m.texto += t.toUpper();
      else m.texto += t;
    }
    m.inicio.push_back(m.texto.size());
  };
  if (ordenadasValidas_) {
    for (const int fila : ordenadas_) agrega(fila);
  } else {
    for (std::size_t fila = 0; fila < n; ++fila) agrega(static_cast<int>(fila));
  }
  m.generacion = ordenadasValidas_ ? generacion_ : 0;
  m.valido = true;
}

void MemTable::invalidaMayusculas() {
  for (auto& m : mayusculas_) {
    m->valido = false;
    m->texto.clear();
    m->lugar.clear();
    m->inicio.clear();
  }
}

// The block of field `campo`'s texts in capitals, built now when a filter
// pass asks for it first; nullptr when the field has none.
const MemTable::Mayusculas* MemTable::mayusculasListas(int campo) const {
  for (const auto& p : mayusculas_) {
    Mayusculas& m = *p;
    if (m.campo != campo) continue;
    if (!m.valido) {
      if (!enPasada_) return nullptr;
      construye(m);
    }
    m.leido = true;
    return &m;
  }
  return nullptr;
}

QStringView MemTable::mayusculasDe(int fila, int campo, const Fila& f, QString& copia) const {
  if (fila >= 0)
    if (const Mayusculas* m = mayusculasListas(campo)) {
      const auto i = static_cast<std::size_t>(m->lugar[static_cast<std::size_t>(fila)]);
      return QStringView(m->texto).sliced(m->inicio[i], m->inicio[i + 1] - m->inicio[i]);
    }
  const QVariant& v = f.at(static_cast<std::size_t>(campo));
  if (!v.isValid()) return {};
  copia = enMayusculas(v);
  return copia;
}

// The order of a rebuilt view: by the sort keys, equal rows in stored order.
bool MemTable::antesEnVista(int a, int b) const {
  if (menor(filas_[a], filas_[b])) return true;
  return !menor(filas_[b], filas_[a]) && a < b;
}

// A row placed or kept at view position `pos` among rows of equal keys may
// stand out of their stored order, which a rebuild would restore.
void MemTable::revisaOrdenEn(int pos) {
  if (!vistaEnOrden_ || orden_.isEmpty()) return;
  const int fila = vista_[pos];
  const bool trasElAnterior = pos == 0 || antesEnVista(vista_[pos - 1], fila);
  const bool anteElSiguiente = pos + 1 == recordCount() || antesEnVista(fila, vista_[pos + 1]);
  if (!trasElAnterior || !anteElSiguiente) vistaEnOrden_ = false;
}

// Where a row goes in the sorted view: after every row that does not sort after it.
int MemTable::posicionOrdenada(const Fila& f) const {
  auto it = std::upper_bound(vista_.begin(), vista_.end(), 0,
                             [&](int, int fila) { return menor(f, filas_[fila]); });
  return static_cast<int>(it - vista_.begin());
}

// The rows that pass, in the order of every row: a search word taken back
// or another status filters again without sorting again.
void MemTable::reconstruyeVista() {
  ordenaTodas();
  vista_ = ordenadas_;
  dejaLasQuePasan(vista_);
  enVistaValido_ = false;
  vistaEnOrden_ = true;
}

// Every stored row by the sort keys, unless they are in order already; a
// stable sort, so equal rows stay in stored order.
void MemTable::ordenaTodas() {
  if (ordenadasValidas_) return;
  ordenadas_.resize(filas_.size());
  std::iota(ordenadas_.begin(), ordenadas_.end(), 0);
  if (!orden_.isEmpty() && !ordenaPorTexto())
    std::stable_sort(ordenadas_.begin(), ordenadas_.end(), [&](int a, int b) { return menor(filas_[a], filas_[b]); });
  ordenadasValidas_ = true;
  ++generacion_;
}

// The common order of the lists, by one text field, with the texts taken out
// of their values once: comparing QVariants looks up their types each time,
// and that was most of a large sort. False when some value is not a text.
bool MemTable::ordenaPorTexto() {
  if (orden_.size() != 1 || !esTexto(campos_[ordenCampos_[0]].tipo)) return false;
  struct Clave {
    QStringView texto;
    bool nulo;
    int fila;
  };
  const int c = ordenCampos_[0];
  std::vector<Clave> claves;
  claves.reserve(ordenadas_.size());
  for (const int fila : ordenadas_) {
    const QVariant& v = filas_[fila][c];
    if (!v.isValid()) claves.push_back({{}, true, fila});
    else if (v.typeId() == QMetaType::QString) claves.push_back({*static_cast<const QString*>(v.constData()), false, fila});
    else return false;
  }
  const Qt::CaseSensitivity cs = orden_[0].sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const bool descendente = orden_[0].descendente;
  std::stable_sort(claves.begin(), claves.end(), [&](const Clave& a, const Clave& b) {
    // As compara(): null first, then the texts.
    const int r = a.nulo || b.nulo ? int(!a.nulo) - int(!b.nulo) : a.texto.compare(b.texto, cs);
    return descendente ? r > 0 : r < 0;
  });
  for (std::size_t i = 0; i < claves.size(); ++i) ordenadas_[i] = claves[i].fila;
  return true;
}

// Remakes the view with `rehace`, keeping the current stored row current
// when it is still shown (else the first row).
template <class F>
void MemTable::rehaceConservando(F&& rehace) {
  guardaPendiente();
  const int fila = actual_ < 0 ? -1 : vista_[actual_];
  reinicia([&] {
    rehace();
    const int pos = fila < 0 ? -1 : posicionEnVista(fila);
    actual_ = isEmpty() ? -1 : std::max(pos, 0);
    eof_ = bof_ = isEmpty();
  });
}

void MemTable::rehaceVistaConservando() {
  rehaceConservando([&] { reconstruyeVista(); });
}

void MemTable::setFiltered(bool on) {
  if (on == filtrada_) return;
  filtrada_ = on;
  if (filtro_) rehaceVistaConservando();
}

void MemTable::setFilter(Filtro f) {
  const bool antes = filtrada_ && filtro_;
  filtro_ = std::move(f);
  if (antes || (filtrada_ && filtro_)) rehaceVistaConservando();
}

void MemTable::refilter() { rehaceVistaConservando(); }

void MemTable::refilterWithin() {
  guardaPendiente();  // a posted edit may move a row out of its stored order
  if (!filtrada_ || !filtro_ || !vistaEnOrden_) return refilter();
  rehaceConservando([&] {
    dejaLasQuePasan(vista_);
    enVistaValido_ = false;
  });
}

void MemTable::sortBy(const QList<ClaveOrden>& claves) {
  std::vector<int> campos;
  for (const ClaveOrden& k : claves) campos.push_back(requireField(k.campo));
  // The same keys again (the same search option chosen again) leave the rows in their order.
  const bool mismas = campos == ordenCampos_ &&
                      std::equal(claves.begin(), claves.end(), orden_.begin(), orden_.end(),
                                 [](const ClaveOrden& a, const ClaveOrden& b) {
                                   return a.descendente == b.descendente && a.sinMayusculas == b.sinMayusculas;
                                 });
  orden_ = claves;
  ordenCampos_ = std::move(campos);
  if (!mismas) ordenadasValidas_ = false;
  rehaceVistaConservando();
}

void MemTable::clearSort() { sortBy(QList<ClaveOrden>{}); }

// --- locate ---

void MemTable::invalidaIndices() {
  invalidaMayusculas();
  ordenadasValidas_ = false;
  for (auto& ix : indices_) {
    ix->valido = false;
    ix->filas.clear();
  }
}

void MemTable::addIndex(const QString& campo, bool sinMayusculas) {
  const int c = requireField(campo);
  for (auto& ix : indices_)
    if (ix->campo == c && ix->sinMayusculas == sinMayusculas) return;
  auto ix = std::make_unique<Indice>();
  ix->campo = c;
  ix->sinMayusculas = sinMayusculas;
  indices_.push_back(std::move(ix));
}

void MemTable::clearIndexes() { indices_.clear(); }

int MemTable::posicionEnVista(int fila) {
  if (!enVistaValido_) {
    enVista_.assign(filas_.size(), -1);
    for (int p = 0; p < recordCount(); ++p) enVista_[vista_[p]] = p;
    enVistaValido_ = true;
  }
  return fila < static_cast<int>(enVista_.size()) ? enVista_[fila] : -1;
}

// The view position of the first row with `v` in `campo` through an index;
// -2 when no index serves the search.
int MemTable::buscaIndexada(int campo, const QVariant& v, bool sinMayusculas) {
  const TipoCampo t = campos_[campo].tipo;
  for (auto& ix : indices_) {
    if (ix->campo != campo || (esTexto(t) && ix->sinMayusculas != sinMayusculas)) continue;
    if (!ix->valido) {
      for (int i = 0; i < totalCount(); ++i) ix->filas.insert(claveHash(t, filas_[i][campo], ix->sinMayusculas), i);
      ix->valido = true;
    }
    int mejor = -1;
    const QString k = claveHash(t, v, ix->sinMayusculas);
    for (auto it = ix->filas.constFind(k); it != ix->filas.cend() && it.key() == k; ++it) {
      const int pos = posicionEnVista(it.value());
      if (pos >= 0 && (mejor < 0 || pos < mejor)) mejor = pos;
    }
    return mejor;
  }
  return -2;
}

// Binary search on a view sorted ascending by `campo` first; -2 when the order does not serve.
int MemTable::buscaOrdenada(int campo, const QVariant& v, OpcionesLocate op) const {
  const TipoCampo t = campos_[campo].tipo;
  if (orden_.isEmpty() || ordenCampos_[0] != campo || orden_[0].descendente) return -2;
  if (esTexto(t) && orden_[0].sinMayusculas != op.sinMayusculas) return -2;
  const bool ci = op.sinMayusculas;
  auto it = std::lower_bound(vista_.begin(), vista_.end(), 0, [&](int fila, int) {
    return compara(t, filas_[fila][campo], v, ci) < 0;
  });
  if (it == vista_.end()) return -1;
  const QVariant& hallado = filas_[*it][campo];
  const bool igual = (op.parcial && esTexto(t) && v.isValid() && hallado.isValid())
                         ? hallado.toString().startsWith(v.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive)
                         : compara(t, hallado, v, ci) == 0 && hallado.isValid() == v.isValid();
  return igual ? static_cast<int>(it - vista_.begin()) : -1;
}

int MemTable::buscaLineal(const std::vector<int>& campos, const QVariantList& v, OpcionesLocate op) const {
  const Qt::CaseSensitivity cs = op.sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive;
  auto coincide = [&](const Fila& f, std::size_t k) {
    const int c = campos[k];
    const QVariant& a = f[c];
    const QVariant& b = v[static_cast<int>(k)];
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    if (op.parcial && esTexto(campos_[c].tipo)) return a.toString().startsWith(b.toString(), cs);
    return compara(campos_[c].tipo, a, b, op.sinMayusculas) == 0;
  };
  for (int p = 0; p < recordCount(); ++p) {
    const Fila& f = filas_[vista_[p]];
    bool todos = true;
    for (std::size_t k = 0; todos && k < campos.size(); ++k) todos = coincide(f, k);
    if (todos) return p;
  }
  return -1;
}

bool MemTable::locate(const QString& campo, const QVariant& valor, OpcionesLocate op) {
  return locate(QStringList{campo}, QVariantList{valor}, op);
}

bool MemTable::locate(const QStringList& campos, const QVariantList& valores, OpcionesLocate op) {
  if (campos.isEmpty() || campos.size() != valores.size())
    throw Error(QStringLiteral("%1: locate necesita un valor por campo").arg(objectName()));
  guardaPendiente();
  std::vector<int> indices;
  QVariantList buscados;
  for (int k = 0; k < campos.size(); ++k) {
    const int c = requireField(campos[k]);
    indices.push_back(c);
    try {
      buscados << (op.parcial && esTexto(campos_[c].tipo) ? QVariant(valores[k].toString()) : coerce(c, valores[k]));
    } catch (const Error&) {
      return false;  // a value the field cannot hold matches no row
    }
  }
  int pos = -2;
  if (indices.size() == 1) {
    if (!op.parcial) pos = buscaIndexada(indices[0], buscados[0], op.sinMayusculas);
    if (pos == -2) pos = buscaOrdenada(indices[0], buscados[0], op);
  }
  if (pos == -2) pos = buscaLineal(indices, buscados, op);
  if (pos < 0) return false;
  mueveA(pos);
  eof_ = bof_ = false;
  return true;
}

}  // namespace datos
