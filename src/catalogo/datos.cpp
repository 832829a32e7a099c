/*
 * Builds the editor's in-memory tables and adds three helpers that work on them. Each table is
 * owned by the Tfdatos object as its QObject parent and carries the name of its member. NuevaFila
 * adds a row to any table and fills in defaults for the list tables, choosing them by comparing
 * the table's address with the members. VaciaListas clears the list tables and leaves the lookups
 * loaded. NombreDe turns a key into its lookup name for display. The default members are read at
 * each NuevaFila call, so they stay null in new rows until they are set.
 */
#include "catalogo/datos.h"

namespace catalogo {

using datos::TipoCampo;

namespace {

// The parent takes ownership, so every table is deleted with Tfdatos; the object name matches the
// member that stores it.
datos::MemTable* tabla(QObject* padre, const char* nombre) {
  auto* t = new datos::MemTable(padre);
  t->setObjectName(QLatin1String(nombre));
  return t;
}

// The ID plus Nombre layout that NombreDe reads; Nombre holds up to 50 characters.
void idNombre(datos::MemTable& t) {
  t.addField(QStringLiteral("ID"), TipoCampo::Integer);
  t.addField(QStringLiteral("Nombre"), TipoCampo::String, 50);
}

}  // namespace

Tfdatos::Tfdatos(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("fdatos"));
  mLineas = tabla(this, "mLineas");
  mLineas->addField(QStringLiteral("linea_id"), TipoCampo::Integer);
  mLineas->addField(QStringLiteral("nombre"), TipoCampo::String, 50);
  mLineas->addField(QStringLiteral("predeterminado"), TipoCampo::String, 1);

  mRolesClaves = tabla(this, "mRolesClaves");
  idNombre(*mRolesClaves);
  mRolesClaves->addField(QStringLiteral("Principal"), TipoCampo::String, 1);

  mClaves = tabla(this, "mClaves");
  mClaves->addField(QStringLiteral("clave_articulo_id"), TipoCampo::Integer);
  mClaves->addField(QStringLiteral("clave"), TipoCampo::String, 20);
  mClaves->addField(QStringLiteral("rol_id"), TipoCampo::Integer);

  mEstatus = tabla(this, "mEstatus");
  // This lookup keys by a one-character string instead of an integer; NombreDe still matches
  // because it coerces the key to the ID field's type.
  mEstatus->addField(QStringLiteral("ID"), TipoCampo::String, 1);
  mEstatus->addField(QStringLiteral("Nombre"), TipoCampo::String, 50);

  mPrecios = tabla(this, "mPrecios");
  mPrecios->addField(QStringLiteral("PrecioArticuloID"), TipoCampo::Integer);
  mPrecios->addField(QStringLiteral("PrecioEmpresaID"), TipoCampo::Integer);
  mPrecios->addField(QStringLiteral("Precio"), TipoCampo::Currency);
  mPrecios->addField(QStringLiteral("Moneda"), TipoCampo::Integer);
  mPrecios->addField(QStringLiteral("Margen"), TipoCampo::Float);
  mPrecios->addField(QStringLiteral("UltCambio"), TipoCampo::DateTime);
  mPrecios->addField(QStringLiteral("IVA"), TipoCampo::Currency);
  mPrecios->addIndex(QStringLiteral("PrecioEmpresaID"));

  mPedimentos = tabla(this, "mPedimentos");
  mPedimentos->addField(QStringLiteral("ID"), TipoCampo::String, 1);
  mPedimentos->addField(QStringLiteral("Nombre"), TipoCampo::String, 50);

  mPreciosEmpresa = tabla(this, "mPreciosEmpresa");
  idNombre(*mPreciosEmpresa);

  mImpuestosArt = tabla(this, "mImpuestosArt");
  mImpuestosArt->addField(QStringLiteral("ID"), TipoCampo::Integer);
  mImpuestosArt->addField(QStringLiteral("impuesto_id"), TipoCampo::Integer);
  mImpuestosArt->addIndex(QStringLiteral("impuesto_id"));

  mImpuestos = tabla(this, "mImpuestos");
  idNombre(*mImpuestos);
  mMonedas = tabla(this, "mMonedas");
  idNombre(*mMonedas);

  mNivelesInventario = tabla(this, "mNivelesInventario");
  mNivelesInventario->addField(QStringLiteral("ID"), TipoCampo::Integer);
  mNivelesInventario->addField(QStringLiteral("articulo_id"), TipoCampo::Integer);
  mNivelesInventario->addField(QStringLiteral("almacen_id"), TipoCampo::Integer);
  mNivelesInventario->addField(QStringLiteral("localizacion"), TipoCampo::String, 15);
  mNivelesInventario->addField(QStringLiteral("inv_maximo"), TipoCampo::Float);
  mNivelesInventario->addField(QStringLiteral("p_reorden"), TipoCampo::Float);
  mNivelesInventario->addField(QStringLiteral("inv_minimo"), TipoCampo::Float);
  mNivelesInventario->addIndex(QStringLiteral("almacen_id"));

  mAlmacenes = tabla(this, "mAlmacenes");
  idNombre(*mAlmacenes);
}

// The defaults go into the row that append leaves current, before post; recNo then gives that
// row's position. A table not named below gets a row with no values set.
int Tfdatos::NuevaFila(datos::MemTable& t) {
  t.append();
  if (&t == mClaves) {
    t.setValue(QStringLiteral("rol_id"), rolPrincipal);
  } else if (&t == mImpuestosArt) {
    t.setValue(QStringLiteral("impuesto_id"), impuestoPredet);
  } else if (&t == mPrecios) {
    t.setValue(QStringLiteral("Moneda"), monedaPredet);
    t.setValue(QStringLiteral("PrecioEmpresaID"), primeraLista);
  } else if (&t == mNivelesInventario) {
    // Inventory levels start with ID -1 and zero amounts, not nulls.
    t.setValue(QStringLiteral("ID"), -1);
    for (const char* c : {"inv_maximo", "p_reorden", "inv_minimo"}) t.setValue(QLatin1String(c), 0.0);
  }
  t.post();
  return t.recNo();
}

void Tfdatos::VaciaListas() {
  // Only the article's own lists are emptied; the lookup tables and the default members are kept.
  for (datos::MemTable* t : {mClaves, mPrecios, mImpuestosArt, mNivelesInventario}) t->emptyTable();
}

QString Tfdatos::NombreDe(const datos::MemTable& lookup, const QVariant& clave) {
  // A null key returns empty text at once, so it never matches a row, not even one whose ID is
  // null.
  if (!clave.isValid()) return {};
  const int campoId = lookup.fieldIndex(QStringLiteral("ID"));
  const int campoNombre = lookup.fieldIndex(QStringLiteral("Nombre"));
  // Linear scan over every row; the key is coerced to the ID field's type first, so a key passed
  // in another type can still equal the stored ID.
  for (int i = 0; i < lookup.recordCount(); ++i)
    if (lookup.valueAt(i, campoId) == lookup.coerce(campoId, clave)) return lookup.valueAt(i, campoNombre).toString();
  return {};
}

}  // namespace catalogo
