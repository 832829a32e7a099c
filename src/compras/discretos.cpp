#include "compras/discretos.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"

#include <QHash>

#include <algorithm>

namespace compras {
namespace {

const QString kEnExistencia = QStringLiteral(
    "SELECT D.ART_DISCRETO_ID, D.FECHA FROM ARTICULOS_DISCRETOS D\n"
    "  JOIN EXIS_DISCRETOS E ON E.ART_DISCRETO_ID = D.ART_DISCRETO_ID AND E.ALMACEN_ID = :alm AND E.EXISTENCIA > 0\n"
    "WHERE D.CLAVE = :clave AND D.ARTICULO_ID = :articulo_id AND D.TIPO = :tipo");

const QString kCargaDiscretos = QStringLiteral(
    "SELECT A.ART_DISCRETO_ID, T.ARTICULO_ID, D.UNIDADES, A.CLAVE, A.TIPO, A.FECHA, D.DESGLOSE_DISCRETO_CM_ID\n"
    "FROM DOCTOS_CM_DET T\n"
    "  JOIN DESGLOSE_EN_DISCRETOS_CM D ON D.DOCTO_CM_DET_ID = T.DOCTO_CM_DET_ID\n"
    "  JOIN ARTICULOS_DISCRETOS A ON A.ART_DISCRETO_ID = D.ART_DISCRETO_ID\n"
    "WHERE T.DOCTO_CM_ID = :id\n"
    "ORDER BY A.CLAVE, D.DESGLOSE_DISCRETO_CM_ID");

}  // namespace

// The catalogue rows among the article's keys K0..Kn (a NULL key, the last
// batch's unused places, finds nothing). One key may name both a lot and a
// serial: the first row answers, as a single lookup would.
QString SqlBusquedaDiscretos() {
  QString params = QStringLiteral("A INTEGER = ?");
  QString cuerpo;
  for (int i = 0; i < kClavesPorBusqueda; ++i) {
    params += QStringLiteral(", K%1 VARCHAR(%2) = ?").arg(i).arg(kLargoClaveDiscreto);
    cuerpo += QStringLiteral(
                  "  IF (:K%1 IS NOT NULL) THEN BEGIN\n"
                  "    ID = NULL; I = %1;\n"
                  "    SELECT FIRST 1 ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS WHERE ARTICULO_ID = :A AND CLAVE = :K%1\n"
                  "      INTO :ID;\n"
                  "    IF (ID IS NOT NULL) THEN SUSPEND;\n"
                  "  END\n")
                  .arg(i);
  }
  return QStringLiteral("EXECUTE BLOCK (%1)\nRETURNS (I INTEGER, ID INTEGER)\nAS\nBEGIN\n%2END").arg(params, cuerpo);
}

// A lot keeps the date typed for it, the server's date when none; a serial has none.
QString SqlInsercionDiscreto() {
  return QStringLiteral(
      "INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, CLAVE, ARTICULO_ID, TIPO, FECHA)\n"
      "VALUES (:ID, :CLAVE, :ARTICULO, :TIPO, IIF(:TIPO = 'L', COALESCE(:FECHA, CURRENT_DATE), NULL));");
}

namespace {

fb::Valor fecha(const QDate& d) { return d.isValid() ? fb::Valor(d) : fb::Valor(fb::Nulo{}); }

}  // namespace

std::optional<QString> ClaveDiscretoInvalida(const QString& clave) {
  if (clave.trimmed().isEmpty()) return QStringLiteral("La clave del lote o serie está vacía.");
  // Cutting a scanned key to the column would store another lot or serial.
  if (clave.size() > kLargoClaveDiscreto)
    return QStringLiteral("La clave \"%1\" tiene más de %2 caracteres.").arg(clave).arg(kLargoClaveDiscreto);
  return std::nullopt;
}

DiscretosStore::DiscretosStore(comun::Sesion& sesion) : s_(sesion) {}

std::optional<fb::Fila> DiscretosStore::enExistencia(std::int64_t articulo, std::int64_t almacen, const QString& clave,
                                                    const QString& tipo) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(kEnExistencia);
  q.bind(QStringLiteral("alm"), almacen).bind(QStringLiteral("clave"), clave);
  q.bind(QStringLiteral("articulo_id"), articulo).bind(QStringLiteral("tipo"), tipo);
  return q.unaFila();
}

std::optional<LoteExistente> DiscretosStore::LoteEnExistencia(std::int64_t articulo, std::int64_t almacen,
                                                              const QString& clave) {
  const auto f = enExistencia(articulo, almacen, clave, QStringLiteral("L"));
  if (!f) return std::nullopt;
  return LoteExistente{(*f)[QStringLiteral("ART_DISCRETO_ID")].aInt64(), (*f)[QStringLiteral("FECHA")].aFecha()};
}

std::optional<std::int64_t> DiscretosStore::SerieEnExistencia(std::int64_t articulo, std::int64_t almacen,
                                                              const QString& clave) {
  const auto f = enExistencia(articulo, almacen, clave, QStringLiteral("S"));
  if (!f) return std::nullopt;
  return (*f)[QStringLiteral("ART_DISCRETO_ID")].aInt64();
}

std::optional<std::int64_t> DiscretosStore::SerieExiste(std::int64_t articulo, const QString& clave) {
  const auto c = fb::valorUnico(s_.fbDatabase, s_.fbViewTrans,
                                QStringLiteral("SELECT FIRST 1 ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS WHERE CLAVE = "
                                               ":clave AND ARTICULO_ID = :articulo_id AND TIPO = 'S'"),
                                {{QStringLiteral("clave"), clave}, {QStringLiteral("articulo_id"), articulo}});
  if (!c) return std::nullopt;
  return c->aInt64();
}

std::vector<SerieArticulo> DiscretosStore::SeriesArticulo(std::int64_t articulo) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "SELECT ART_DISCRETO_ID, CLAVE FROM ARTICULOS_DISCRETOS WHERE ARTICULO_ID = :art_id ORDER BY CLAVE"));
  q.bind(QStringLiteral("art_id"), articulo);
  q.exec();
  std::vector<SerieArticulo> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("ART_DISCRETO_ID")).aInt64(), q.campo(QStringLiteral("CLAVE")).aString()});
  return r;
}

std::vector<std::int64_t> DiscretosStore::ObtenerLotes(std::int64_t articulo, const std::vector<LoteNuevo>& lotes) {
  return obtener(articulo, QStringLiteral("L"), lotes);
}

std::vector<std::int64_t> DiscretosStore::ObtenerSeries(std::int64_t articulo, const std::vector<QString>& series) {
  std::vector<LoteNuevo> claves;
  claves.reserve(series.size());
  for (const QString& s : series) claves.push_back({s, {}});
  return obtener(articulo, QStringLiteral("S"), claves);
}

std::int64_t DiscretosStore::ObtenerLote(std::int64_t articulo, const QString& lote, const QDate& caducidad) {
  return ObtenerLotes(articulo, {{lote, caducidad}}).front();
}

std::int64_t DiscretosStore::ObtenerSerie(std::int64_t articulo, const QString& serie) {
  return ObtenerSeries(articulo, {serie}).front();
}

std::vector<std::int64_t> DiscretosStore::obtener(std::int64_t articulo, const QString& tipo,
                                                  const std::vector<LoteNuevo>& claves) {
  for (const LoteNuevo& c : claves)
    if (const auto refusal = ClaveDiscretoInvalida(c.clave)) throw comun::Rechazo::Aviso(*refusal);
  // Each distinct key once, in the order it first comes.
  QHash<QString, int> posicion;
  std::vector<const LoteNuevo*> distintas;
  for (const LoteNuevo& c : claves)
    if (!posicion.contains(c.clave)) {
      posicion.insert(c.clave, static_cast<int>(distintas.size()));
      distintas.push_back(&c);
    }
  std::vector<std::int64_t> ids(distintas.size(), 0);

  const comun::UnidadTrabajo::Mapeo error = [](const std::exception& e) {
    return comun::Rechazo(comun::Rechazo::Tipo::Error, comun::TextoExcepcion(e), QStringLiteral("Error"));
  };
  // The keys' ids, read on `tr`, batch by batch.
  const auto busca = [&](fb::Transaction& tr) {
    fb::Query q(s_.fbDatabase, tr);
    q.setParamCheck(false);
    q.setSql(SqlBusquedaDiscretos());
    for (std::size_t desde = 0; desde < distintas.size(); desde += kClavesPorBusqueda) {
      q.bind(0, articulo);
      for (int i = 0; i < kClavesPorBusqueda; ++i) {
        const std::size_t k = desde + static_cast<std::size_t>(i);
        q.bind(i + 1, k < distintas.size() ? fb::Valor(distintas[k]->clave) : fb::Valor(fb::Nulo{}));
      }
      q.exec();
      const int i = q.indiceCampo(QStringLiteral("I"));
      const int id = q.indiceCampo(QStringLiteral("ID"));
      while (q.fetch()) ids[desde + static_cast<std::size_t>(q.campo(i).aInt())] = q.campo(id).aInt64();
    }
  };
  // Keys the catalogue has already need no write: while the update
  // transaction is open they are read first on the view transaction, so the
  // dialog commits only when it adds keys. Without it open, one pass where
  // the inserts go is enough.
  if (distintas.empty()) return {};
  const bool abierta = s_.fbUpdateTrans.activa();
  if (abierta) {
    try {
      busca(s_.fbViewTrans);
    } catch (const std::exception& e) {
      throw error(e);
    }
  }
  if (!abierta || std::find(ids.begin(), ids.end(), 0) != ids.end())
    comun::UnidadTrabajo(s_, error).corre([&] {
      // Read (again) where the inserts go: a key stored meanwhile is reused, not inserted twice.
      busca(s_.fbUpdateTrans);

      std::int64_t nuevas = 0;
      for (const std::int64_t id : ids) nuevas += id == 0;
      if (nuevas == 0) return;
      // One step of the generator reserves the ids of every new key.
      std::int64_t siguiente = fb::genId(s_.fbDatabase, s_.fbUpdateTrans, QStringLiteral("ID_CATALOGOS"), nuevas) -
                               nuevas + 1;
      fb::Lote inserta(s_.fbDatabase, s_.fbUpdateTrans,
                       {{QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")}, {QStringLiteral("TIPO"), QStringLiteral("CHAR(1)")}},
                       {{QStringLiteral("ID"), QStringLiteral("INTEGER")},
                        {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(%1)").arg(kLargoClaveDiscreto)},
                        {QStringLiteral("FECHA"), QStringLiteral("DATE")}},
                       SqlInsercionDiscreto(), std::min<int>(kFilasPorInsercion, static_cast<int>(nuevas)));
      inserta.inicia({articulo, tipo});
      for (std::size_t k = 0; k < ids.size(); ++k)
        if (ids[k] == 0) {
          ids[k] = siguiente++;
          inserta.agrega({ids[k], distintas[k]->clave, fecha(distintas[k]->caducidad)});
        }
      inserta.termina();
    });

  std::vector<std::int64_t> r;
  r.reserve(claves.size());
  for (const LoteNuevo& c : claves) r.push_back(ids[static_cast<std::size_t>(posicion.value(c.clave))]);
  return r;
}

std::vector<FilaDiscreto> DiscretosStore::CargaDiscretos(std::int64_t idDoc) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(kCargaDiscretos);
  q.bind(QStringLiteral("id"), idDoc);
  q.exec();
  // A document's breakdown may hold thousands of serials: each column is looked up once.
  const int cId = q.indiceCampo(QStringLiteral("ART_DISCRETO_ID"));
  const int cArticulo = q.indiceCampo(QStringLiteral("ARTICULO_ID"));
  const int cUnidades = q.indiceCampo(QStringLiteral("UNIDADES"));
  const int cClave = q.indiceCampo(QStringLiteral("CLAVE"));
  const int cTipo = q.indiceCampo(QStringLiteral("TIPO"));
  const int cFecha = q.indiceCampo(QStringLiteral("FECHA"));
  const int cDesglose = q.indiceCampo(QStringLiteral("DESGLOSE_DISCRETO_CM_ID"));
  std::vector<FilaDiscreto> r;
  while (q.fetch()) {
    FilaDiscreto f;
    f.idNum = q.campo(cId).aInt64();
    f.articulo_id = q.campo(cArticulo).aInt64();
    f.unidades = q.campo(cUnidades).aDouble();
    f.clave = q.campo(cClave).aString();
    f.tipo = q.campo(cTipo).aString();
    f.fecha = q.campo(cFecha).aFecha();
    f.cons = static_cast<int>(r.size()) + 1;
    f.DesgloseID = q.campo(cDesglose).aInt64();
    r.push_back(std::move(f));
  }
  return r;
}

void QuitaDiscretos(std::vector<FilaDiscreto>& desglose, std::int64_t articulo) {
  std::erase_if(desglose, [articulo](const FilaDiscreto& f) { return f.articulo_id == articulo; });
}

namespace {

void reemplaza(std::vector<FilaDiscreto>& desglose, std::int64_t articulo, const std::vector<FilaDiscreto>& filas) {
  QuitaDiscretos(desglose, articulo);
  for (const FilaDiscreto& f : filas)
    if (f.idNum > 0) desglose.push_back(f);
}

}  // namespace

LineaTrasDialogo TrasLotes(std::vector<FilaDiscreto>& desglose, std::int64_t articulo,
                           const std::optional<std::vector<FilaDiscreto>>& aceptadas) {
  if (aceptadas) reemplaza(desglose, articulo, *aceptadas);
  LineaTrasDialogo r{0, 1};
  for (const FilaDiscreto& f : desglose)
    if (f.articulo_id == articulo) r.Cantidad += f.unidades;
  return r;
}

std::optional<LineaTrasDialogo> TrasSeries(std::vector<FilaDiscreto>& desglose, std::int64_t articulo,
                                           const std::optional<std::vector<FilaDiscreto>>& aceptadas) {
  if (!aceptadas) return std::nullopt;
  reemplaza(desglose, articulo, *aceptadas);
  int n = 0;
  for (const FilaDiscreto& f : desglose) n += f.articulo_id == articulo;
  return LineaTrasDialogo{static_cast<double>(n), n};
}

}  // namespace compras
