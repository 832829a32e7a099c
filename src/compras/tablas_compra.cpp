/*
 * Builds the editor's four memory tables with their fields and indexes, each owned by the given
 * window, and refills them. Currencies and suppliers come from the CmpDetalleStore; warehouses and
 * related documents come from lists the caller supplies. Every fill empties its table first, so a
 * reload never doubles the rows.
 */
#include "compras/tablas_compra.h"

#include "plataforma/datos/memtable.h"

#include <QCoreApplication>

namespace compras {

namespace {

// Owned by dueno, so the table lives as long as the window rather than as long as this object.
datos::MemTable* tabla(QObject* dueno, const char* nombre) {
  auto* t = new datos::MemTable(dueno);
  t->setObjectName(QLatin1String(nombre));
  return t;
}

}  // namespace

TablasCompra::TablasCompra(QObject* dueno, comun::Sesion& sesion)
    : mMonedas(tabla(dueno, "mMonedas")),
      mProvs(tabla(dueno, "mProvs")),
      mAlmacenes(tabla(dueno, "mAlmacenes")),
      mRelacion(tabla(dueno, "mRelacion")),
      store_(sesion) {
  using datos::TipoCampo;
  mMonedas->addField(QStringLiteral("Moneda_id"), TipoCampo::Integer);
  mMonedas->addField(QStringLiteral("Nombre"), TipoCampo::String, 30);
  mMonedas->addField(QStringLiteral("ClaveFiscal"), TipoCampo::String, 3);
  mProvs->addField(QStringLiteral("id"), TipoCampo::Integer);
  mProvs->addField(QStringLiteral("clave"), TipoCampo::String, 20);
  mProvs->addField(QStringLiteral("nombre"), TipoCampo::String, 100);
  mProvs->addField(QStringLiteral("rfc"), TipoCampo::String, 18);
  mProvs->addField(QStringLiteral("Moneda_id"), TipoCampo::Integer);
  mProvs->addIndex(QStringLiteral("clave"));
  mProvs->addIndex(QStringLiteral("nombre"));
  mAlmacenes->addField(QStringLiteral("ID"), TipoCampo::Integer);
  mAlmacenes->addField(QStringLiteral("Nombre"), TipoCampo::String, 100);
  mAlmacenes->addField(QStringLiteral("Predet"), TipoCampo::Boolean);
  mRelacion->addField(QStringLiteral("Liga_id"), TipoCampo::Integer);
  mRelacion->addField(QStringLiteral("Documento"), TipoCampo::String, 30);
  mRelacion->addField(QStringLiteral("Folio"), TipoCampo::String, 9);
  mRelacion->addField(QStringLiteral("Fecha"), TipoCampo::Date);
  mRelacion->addField(QStringLiteral("docto_fte_id"), TipoCampo::Integer);
  mRelacion->addField(QStringLiteral("docto_dest_id"), TipoCampo::Integer);
}

QVariant TablasCompra::CargaMonedas() {
  mMonedas->emptyTable();
  QVariant predet;
  for (const MonedaCompra& m : store_.Monedas()) {
    mMonedas->appendRecord({m.id, m.nombre, m.claveFiscal});
    // Only the id is kept. When several currencies are marked default the last one wins; with
    // none, the QVariant stays null.
    if (m.predet) predet = m.id;
  }
  return predet;
}

void TablasCompra::CargaProveedores() {
  mProvs->emptyTable();
  int n = 0;
  for (const ProveedorLista& p : store_.Proveedores()) {
    mProvs->appendRecord({p.id, p.clave, p.nombre, p.rfc, p.moneda});
    // Every 55th row lets painting and other queued events run, but not user input, so the user
    // cannot act on a half-filled list.
    if (++n % 55 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  mProvs->sortBy(QStringLiteral("nombre"));
  // Set only after the whole list is read and sorted; a store that throws leaves it false.
  ProvListos = true;
}

void TablasCompra::CargaAlmacenes(const std::vector<AlmacenCompra>& almacenes) {
  mAlmacenes->emptyTable();
  for (const AlmacenCompra& a : almacenes) mAlmacenes->appendRecord({a.id, a.nombre, a.predet});
}

void TablasCompra::MuestraRelacion(const std::vector<DocumentoRelacionado>& documentos) {
  mRelacion->emptyTable();
  // An id of 0 is none: a source listed without its link, a destination not yet stored.
  const auto id = [](int v) { return v > 0 ? QVariant(v) : QVariant(); };
  for (const DocumentoRelacionado& d : documentos)
    mRelacion->appendRecord({id(d.liga), d.tipo ? LetraDe(*d.tipo) : QString(), d.folio, d.fecha, id(d.fte), id(d.dest)});
}

}  // namespace compras
