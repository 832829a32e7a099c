#include "compras/importa_excel_store.h"

#include "comun/sesion.h"
#include "plataforma/fb/empaque.h"

namespace compras {

namespace {

// What ARTICULOS.NOMBRE and CLAVES_ARTICULOS.CLAVE_ARTICULO hold. A cell
// longer than that names no article; bound as it is, it would fail the
// statement and end the whole import.
constexpr int kLargoNombre = 100;
constexpr int kLargoClave = 20;

int PrimerId(fb::Query& q) {
  const auto f = q.unaFila();
  return f ? (*f)[QStringLiteral("ARTICULO_ID")].aInt() : 0;
}

// A row of the lookups, packed: the name N and the key C, each of its
// column's type so it compares as it does bound to the single lookup.
const std::vector<fb::ColumnaEmpacada> kColumnasBusqueda = {
    {QStringLiteral("N"), QStringLiteral("TYPE OF COLUMN ARTICULOS.NOMBRE")},
    {QStringLiteral("C"), QStringLiteral("TYPE OF COLUMN CLAVES_ARTICULOS.CLAVE_ARTICULO")}};

// Both lookups of many rows over one packed text: the name, else the key;
// an empty text looks for nothing. Each row found answers with its place.
QString TextoBusqueda() {
  fb::BloqueEmpacado b;
  b.columnas = kColumnasBusqueda;
  b.salidas = {{QStringLiteral("ID"), QStringLiteral("INTEGER")}};
  b.cuerpo = QStringLiteral(
      "    ID = NULL;\n"
      "    IF (N <> '') THEN SELECT FIRST 1 ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = :N INTO :ID;\n"
      "    IF (ID IS NULL AND C <> '') THEN\n"
      "      SELECT FIRST 1 ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :C INTO :ID;\n"
      "    IF (ID IS NOT NULL) THEN SUSPEND;");
  return b.texto();
}

// A text as the lookup packs it: longer than the column, it looks for nothing.
QByteArray Texto(const QString& t, int largo) { return t.size() > largo ? QByteArray() : fb::aWin1252(t); }

}  // namespace

ImportaExcelStore::ImportaExcelStore(comun::Sesion& sesion)
    : qNombre_(sesion.fbDatabase, sesion.fbViewTrans),
      qClave_(sesion.fbDatabase, sesion.fbViewTrans),
      qLote_(sesion.fbDatabase, sesion.fbViewTrans) {
  qNombre_.setSql(QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = :NOM"));
  qClave_.setSql(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :NOM"));
}

int ImportaExcelStore::PorNombre(const QString& nombre) {
  if (nombre.size() > kLargoNombre) return 0;
  qNombre_.bind(QStringLiteral("NOM"), nombre);
  return PrimerId(qNombre_);
}

int ImportaExcelStore::PorClave(const QString& clave) {
  if (clave.size() > kLargoClave) return 0;
  qClave_.bind(QStringLiteral("NOM"), clave);
  return PrimerId(qClave_);
}

std::vector<int> ImportaExcelStore::Busca(const std::vector<Busqueda>& filas) {
  std::vector<int> ids(filas.size(), 0);
  if (filas.empty()) return ids;
  if (qLote_.sql().isEmpty()) {
    qLote_.setParamCheck(false);
    qLote_.setSql(TextoBusqueda());
  }
  // A row packs in at most 130 bytes: a text carries kPorLote rows of
  // common names and keys, and never fewer than 246.
  fb::Empaque texto(kColumnasBusqueda, kPorLote);
  for (std::size_t desde = 0, hasta = 0; desde < filas.size(); desde = hasta) {
    hasta = texto.llena(desde, filas.size(), [&](std::size_t j) {
      return QByteArrayList{Texto(filas[j].nombre, kLargoNombre), Texto(filas[j].clave, kLargoClave)};
    });
    qLote_.clearBindings();
    qLote_.bind(0, texto.texto());
    qLote_.exec();
    const int i = qLote_.indiceCampo(QStringLiteral("I"));
    const int id = qLote_.indiceCampo(QStringLiteral("ID"));
    while (qLote_.fetch()) ids[desde + static_cast<std::size_t>(qLote_.campo(i).aInt())] = qLote_.campo(id).aInt();
  }
  return ids;
}

}  // namespace compras
