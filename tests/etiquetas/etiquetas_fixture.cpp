/*
 * Builds, for each label test, a company with a connected session, then puts the process back as
 * it was. The constructor points PROGRAMDATA at the temporary folder datos_ and keeps any earlier
 * value. It connects the session, adds price list 43 and replaces the tax procedure so prices come
 * back unchanged. Only then does it make the store over the session's database and view
 * transaction. The destructor undoes these steps in reverse order. The helpers run SQL on the
 * company base and insert articles, keys, prices and discount policies whose ids come from the
 * database.
 */
#include "etiquetas_fixture.h"

#include "comun/registro.h"

namespace etiquetas_test {

EtiquetasFixture::EtiquetasFixture() {
  apoyo::aseguraAplicacion();
  // The earlier value is kept only when the variable is set, so the destructor can choose between
  // restoring it and removing it.
  if (qEnvironmentVariableIsSet("PROGRAMDATA")) programData_ = qgetenv("PROGRAMDATA");
  qputenv("PROGRAMDATA", datos_.path().toLocal8Bit());
  erp_.conecta(sesion_);
  ejecuta(QStringLiteral("INSERT INTO PRECIOS_EMPRESA (PRECIO_EMPRESA_ID, NOMBRE) VALUES (43, 'Mayoreo')"));
  precioSinImpuesto();
  // The store comes last so that it sees list 43 and the replaced procedure.
  store_ = std::make_unique<etiquetas::EtiquetasStore>(sesion_.fbDatabase, sesion_.fbViewTrans);
}

EtiquetasFixture::~EtiquetasFixture() {
  // The store is released while the session it was built on still exists; the rollback that
  // follows discards every row the test wrote.
  store_.reset();
  sesion_.RollbackUpdate();
  comun::Sesion::instalar(nullptr);
  if (programData_) qputenv("PROGRAMDATA", *programData_);
  else qunsetenv("PROGRAMDATA");
}

void EtiquetasFixture::ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }

std::optional<fb::Campo> EtiquetasFixture::valor(const QString& sql, const Binds& binds) {
  return erp_.valor(erp::Base::Empresa, sql, binds);
}

void EtiquetasFixture::ajuste(const QString& carpeta, const QString& nombre, const QString& texto) {
  QString v = texto;
  comun::ValorRegistro(QString(), carpeta, QString(), nombre, v, false);
}

void EtiquetasFixture::precioSinImpuesto() {
  // The terminator is switched to ^ so the semicolons inside the procedure body do not end the
  // statement; every article then gets its price back with zero tax.
  ejecuta(QStringLiteral(
      "SET TERM ^;\n"
      "CREATE OR ALTER PROCEDURE PRECIO_CON_IMPTO_SI (V_ARTICULO_ID INTEGER, V_PRECIO NUMERIC(18,6), V_INCLUYE CHAR(1),"
      " V_TIPO CHAR(1), V_P5 NUMERIC(18,6), V_P6 NUMERIC(18,6), V_P7 NUMERIC(18,6), V_P8 CHAR(1), V_P9 CHAR(1))"
      " RETURNS (PRECIO_CON_IMPTO NUMERIC(18,6), IMPUESTOS NUMERIC(18,6)) AS BEGIN"
      " PRECIO_CON_IMPTO = V_PRECIO; IMPUESTOS = 0; SUSPEND; END^\nSET TERM ;^\n"));
}

int EtiquetasFixture::articulo(const QString& nombre, const QStringList& claves,
                               const std::vector<std::pair<int, double>>& precios) {
  // The -1 id is replaced by the one RETURNING gives back, and later inserts and the caller use
  // that one.
  const int id = valor(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) "
                                      "VALUES (-1, :n, 'PZA') RETURNING ARTICULO_ID"),
                       {{QStringLiteral("n"), nombre}})
                     ->aInt();
  // Only the first key gets the label role: {"A","B"} gives A role 17 and B role 18.
  for (int i = 0; i < claves.size(); ++i)
    valor(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, :c, :a, :r) RETURNING CLAVE_ARTICULO_ID"),
          {{QStringLiteral("c"), claves[i]}, {QStringLiteral("a"), id}, {QStringLiteral("r"), i == 0 ? kRolEtiqueta : kRolOtro}});
  for (const auto& [l, p] : precios)
    valor(QStringLiteral("INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, "
                         "PRECIO, MONEDA_ID) VALUES (-1, :a, :l, :p, 1) RETURNING PRECIO_ARTICULO_ID"),
          {{QStringLiteral("a"), id}, {QStringLiteral("l"), l}, {QStringLiteral("p"), p}});
  return id;
}

void EtiquetasFixture::descuento(int art, double pct) {
  // The values are formatted into the text rather than bound, and the policy id comes from the
  // ID_CATALOGOS generator.
  ejecuta(QStringLiteral("INSERT INTO POLITICAS_DSCTO_ART (POLITICA_DSCTO_ART_ID, NOMBRE, TIPO_DSCTO, ES_EXCLUSIVO, "
                         "ARTICULO_ID, DESCUENTO) VALUES (GEN_ID(ID_CATALOGOS, 1), 'P', 'P', 'N', %1, %2)")
              .arg(art)
              .arg(pct));
}

std::unique_ptr<etiquetas::ListaEtiquetas> EtiquetasFixture::lista(std::vector<int> listas) {
  // The list holds the fixture's store, so it must not outlive the fixture.
  auto l = std::make_unique<etiquetas::ListaEtiquetas>(*store_);
  l->sRol = kRolEtiqueta;
  l->iMoneda1 = 1;
  l->hoy = QDate(2025, 3, 5);
  // tIDPrecio and tNomPrecio grow together and stay index-aligned: kLista is named "Precio de
  // lista" and any other id "Mayoreo".
  for (int id : listas) {
    l->tIDPrecio.push_back(id);
    l->tNomPrecio << (id == kLista ? QStringLiteral("Precio de lista") : QStringLiteral("Mayoreo"));
  }
  // The dynamic fields are created after the price lists are set, so the lists are in place when
  // they are made.
  l->CreaCamposDinamicos({});
  return l;
}

}  // namespace etiquetas_test
