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
  return f ? (*f)[QStringLiteral("ARTICULO_ID")].aInt() : 0;
}

// Both lookups of kPorLote rows: the name N<i>, else the key C<i>; a NULL
// text looks for nothing. Each row found answers with its place.
QString TextoBusqueda(int filas) {
  QString params;
  QString cuerpo;
  for (int i = 0; i < filas; ++i) {
    if (i > 0) params += QStringLiteral(", ");
    params += QStringLiteral("N%1 VARCHAR(%2) = ?, C%1 VARCHAR(%3) = ?").arg(i).arg(kLargoNombre).arg(kLargoClave);
    cuerpo += QStringLiteral(
                  "  ID = NULL;\n"
                  "  IF (N%1 IS NOT NULL) THEN SELECT FIRST 1 ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = :N%1 INTO :ID;\n"
                  "  IF (ID IS NULL AND C%1 IS NOT NULL) THEN\n"
                  "    SELECT FIRST 1 ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :C%1 INTO :ID;\n"
                  "  IF (ID IS NOT NULL) THEN BEGIN I = %1; SUSPEND; END\n")
                  .arg(i);
  }
  return QStringLiteral("EXECUTE BLOCK (") + params + QStringLiteral(") RETURNS (I INTEGER, ID INTEGER) AS\nBEGIN\n") +
         cuerpo + QStringLiteral("END");
}

// A text bound to a lookup: empty or longer than the column looks for nothing.
fb::Valor Texto(const QString& t, int largo) {
  return t.isEmpty() || t.size() > largo ? fb::Valor(fb::Nulo{}) : fb::Valor(t);
}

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
    qLote_.setSql(TextoBusqueda(kPorLote));
  }
  for (std::size_t desde = 0; desde < filas.size(); desde += kPorLote) {
    qLote_.clearBindings();
    for (int i = 0; i < kPorLote; ++i) {
      const std::size_t j = desde + static_cast<std::size_t>(i);
      if (j >= filas.size()) break;  // unbound places stay NULL
      qLote_.bind(2 * i, Texto(filas[j].nombre, kLargoNombre));
      qLote_.bind(2 * i + 1, Texto(filas[j].clave, kLargoClave));
    }
    qLote_.exec();
    const int i = qLote_.indiceCampo(QStringLiteral("I"));
    const int id = qLote_.indiceCampo(QStringLiteral("ID"));
    while (qLote_.fetch()) ids[desde + static_cast<std::size_t>(qLote_.campo(i).aInt())] = qLote_.campo(id).aInt();
  }
  return ids;
}

}  // namespace compras
