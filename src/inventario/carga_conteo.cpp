#include "inventario/carga_conteo.h"

#include "comun/sesion.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace inventario {
namespace {

// The outputs of both reads of a count's lines, as LectorDetalle names them.
const QStringList kSalidasDetalle = {
    QStringLiteral("ID INTEGER"),
    QStringLiteral("DOCUMENTO INTEGER"),
    QStringLiteral("ARTICULO_ID INTEGER"),
    QStringLiteral("CLAVE TYPE OF COLUMN KVR_INVENTARIO_FISICO_DET.ARTICULO_CLAVE"),
    QStringLiteral("NOMBRE TYPE OF COLUMN ARTICULOS.NOMBRE"),
    QStringLiteral("UNIDAD_VENTA TYPE OF COLUMN ARTICULOS.UNIDAD_VENTA")};

// The program's own lines of the counts D0.. (the ids come from the list as
// integers and are bound one by one), each with its stock in its own
// warehouse. "+ 0" keeps the sort a sort of the count's lines: ordered by an
// index of the article the server would walk the lines of every count.
QString sqlPropias(std::size_t documentos) {
  QStringList parametros, marcadores;
  for (std::size_t i = 0; i < documentos; ++i) {
    parametros << QStringLiteral("D%1 INTEGER = ?").arg(i);
    marcadores << QStringLiteral(":D%1").arg(i);
  }
  return BloqueConExistencia(
      parametros.join(QStringLiteral(", ")),
      kSalidasDetalle + QStringList{QStringLiteral("CANTIDAD TYPE OF COLUMN KVR_INVENTARIO_FISICO_DET.CANTIDAD"),
                                    QStringLiteral("F_CAPTURA TIMESTAMP"), QStringLiteral("ALMACEN_ID INTEGER"),
                                    QStringLiteral("FOLIO TYPE OF COLUMN KVR_INVENTARIO_FISICO_DET.FOLIO"),
                                    QStringLiteral("U_CAPTURA TYPE OF COLUMN KVR_INVENTARIO_FISICO_DET.U_CAPTURA")},
      QStringLiteral(
          "SELECT D.KVR_IND_ID, D.KVR_IN_ID, D.ARTICULO_ID, D.ARTICULO_CLAVE, A.NOMBRE, A.UNIDAD_VENTA, D.CANTIDAD,\n"
          "      D.F_CAPTURA, D.ALMACEN_ID, D.FOLIO, D.U_CAPTURA\n"
          "    FROM KVR_INVENTARIO_FISICO_DET D JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
          "    WHERE D.KVR_IN_ID IN (%1)\n"
          "    ORDER BY D.ARTICULO_ID + 0, D.ALMACEN_ID + 0")
          .arg(marcadores.join(u',')),
      QStringLiteral("ARTICULO_ID"), QStringLiteral("ALMACEN_ID"));
}

// The ERP document's lines of count CONTEO, with their stock in ALMACEN.
const QString kLineasErp = BloqueConExistencia(
    QStringLiteral("CONTEO INTEGER = ?, ALMACEN INTEGER = ?"),
    kSalidasDetalle + QStringList{QStringLiteral("CANTIDAD TYPE OF COLUMN DOCTOS_INVFIS_DET.UNIDADES")},
    QStringLiteral(
        "SELECT D.DOCTO_INVFIS_DET_ID, D.DOCTO_INVFIS_ID, D.ARTICULO_ID, D.CLAVE_ARTICULO, A.NOMBRE,\n"
        "      A.UNIDAD_VENTA, D.UNIDADES\n"
        "    FROM DOCTOS_INVFIS_DET D\n"
        "      JOIN KVR_INVENTARIO_FISICO I ON I.DOCTO_INVFIS_ID = D.DOCTO_INVFIS_ID\n"
        "      JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
        "    WHERE I.KVR_IN_ID = :CONTEO\n"
        "    ORDER BY D.ARTICULO_ID + 0"),
    QStringLiteral("ARTICULO_ID"), QStringLiteral("ALMACEN"));

// A name before another as the database orders the column (character set
// NONE): byte by byte, the shorter as if filled with blanks.
bool antesComoLaBase(const QByteArray& a, const QByteArray& b) {
  const qsizetype n = std::max(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (x != y) return x < y;
  }
  return false;
}

// The lines as the window shows them (they come by article): by line, by
// name or by capture moment (none first), equal ones by line.
enum class Orden { Linea, Nombre, Captura };
void ordena(std::vector<LineaDetalle>& lineas, Orden orden) {
  std::sort(lineas.begin(), lineas.end(), [](const LineaDetalle& a, const LineaDetalle& b) { return a.ID < b.ID; });
  if (orden == Orden::Captura) {
    std::stable_sort(lineas.begin(), lineas.end(), [](const LineaDetalle& a, const LineaDetalle& b) {
      if (!a.Fecha_Hora.isValid() || !b.Fecha_Hora.isValid()) return !a.Fecha_Hora.isValid() && b.Fecha_Hora.isValid();
      return a.Fecha_Hora < b.Fecha_Hora;
    });
  } else if (orden == Orden::Nombre) {
    std::vector<std::pair<QByteArray, std::size_t>> llaves;
    llaves.reserve(lineas.size());
    for (std::size_t i = 0; i < lineas.size(); ++i) llaves.emplace_back(fb::aWin1252(lineas[i].Nombre), i);
    std::stable_sort(llaves.begin(), llaves.end(),
                     [](const auto& a, const auto& b) { return antesComoLaBase(a.first, b.first); });
    std::vector<LineaDetalle> r;
    r.reserve(lineas.size());
    for (const auto& [nombre, i] : llaves) r.push_back(std::move(lineas[i]));
    lineas = std::move(r);
  }
}

}  // namespace

CargaConteo::CargaConteo(comun::Sesion& sesion, CapturaClave& existencias) : s_(sesion), existencias_(existencias) {}

LectorDetalle::LectorDetalle(const fb::Query& q)
    : id_(q.indiceCampo(QStringLiteral("ID"))),
      documento_(q.indiceCampo(QStringLiteral("DOCUMENTO"))),
      articulo_(q.indiceCampo(QStringLiteral("ARTICULO_ID"))),
      clave_(q.indiceCampo(QStringLiteral("CLAVE"))),
      nombre_(q.indiceCampo(QStringLiteral("NOMBRE"))),
      unidad_(q.indiceCampo(QStringLiteral("UNIDAD_VENTA"))),
      cantidad_(q.indiceCampo(QStringLiteral("CANTIDAD"))) {}

LineaDetalle LectorDetalle::lee(const fb::Query& q) const {
  LineaDetalle l;
  l.ID = q.campo(id_).aInt();
  l.ID_Inventario = q.campo(documento_).aInt();
  l.ID_Articulo = q.campo(articulo_).aInt();
  l.Clave = q.campo(clave_).aString();
  l.Nombre = q.campo(nombre_).aString();
  l.U_Medida = q.campo(unidad_).aString();
  l.Cantidad = q.campo(cantidad_).aDouble();
  return l;
}

std::vector<LineaDetalle> CargaConteo::LineasPropias(const std::vector<int>& documentos, bool ordenarAlf,
                                                     bool porCaptura) {
  std::vector<LineaDetalle> r;
  if (documentos.empty()) return r;
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setConservada(true);  // every open of a count runs it
  q.setParamCheck(false);  // the block's body names its own parameters
  q.setSql(sqlPropias(documentos.size()));
  for (std::size_t i = 0; i < documentos.size(); ++i) q.bind(static_cast<int>(i), documentos[i]);
  q.exec();
  const LectorDetalle detalle(q);
  const int captura = q.indiceCampo(QStringLiteral("F_CAPTURA"));
  const int almacen = q.indiceCampo(QStringLiteral("ALMACEN_ID"));
  const int folio = q.indiceCampo(QStringLiteral("FOLIO"));
  const int usuario = q.indiceCampo(QStringLiteral("U_CAPTURA"));
  const int existencia = q.indiceCampo(QStringLiteral("EXISTENCIA"));
  std::unordered_map<int, int> almacenes;  // each line's warehouse, by line
  while (q.fetch()) {
    LineaDetalle l = detalle.lee(q);
    l.Fecha_Hora = q.campo(captura).aFechaHora();
    const int a = q.campo(almacen).aInt();
    almacenes.emplace(l.ID, a);
    l.Folio = q.campo(folio).aString();
    l.Usuario = q.campo(usuario).aString();
    if (const fb::Campo e = q.campo(existencia); !e.esNulo()) existencias_.anotaExistencia(l.ID_Articulo, a, e.aDouble());
    r.push_back(std::move(l));
  }
  for (LineaDetalle& l : r) l.Existencia = existencias_.Existencia(l.ID_Articulo, almacenes.at(l.ID));
  ordena(r, porCaptura ? Orden::Captura : ordenarAlf ? Orden::Nombre : Orden::Linea);
  return r;
}

std::vector<LineaDetalle> CargaConteo::LineasErp(int documento, int almacen, bool ordenarAlf) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setConservada(true);  // every open of a count runs it
  q.setParamCheck(false);
  q.setSql(kLineasErp);
  q.bind(0, documento);
  q.bind(1, almacen);
  q.exec();
  const LectorDetalle detalle(q);
  const int existencia = q.indiceCampo(QStringLiteral("EXISTENCIA"));
  std::vector<LineaDetalle> r;
  while (q.fetch()) {
    r.push_back(detalle.lee(q));
    if (const fb::Campo e = q.campo(existencia); !e.esNulo())
      existencias_.anotaExistencia(r.back().ID_Articulo, almacen, e.aDouble());
  }
  for (LineaDetalle& l : r) l.Existencia = existencias_.Existencia(l.ID_Articulo, almacen);
  ordena(r, ordenarAlf ? Orden::Nombre : Orden::Linea);
  return r;
}

bool CargaConteo::Escritorio(int documento) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setConservada(true);  // every open of a count runs it
  q.setSql(QStringLiteral("SELECT ESCRITORIO FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :documento"));
  q.bind(QStringLiteral("documento"), documento);
  const auto fila = q.unaFila();
  return fila && (*fila)[QStringLiteral("ESCRITORIO")].aString() == QLatin1String("S");
}

}  // namespace inventario
