/*
 * Keeps two in-memory tables: mArt, one row per added article, and mArtImp, one record per label
 * copy. The constructor and CreaCamposDinamicos lay out both tables through defineCampos from
 * tIDPrecio, tNomPrecio and campos, so those must be set before the layout is rebuilt.
 * AgregaArticulo fills mArt with article data and taxed prices read through the store, and
 * Precarga can hand the store the ids and keys beforehand. PreparaImpresion then copies ticked
 * rows into mArtImp, and ArchivoBarTender writes them as comma-separated lines. Several methods
 * read fields by position, so they depend on the column order that defineCampos sets.
 */
#include "etiquetas/lista_etiquetas.h"

#include <map>

#include "comun/mensaje.h"
#include "plataforma/fb/fb.h"

#include <stdexcept>

namespace etiquetas {
namespace {

using datos::TipoCampo;

const QString kAviso = QStringLiteral("Aviso del sistema");

// Used together with tamanoDe: 'N' and 'F' become numeric and date-time fields, and every other
// letter is stored as text.
datos::TipoCampo tipoDe(QChar tipo) {
  switch (tipo.unicode()) {
    case 'N': return TipoCampo::Float;
    case 'F': return TipoCampo::DateTime;
    default: return TipoCampo::String;  // "C", "L", "S" and any type the catalogue adds later: as text
  }
}

// The size passed to addField for a custom field. 'C' uses the field's own length, 'L' uses 50 and
// 'S' uses 1. Any other letter gets 0, as the fixed Float and Integer fields in defineCampos do.
int tamanoDe(const CampoLibre& c) {
  switch (c.tipo.unicode()) {
    case 'C': return c.longitud;
    case 'L': return 50;
    case 'S': return 1;
    default: return 0;
  }
}

}  // namespace

// At construction tIDPrecio and campos are still empty, so each table gets only the twelve design
// fields until CreaCamposDinamicos runs.
ListaEtiquetas::ListaEtiquetas(EtiquetasStore& store) : store_(store) {
  mArt.setObjectName(QStringLiteral("mArt"));
  mArtImp.setObjectName(QStringLiteral("mArtImp"));
  defineCampos(mArt, false);
  defineCampos(mArtImp, true);
}

// Columns 0 to 11 are the design fields in a fixed order: 0 imprimir, 1 clave, 2 articulo, 3
// cantidad, 5 ID, 9 Localizacion. PreparaImpresion, ArchivoBarTender and the appendRecord calls
// read or write them by position. The two tables differ only in the first price name and the width
// of ClaveAlt.
void ListaEtiquetas::defineCampos(datos::MemTable& t, bool impresion) {
  t.clearFields();
  t.addField(QStringLiteral("imprimir"), TipoCampo::Boolean, 0, QStringLiteral("Imprimir"));
  t.addField(QStringLiteral("clave"), TipoCampo::String, 30, QStringLiteral("Clave"));
  t.addField(QStringLiteral("articulo"), TipoCampo::String, 100, QStringLiteral("Artículo"));
  t.addField(QStringLiteral("cantidad"), TipoCampo::Integer, 0, QStringLiteral("Etiquetas"));
  t.addField(QStringLiteral("Consecutivo"), TipoCampo::Integer);
  t.addField(QStringLiteral("ID"), TipoCampo::Integer);
  t.addField(QStringLiteral("dscto"), TipoCampo::Float, 0, QStringLiteral("Descuento"));
  t.addField(QStringLiteral("Puntos"), TipoCampo::Integer);
  t.addField(QStringLiteral("ClaveAlt"), TipoCampo::String, impresion ? 100 : 50);
  t.addField(QStringLiteral("Localizacion"), TipoCampo::String, 50, QStringLiteral("Campo extra"));
  t.addField(QStringLiteral("Costo_ultima_compra"), TipoCampo::Float);
  t.addField(QStringLiteral("Fecha_ultima_compra"), TipoCampo::Date);
  // With tIDPrecio {42, 43}, mArt gets Precio1, PrecioSN1, Precio2 and PrecioSN2 at columns 12 to
  // 15, while mArtImp names column 12 "precio". A list with no name in tNomPrecio gets an empty
  // name after "P1: ".
  for (int m = 1; m <= static_cast<int>(tIDPrecio.size()); ++m) {
    t.addField(impresion && m == 1 ? QStringLiteral("precio") : CampoPrecio(m), TipoCampo::Currency, 0,
               QStringLiteral("P%1: %2").arg(m).arg(tNomPrecio.value(m - 1)));
    t.addField(CampoPrecioSN(m), TipoCampo::Currency);
  }
  // Custom fields start at column 12 + 2 × the number of lists, in the order of campos, which is
  // also the order in which PreparaImpresion places the values from ValoresLibres.
  for (const CampoLibre& c : campos) t.addField(c.campo(), tipoDe(c.tipo), tamanoDe(c));
  // Only mArt needs the ID index, for the locate in AgregaArticulo.
  if (!impresion) t.addIndex(QStringLiteral("ID"));
}

void ListaEtiquetas::CreaCamposDinamicos(std::vector<CampoLibre> nuevos) {
  campos = std::move(nuevos);
  defineCampos(mArt, false);
  defineCampos(mArtImp, true);
}

// Only rows are removed; siguiente_ is kept, so Consecutivo keeps rising after an emptying.
void ListaEtiquetas::Vacia() {
  mArt.emptyTable();
  mArtImp.emptyTable();
}

void ListaEtiquetas::Precarga(const std::vector<int>& ids, const std::map<QString, int>& claves) {
  store_.Precarga(ids, claves, {tIDPrecio, iMoneda1, sRol, almacenLocalizacion, conPuntos}, iIDRolAlt, hoy, sucId);
}

void ListaEtiquetas::OlvidaPrecarga() { store_.OlvidaPrecarga(); }

bool ListaEtiquetas::AgregaArticulo(const QString& clave, int id, int cantidad) {
  // The destructor runs alAgregar on every return path, including the early return for an existing
  // row and the return false after the notice.
  struct AlSalir {
    ListaEtiquetas& l;
    ~AlSalir() {
      if (l.alAgregar) l.alAgregar();
    }
  } alSalir{*this};
  if (cantidad < 1) cantidad = 1;
  // An id of 0 is looked up by key; if that lookup also yields 0, no article is read and the
  // notice below is shown.
  if (id == 0) id = store_.IdArticuloClave(clave);
  // When no alternate role is set, sClvA keeps whatever value it already held and is still written
  // to ClaveAlt below.
  if (iIDRolAlt != 0) sClvA = store_.ClaveAlterna(id, iIDRolAlt);
  std::optional<ArticuloLeido> a;
  if (id != 0) {
    // An article that is already in the list only has its count raised, for example 3 plus 2 gives
    // 5. Nothing is read again and Consecutivo stays the same.
    if (mArt.locate(QStringLiteral("ID"), id)) {
      mArt.edit();
      mArt.setValue(QStringLiteral("cantidad"), mArt.asInteger(QStringLiteral("cantidad")) + cantidad);
      mArt.post();
      return true;
    }
    a = store_.LeeArticulo(id, {tIDPrecio, iMoneda1, sRol, almacenLocalizacion, conPuntos});
  }
  if (!a) {
    comun::Mensaje(QStringLiteral("No fue posible encontrar el artículo"), kAviso, comun::caja::informacion);
    return false;
  }
  mArt.append();
  mArt.setValue(QStringLiteral("ID"), id);
  // siguiente_ is shared with AgregaNoRegistrado and AgregaFilaVacia, so Consecutivo keeps the
  // order in which rows were added.
  mArt.setValue(QStringLiteral("Consecutivo"), ++siguiente_);
  mArt.setValue(QStringLiteral("clave"), a->clave);
  mArt.setValue(QStringLiteral("articulo"), a->nombre);
  mArt.setValue(QStringLiteral("imprimir"), true);
  mArt.setValue(QStringLiteral("cantidad"), cantidad);
  mArt.setValue(QStringLiteral("dscto"), a->dscto);
  mArt.setValue(QStringLiteral("Costo_ultima_compra"), a->costo);
  // An invalid date is stored as a null value.
  mArt.setValue(QStringLiteral("Fecha_ultima_compra"), a->fecha.isValid() ? QVariant(a->fecha) : QVariant());
  if (almacenLocalizacion) mArt.setValue(QStringLiteral("Localizacion"), a->localizacion);
  if (conPuntos) mArt.setValue(QStringLiteral("Puntos"), a->puntos);
  // a->precios is indexed like tIDPrecio. A negative result leaves precioSN empty, so PrecioSN<n>
  // stays unset for that list.
  for (std::size_t m = 0; m < tIDPrecio.size(); ++m) {
    const valores::Dinero resultado = store_.PrecioConImpuesto({id, a->precios[m], iMoneda1, hoy, sucId});
    const PrecioEtiqueta p = CalculaPrecio(resultado, a->dscto, precSP);
    const int n = static_cast<int>(m) + 1;
    mArt.setValue(CampoPrecio(n), QVariant::fromValue(p.precio));
    if (p.precioSN) mArt.setValue(CampoPrecioSN(n), QVariant::fromValue(*p.precioSN));
  }
  mArt.setValue(QStringLiteral("ClaveAlt"), sClvA);
  mArt.post();
  return true;
}

void ListaEtiquetas::AgregaNoRegistrado(const QString& clave, const QString& nombre, const QString& cantidad,
                                        const QString& localizacion) {
  if (nombre.isEmpty()) {
    comun::Mensaje(QStringLiteral("El artículo con clave ") + clave + QStringLiteral(" no tiene nombre."), kAviso,
                   comun::caja::informacion);
    return;
  }
  bool ok = false;
  // " 3 " gives 3, while "", "3.5" or "x" throw. Unlike AgregaArticulo, a refusal or a throw does
  // not call alAgregar.
  const int n = cantidad.trimmed().toInt(&ok);
  if (!ok) throw std::invalid_argument(QStringLiteral("'%1' no es un valor entero válido").arg(cantidad).toStdString());
  // The values are positional: imprimir, clave, articulo, cantidad, Consecutivo, then null for ID,
  // dscto, Puntos and ClaveAlt, and localizacion at column 9.
  mArt.appendRecord({true, clave, nombre, n, ++siguiente_, QVariant(), QVariant(), QVariant(), QVariant(), localizacion});
  if (alAgregar) alAgregar();
}

int ListaEtiquetas::AgregaFilaVacia() {
  // The count stays null, which reads as 0, so PreparaImpresion skips this row until a count is
  // typed.
  mArt.appendRecord({true, QVariant(), QVariant(), QVariant(), ++siguiente_});
  return mArt.recordCount() - 1;
}

void ListaEtiquetas::PreparaImpresion() {
  const int actual = mArt.recNo();
  mArtImp.emptyTable();
  store_.OlvidaEntradasLista();
  const int nCampos = mArtImp.fieldCount();
  // With two lists, 12 + 4 = 16 columns are copied by position. Custom values then fill the
  // columns from 16 onward.
  const int nDiseno = kCamposDiseno + 2 * static_cast<int>(tIDPrecio.size());
  std::vector<datos::Fila> filas;
  // Custom values read once per article, not per copy, for all articles in
  // a few statements.
  std::map<int, QVariantList> libres;
  if (conCampPart()) {
    std::vector<int> ids;
    // Only rows that will be printed, that is ticked with a count above 0, have their custom
    // values read.
    for (int r = 0; r < mArt.recordCount(); ++r)
      if (mArt.valueAt(r, 0).toBool() && mArt.valueAt(r, 3).toInt() > 0) ids.push_back(mArt.valueAt(r, 5).toInt());
    libres = store_.ValoresLibres(ids, campos);
  }
  for (int r = 0; r < mArt.recordCount(); ++r) {
    if (!mArt.valueAt(r, 0).toBool()) continue;
    const int copias = mArt.valueAt(r, 3).toInt();
    if (copias <= 0) continue;
    datos::Fila fila(static_cast<std::size_t>(nCampos));
    for (int c = 0; c < nDiseno; ++c) fila[static_cast<std::size_t>(c)] = mArt.valueAt(r, c);
    if (conCampPart()) {
      // operator[] gives an empty list for an id that has no values, so those columns stay null.
      const QVariantList& suyos = libres[mArt.valueAt(r, 5).toInt()];
      for (int i = 0; i < suyos.size(); ++i) fila[static_cast<std::size_t>(nDiseno + i)] = suyos[i];
    }
    // Pushes copies − 1 duplicates and then moves the original, so a count of 3 yields three
    // identical records.
    for (int k = 1; k < copias; ++k) filas.push_back(fila);
    filas.push_back(std::move(fila));
  }
  mArtImp.appendRecords(std::move(filas));
  mArtImp.first();
  // Returns mArt to the record that was current on entry. A negative recNo is left alone.
  if (actual >= 0) mArt.goTo(actual);
}

QByteArray ListaEtiquetas::ArchivoBarTender(bool noRegistrado) const {
  const int n = static_cast<int>(tIDPrecio.size());
  // Only the last chosen list's price goes into the file, for example Precio2 when there are two
  // lists. With no lists the price part is empty.
  const int campoPrecio = n > 0 ? mArt.fieldIndex(CampoPrecio(n)) : -1;
  QString texto;
  for (int r = 0; r < mArt.recordCount(); ++r) {
    if (!mArt.valueAt(r, 0).toBool()) continue;
    const QVariant precio = campoPrecio >= 0 ? mArt.valueAt(r, campoPrecio) : QVariant();
    QStringList partes{mArt.valueAt(r, 1).toString(), QString::number(mArt.valueAt(r, 3).toInt()),
                       precio.isValid() ? valores::Dinero::deDiezmilesimos(precio.toLongLong()).texto() : QString()};
    // In unregistered mode, Localizacion (column 9) goes between the price and the name. Ticked
    // rows with a count of 0 are still written.
    if (noRegistrado) partes << mArt.valueAt(r, 9).toString();
    partes << mArt.valueAt(r, 2).toString();
    texto += partes.join(u',') + QStringLiteral("\r\n");
  }
  return fb::aWin1252(texto);
}

}  // namespace etiquetas
