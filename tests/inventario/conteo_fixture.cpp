/*
 * Implements the count-test fixture. The constructor brings up a temporary company, connects the
 * session to it, adds a second warehouse, sets the local folio, and last opens a separate
 * attachment (obs_). valor, numero and filas read through obs_, each in its own committed
 * transaction, so they see only what was committed. articulo and movimiento insert through valor,
 * so their rows commit independently of the session. linea, nuevoDocumento and nuevaEntrada only
 * build objects in memory, and guardado stores one through ConteoStore. The destructor rolls back
 * the session's update work and uninstalls the session.
 */
#include "conteo_fixture.h"

#include "comun/registro.h"
#include "inventario/conteo_store.h"

namespace conteo_test {

// The attachment is opened in the body, after tr_ has already been bound to db_ by its member
// initialiser.
OtraEstacion::OtraEstacion(const fb::ParametrosConexion& p) { db_.conectar(p); }

// Every statement runs in tr_, which is never committed here, so the rows it changed stay locked
// against other attachments until termina. The returned count lets a test check that the lock
// really took hold, e.g. 1 for the folio row.
int OtraEstacion::ejecuta(const QString& sql, const Binds& binds) {
  fb::Query q(db_, tr_);
  q.setSql(sql);
  for (const auto& [n, v] : binds) q.bind(n, v);
  q.exec();
  return q.filasAfectadas();
}

// Rolling back discards all of this station's changes and releases the row locks it held.
void OtraEstacion::termina() { tr_.rollback(); }

// Warehouse 500 matches kOtroAlmacen. The folio setting is written with kFolioLocal, which is the
// value folioLocal() is later compared against.
ConteoFixture::ConteoFixture(apoyo::ErpTemporal::Opciones opciones) : erp_(opciones) {
  apoyo::aseguraAplicacion();
  erp_.conecta(sesion_);
  ejecuta(QStringLiteral(
      "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, NOMBRE_ABREV, ES_PREDET) VALUES (500, 'Otro', 'OTRO', 'N')"));
  QString folio = kFolioLocal;
  comun::ValorRegistro(QString(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("Folio Inventario"), folio, false);
  // Created last, on the company database, as an attachment separate from the session's. Reads
  // through it never see the session's uncommitted work.
  obs_ = std::make_unique<fb::Database>();
  obs_->conectar(erp_.parametros(erp::Base::Empresa));
}

// Update work a test left open is discarded first. Then the installed session, which may point at
// sesion_, is cleared before sesion_ is destroyed.
ConteoFixture::~ConteoFixture() {
  sesion_.RollbackUpdate();
  comun::Sesion::instalar(nullptr);
}

// The id is passed as -1 and the stored one is read back through RETURNING. The name "ART " +
// clave is the same one linea gives.
int ConteoFixture::articulo(const QString& clave) {
  const int id = valor(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) "
                                      "VALUES (-1, :n, 'PZA') RETURNING ARTICULO_ID"),
                       {{QStringLiteral("n"), QStringLiteral("ART ") + clave}})
                     ->aInt();
  // The key row is inserted positionally, so it depends on the table's column order. Its RETURNING
  // value is not used.
  valor(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, :c, :a, 17) RETURNING CLAVE_ARTICULO_ID"),
        {{QStringLiteral("c"), clave}, {QStringLiteral("a"), id}});
  return id;
}

void ConteoFixture::movimiento(int art, const QString& naturaleza, double unidades, const QDateTime& momento,
                               int almacen, const QString& aplicado, const QString& cancelado) {
  // Any naturaleza other than "E" takes the other concept id.
  const bool entrada = naturaleza == QLatin1String("E");
  // FECHA gets only the date of momento, while FECHA_HORA_CREACION gets the full timestamp. Every
  // movement shares folio 'M1'.
  const int doc = valor(QStringLiteral(
      "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
      "CANCELADO, APLICADO, FECHA_HORA_CREACION) VALUES (-1, :alm, :con, 'M1', :nat, :f, :can, :apl, :m) "
      "RETURNING DOCTO_IN_ID"),
      {{QStringLiteral("alm"), almacen}, {QStringLiteral("con"), entrada ? 22 : 26},
       {QStringLiteral("nat"), naturaleza}, {QStringLiteral("f"), momento.date()},
       {QStringLiteral("can"), cancelado}, {QStringLiteral("apl"), aplicado}, {QStringLiteral("m"), momento}})
                      ->aInt();
  valor(QStringLiteral("INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, ARTICULO_ID, "
                       "TIPO_MOVTO, UNIDADES) VALUES (-1, :d, :alm, :a, :nat, :u) RETURNING DOCTO_IN_DET_ID"),
        {{QStringLiteral("d"), doc}, {QStringLiteral("alm"), almacen}, {QStringLiteral("a"), art},
         {QStringLiteral("nat"), naturaleza}, {QStringLiteral("u"), unidades}});
}

// Only builds the line; nothing is stored. With the default kCaptura, Fecha is 2024-05-10 and
// Fecha_Hora is 09:00 that day.
inventario::LineaConteo ConteoFixture::linea(int art, const QString& clave, double cantidad,
                                             const QDateTime& captura) const {
  inventario::LineaConteo l;
  l.ID_Articulo = art;
  l.Clave = clave;
  l.Nombre = QStringLiteral("ART ") + clave;
  l.Cantidad = cantidad;
  l.Fecha = captura.date();
  l.Fecha_Hora = captura;
  return l;
}

inventario::DocumentoConteo ConteoFixture::nuevoDocumento() const {
  inventario::DocumentoConteo d;
  d.Almacen_ID = kAlmacen;
  d.FechaDocumento = kCaptura.date();
  d.FechaCreacion = kCaptura;
  d.Descripcion = QStringLiteral("Conteo de prueba");
  d.Editado = true;
  return d;
}

inventario::DocumentoMovimiento ConteoFixture::nuevaEntrada() const {
  inventario::DocumentoMovimiento mov;
  mov.Almacen_ID = kAlmacen;
  mov.Concepto_ID = 25;  // "Devolución (entrada)"
  mov.Concepto = QStringLiteral("Devolución (entrada)");
  mov.Naturaleza = QStringLiteral("E");
  mov.Fecha = kCaptura.date();
  return mov;
}

// EXPECT rather than ASSERT, so the caller's test goes on and the refusal text is printed. Editado
// is cleared afterwards so the result looks like a document just loaded.
inventario::DocumentoConteo ConteoFixture::guardado(const std::vector<inventario::LineaConteo>& lineas) {
  inventario::DocumentoConteo d = nuevoDocumento();
  inventario::ConteoStore store(sesion_);
  EXPECT_TRUE(hecho([&] { store.GuardarInventario(d, lineas); })) << textoRechazo().toStdString();
  d.Editado = false;
  return d;
}

// Each call opens and commits its own transaction on obs_, so it reflects what was committed
// before the call.
std::optional<fb::Campo> ConteoFixture::valor(const QString& sql, const Binds& binds) {
  fb::Transaction tr(*obs_);
  auto v = fb::valorUnico(*obs_, tr, sql, binds);
  tr.commit();
  return v;
}

// -1e9 stands for no row or NULL, so a missing value cannot pass an EXPECT_EQ against 0.
double ConteoFixture::numero(const QString& sql, const Binds& binds) {
  const auto v = valor(sql, binds);
  return v && !v->esNulo() ? v->aDouble() : -1e9;
}

// Each row becomes its fields joined by '|', with NULL written as "<null>", e.g. "F00000001|P|N".
QStringList ConteoFixture::filas(const QString& sql, const Binds& binds) {
  fb::Transaction tr(*obs_);
  fb::Query q(*obs_, tr);
  q.setSql(sql);
  for (const auto& [n, v] : binds) q.bind(n, v);
  q.exec();
  QStringList r;
  while (q.fetch()) {
    QStringList campos;
    for (int i = 0; i < q.numCampos(); ++i)
      campos << (q.campo(i).esNulo() ? QStringLiteral("<null>") : q.campo(i).aString());
    r << campos.join(u'|');
  }
  tr.commit();
  return r;
}

// Runs through erp_, not through the session or obs_.
void ConteoFixture::ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }

// The value row is found through its parent row named 'Inventarios'.
QString ConteoFixture::folioLocal() {
  return valor(QStringLiteral("SELECT V.VALOR FROM KVR_REGISTRO V JOIN KVR_REGISTRO C ON C.REGISTRO_ID = V.PADRE_ID "
                              "WHERE V.NOMBRE = 'Folio Inventario' AND C.NOMBRE = 'Inventarios'"))
      ->aString();
}

QString ConteoFixture::folioErp() {
  return valor(QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"))->aString();
}

}  // namespace conteo_test
