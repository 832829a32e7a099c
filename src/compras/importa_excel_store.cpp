#include "compras/importa_excel_store.h"

#include "comun/sesion.h"

namespace compras {

namespace {

// What ARTICULOS.NOMBRE and CLAVES_ARTICULOS.CLAVE_ARTICULO hold. A cell
// longer than that names no article; bound as it is, it would fail the
// statement and end the whole import.
constexpr int kLargoNombre = 100;
constexpr int kLargoClave = 20;

int PrimerId(fb::Query& q) {
  const auto f = q.unaFila();
  return f && !(*f)[0].esNulo() ? (*f)[0].aInt() : 0;
}

}  // namespace

ImportaExcelStore::ImportaExcelStore(comun::Sesion& sesion)
    : s_(sesion), qNombre_(sesion.fbDatabase, sesion.fbUpdateTrans), qClave_(sesion.fbDatabase, sesion.fbUpdateTrans) {
  qNombre_.setSql(QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = :NOM"));
  qClave_.setSql(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :NOM"));
}

int ImportaExcelStore::PorNombre(const QString& nombre) {
  if (nombre.size() > kLargoNombre) return 0;
  s_.StartUpdate();
  qNombre_.bind(QStringLiteral("NOM"), nombre);
  return PrimerId(qNombre_);
}

int ImportaExcelStore::PorClave(const QString& clave) {
  if (clave.size() > kLargoClave) return 0;
  s_.StartUpdate();
  qClave_.bind(QStringLiteral("NOM"), clave);
  return PrimerId(qClave_);
}

}  // namespace compras
