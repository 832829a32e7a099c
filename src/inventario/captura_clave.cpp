#include "inventario/captura_clave.h"

#include "comun/sesion.h"

#include <algorithm>
#include <cmath>

namespace inventario {
namespace {

const QString kClave = QStringLiteral(
    "SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :clave");
// The principal key is the key whose role is named "Clave principal" (in any
// letter case), not the key that was typed.
const QString kArticulo = QStringLiteral(
    "SELECT A.ARTICULO_ID, A.NOMBRE, A.ES_ALMACENABLE, A.ESTATUS, A.UNIDAD_VENTA,\n"
    "  (SELECT FIRST 1 C.CLAVE_ARTICULO FROM CLAVES_ARTICULOS C\n"
    "     JOIN ROLES_CLAVES_ARTICULOS R ON R.ROL_CLAVE_ART_ID = C.ROL_CLAVE_ART_ID\n"
    "   WHERE C.ARTICULO_ID = A.ARTICULO_ID AND UPPER(R.NOMBRE) CONTAINING 'CLAVE PRINCIPAL') AS CLAVE\n"
    "FROM ARTICULOS A WHERE A.ARTICULO_ID = :articulo");
const QString kExistencia = QStringLiteral("EXECUTE PROCEDURE KVR_CALC_DISP_ARTALM(:articulo, :almacen)");

// The stock of many articles of one warehouse in one statement: their ids
// go as one text of decimal ids separated by commas (bound, never spliced),
// which the block walks, so a round trip carries hundreds of articles
// instead of one. An empty text returns no row.
const QString kExistencias = QStringLiteral(
    "EXECUTE BLOCK (ALMACEN INTEGER = ?, IDS VARCHAR(%1) = ?)\n"
    "RETURNS (ID INTEGER, EXISTENCIA NUMERIC(18,5))\n"
    "AS\n"
    "DECLARE P INTEGER = 1;\n"
    "DECLARE Q INTEGER;\n"
    "DECLARE C NUMERIC(18,5);\n"
    "DECLARE D NUMERIC(18,5);\n"
    "DECLARE K NUMERIC(15,2);\n"
    "BEGIN\n"
    "  WHILE (P <= CHAR_LENGTH(IDS)) DO BEGIN\n"
    "    Q = POSITION(',', IDS, P);\n"
    "    IF (Q = 0) THEN Q = CHAR_LENGTH(IDS) + 1;\n"
    "    ID = CAST(SUBSTRING(IDS FROM P FOR Q - P) AS INTEGER);\n"
    "    EXECUTE PROCEDURE KVR_CALC_DISP_ARTALM(:ID, :ALMACEN) RETURNING_VALUES :EXISTENCIA, :C, :D, :K;\n"
    "    SUSPEND;\n"
    "    P = Q + 1;\n"
    "  END\n"
    "END");
// The ids' text of one statement: at least 360 ids of the longest kind, and
// short enough: through the server a text parameter of 10 KB or more made
// the statement several times slower than the same ids sent in pieces.
constexpr int kTextoIds = 4000;

std::int64_t llaveExistencia(int articulo, int almacen) {
  return (static_cast<std::int64_t>(articulo) << 32) | static_cast<std::uint32_t>(almacen);
}

Captura refusa(ResultadoCaptura r, const QString& clave = {}) {
  return Captura{r, {}, TextoCaptura(r, clave)};
}

}  // namespace

QString TextoCaptura(ResultadoCaptura r, const QString& clave) {
  switch (r) {
    case ResultadoCaptura::SinAlmacen: return QStringLiteral("Debe seleccionar un almacén");
    case ResultadoCaptura::ClaveNoExiste:
      return QStringLiteral("El artículo con clave: '") + clave + QStringLiteral("' no existe, favor de verificar");
    case ResultadoCaptura::NoEditando:
      return QStringLiteral("No se está modificando el documento, no se permite agregar artículos");
    case ResultadoCaptura::NoExiste: return QStringLiteral("El artículo no existe");
    case ResultadoCaptura::NoAlmacenable: return QStringLiteral("El artículo no es almacenable.");
    case ResultadoCaptura::DadoDeBaja: return QStringLiteral("El artículo está dado de baja");
    default: return {};
  }
}

// Every lookup is a read of committed rows outside any unit of work: the view transaction.
CapturaClave::CapturaClave(comun::Sesion& s)
    : qClave_(s.fbDatabase, s.fbViewTrans), qArticulo_(s.fbDatabase, s.fbViewTrans),
      qExistencia_(s.fbDatabase, s.fbViewTrans), qExistencias_(s.fbDatabase, s.fbViewTrans) {
  qClave_.setSql(kClave);
  qArticulo_.setSql(kArticulo);
  qExistencia_.setSql(kExistencia);
  for (fb::Query* q : {&qClave_, &qArticulo_, &qExistencia_, &qExistencias_}) q->setAutoStart(true);
  qExistencias_.setParamCheck(false);  // the block's body names its own parameters
}

Captura CapturaClave::captureKey(const QString& texto, const ContextoCaptura& ctx) {
  if (ctx.almacen < 1) return refusa(ResultadoCaptura::SinAlmacen);
  if (texto.isEmpty()) return refusa(ResultadoCaptura::ClaveVacia);
  const int articulo = BuscaClave(texto.trimmed());
  if (articulo == 0) return refusa(ResultadoCaptura::ClaveNoExiste, texto);
  return AgregaArt(articulo, ctx);
}

Captura CapturaClave::AgregaArt(int articulo, const ContextoCaptura& ctx) {
  if (articulo <= 0) return refusa(ResultadoCaptura::IdInvalido);
  if (!ctx.editando) return refusa(ResultadoCaptura::NoEditando);
  Captura c{ResultadoCaptura::Agregado, {}, {}};
  QString almacenable, estatus;
  if (!leeArticulo(articulo, c.articulo, almacenable, estatus)) return refusa(ResultadoCaptura::NoExiste);
  if (almacenable == QLatin1String("N")) return refusa(ResultadoCaptura::NoAlmacenable);
  if (estatus == QLatin1String("B")) return refusa(ResultadoCaptura::DadoDeBaja);
  c.articulo.existencia = ExistenciaActual(articulo, ctx.almacen);
  // "As a whole number": the stock truncated, so 0.4 counts as none.
  if (ctx.preguntaSinExistencia && std::trunc(c.articulo.existencia) == 0)
    c.resultado = ResultadoCaptura::ConfirmarSinExistencia;
  return c;
}

int CapturaClave::BuscaClave(const QString& clave) {
  // Article keys hold at most 20 characters: a longer text (a barcode of
  // another system, two scans run together) is no key, and binding it to
  // the key's parameter would be refused by the server.
  constexpr qsizetype kLargoClave = 20;
  if (clave.size() > kLargoClave) return 0;
  qClave_.bind(QStringLiteral("clave"), clave);
  qClave_.exec();
  const int id = qClave_.fetch() ? qClave_.campo(QStringLiteral("ARTICULO_ID")).aInt() : 0;
  qClave_.close();
  return id;
}

bool CapturaClave::leeArticulo(int articulo, ArticuloCaptura& a, QString& almacenable, QString& estatus) {
  qArticulo_.bind(QStringLiteral("articulo"), articulo);
  qArticulo_.exec();
  const bool hay = qArticulo_.fetch();
  if (hay) {
    a.id = qArticulo_.campo(QStringLiteral("ARTICULO_ID")).aInt();
    a.nombre = qArticulo_.campo(QStringLiteral("NOMBRE")).aString();
    almacenable = qArticulo_.campo(QStringLiteral("ES_ALMACENABLE")).aString();
    estatus = qArticulo_.campo(QStringLiteral("ESTATUS")).aString();
    a.unidad = qArticulo_.campo(QStringLiteral("UNIDAD_VENTA")).aString();
    a.clave = qArticulo_.campo(QStringLiteral("CLAVE")).aString();
  }
  qArticulo_.close();
  return hay;
}

double CapturaClave::Existencia(int articulo, int almacen) {
  const std::int64_t llave = llaveExistencia(articulo, almacen);
  if (auto it = existencias_.find(llave); it != existencias_.end()) return it->second;
  const double e = ExistenciaActual(articulo, almacen);
  existencias_.emplace(llave, e);
  return e;
}

double CapturaClave::ExistenciaActual(int articulo, int almacen) {
  qExistencia_.bind(QStringLiteral("articulo"), articulo);
  qExistencia_.bind(QStringLiteral("almacen"), almacen);
  qExistencia_.exec();
  const double e = qExistencia_.fetch() ? qExistencia_.campo(QStringLiteral("EXIS_ACTUAL")).aDouble() : 0;
  qExistencia_.close();
  ++llamadas_;
  return e;
}

void CapturaClave::anotaExistencia(int articulo, int almacen, double existencia) {
  existencias_.emplace(llaveExistencia(articulo, almacen), existencia);
}

QString BloqueConExistencia(const QString& parametros, const QStringList& salidas, const QString& select,
                            const QString& articulo, const QString& almacen) {
  QStringList variables;
  for (const QString& s : salidas) variables << u':' + s.section(u' ', 0, 0);
  return QStringLiteral(
             "EXECUTE BLOCK (%1)\n"
             "RETURNS (%2, EXISTENCIA NUMERIC(18,5))\n"
             "AS\n"
             "DECLARE ARTICULO_PREVIO INTEGER;\n"
             "DECLARE ALMACEN_PREVIO INTEGER;\n"
             "DECLARE C NUMERIC(18,5);\n"
             "DECLARE D NUMERIC(18,5);\n"
             "DECLARE K NUMERIC(15,2);\n"
             "BEGIN\n"
             "  FOR %3\n"
             "  INTO %4 DO\n"
             "  BEGIN\n"
             "    EXISTENCIA = NULL;\n"
             "    IF (ARTICULO_PREVIO IS NULL OR :%5 <> ARTICULO_PREVIO OR :%6 <> ALMACEN_PREVIO) THEN\n"
             "    BEGIN\n"
             "      EXECUTE PROCEDURE KVR_CALC_DISP_ARTALM(:%5, :%6) RETURNING_VALUES :EXISTENCIA, :C, :D, :K;\n"
             "      EXISTENCIA = COALESCE(EXISTENCIA, 0);\n"
             "      ARTICULO_PREVIO = :%5;\n"
             "      ALMACEN_PREVIO = :%6;\n"
             "    END\n"
             "    SUSPEND;\n"
             "  END\n"
             "END")
      .arg(parametros, salidas.join(QStringLiteral(", ")), select, variables.join(QStringLiteral(", ")), articulo,
           almacen);
}

void CapturaClave::LeeExistencias(const std::vector<std::pair<int, int>>& articulosAlmacen) {
  // The pairs still to read, each once, grouped by warehouse in the order met.
  std::vector<std::pair<int, std::vector<int>>> porAlmacen;
  std::unordered_map<std::int64_t, bool> pedidos;
  for (const auto& [articulo, almacen] : articulosAlmacen) {
    const std::int64_t llave = llaveExistencia(articulo, almacen);
    if (existencias_.contains(llave) || !pedidos.emplace(llave, true).second) continue;
    auto it = std::find_if(porAlmacen.begin(), porAlmacen.end(), [&](const auto& p) { return p.first == almacen; });
    if (it == porAlmacen.end()) it = porAlmacen.insert(porAlmacen.end(), {almacen, {}});
    it->second.push_back(articulo);
  }
  if (porAlmacen.empty()) return;
  if (qExistencias_.sql().isEmpty()) qExistencias_.setSql(kExistencias.arg(kTextoIds));
  for (const auto& [almacen, articulos] : porAlmacen) {
    for (std::size_t desde = 0; desde < articulos.size();) {
      QString ids;
      std::size_t hasta = desde;
      for (; hasta < articulos.size(); ++hasta) {
        const QString id = QString::number(articulos[hasta]);
        if (ids.size() + id.size() + 1 > kTextoIds) break;
        if (!ids.isEmpty()) ids += u',';
        ids += id;
      }
      qExistencias_.bind(0, almacen);
      qExistencias_.bind(1, ids);
      qExistencias_.exec();
      const int id = qExistencias_.indiceCampo(QStringLiteral("ID"));
      const int existencia = qExistencias_.indiceCampo(QStringLiteral("EXISTENCIA"));
      while (qExistencias_.fetch())
        existencias_.emplace(llaveExistencia(qExistencias_.campo(id).aInt(), almacen),
                             qExistencias_.campo(existencia).aDouble());
      ++llamadas_;
      // An article the procedure returns nothing for has no stock, as Existencia reads it.
      for (std::size_t j = desde; j < hasta; ++j) existencias_.emplace(llaveExistencia(articulos[j], almacen), 0.0);
      desde = hasta;
    }
  }
}

}  // namespace inventario
