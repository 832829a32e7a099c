/*
 * Reads and writes the catalogue of an article's lots and serials. The stock lookups and the
 * document's breakdown are read on the session's view transaction. Resolving keys to ids (obtener)
 * packs the distinct keys with EmpaquetaClaves, runs SqlDiscretos once per packed text and reads
 * the returned id lists back with LeeIds. That is a read-only pass on the view transaction while
 * the update transaction is open, then a pass that inserts, inside a unit of work. TrasLotes and
 * TrasSeries fold a closed dialog's rows into the breakdown and give the line's units and mark.
 */
#include "compras/discretos.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <QHash>
#include <QStringTokenizer>

#include <algorithm>
#include <array>
#include <utility>

namespace compras {
namespace {

// A key matches only with a stock row above 0 in warehouse :alm, and only for the requested type.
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

// Each key is read back from CLAVES by its length, so any byte may be in it;
// the ids go back as texts, one fetch for a dialog's keys where a row per
// key took a fetch per few hundred.
QString SqlDiscretos() {
  // The block walks CLAVES by position. For "5:L-001~", Q finds ':' at 2, L is 5, K is "L-001" and
  // P moves to 8, where '~' means no date and P moves past it. A dated key instead reads 10
  // characters as a DATE. The lookup does not filter by TIPO, so a key of either type is reused.
  // IDS is flushed while it is at most 7985 characters long, so appending an INTEGER and a comma
  // (at most 12 characters) stays within 8000.
  return QStringLiteral(
      "EXECUTE BLOCK (A INTEGER = ?, T CHAR(1) = ?, ALTA SMALLINT = ?, CLAVES VARCHAR(%1) CHARACTER SET NONE = ?)\n"
      "RETURNS (IDS VARCHAR(8000) CHARACTER SET NONE)\n"
      "AS\n"
      "DECLARE P INTEGER = 1;\n"
      "DECLARE Q INTEGER;\n"
      "DECLARE L INTEGER;\n"
      "DECLARE K VARCHAR(%2) CHARACTER SET NONE;\n"
      "DECLARE F DATE;\n"
      "DECLARE ID INTEGER;\n"
      "BEGIN\n"
      "  IDS = '';\n"
      "  WHILE (P <= OCTET_LENGTH(CLAVES)) DO\n"
      "  BEGIN\n"
      "    Q = POSITION(':', CLAVES, P);\n"
      "    L = CAST(SUBSTRING(CLAVES FROM P FOR Q - P) AS INTEGER);\n"
      "    K = SUBSTRING(CLAVES FROM Q + 1 FOR L);\n"
      "    P = Q + 1 + L;\n"
      "    F = NULL;\n"
      "    IF (SUBSTRING(CLAVES FROM P FOR 1) = '~') THEN P = P + 1;\n"
      "    ELSE\n"
      "    BEGIN\n"
      "      F = CAST(SUBSTRING(CLAVES FROM P FOR 10) AS DATE);\n"
      "      P = P + 10;\n"
      "    END\n"
      "    ID = NULL;\n"
      "    SELECT FIRST 1 ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS WHERE ARTICULO_ID = :A AND CLAVE = :K INTO :ID;\n"
      "    IF (ID IS NULL AND ALTA = 1) THEN\n"
      "    BEGIN\n"
      "      ID = GEN_ID(ID_CATALOGOS, 1);\n"
      "      INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, CLAVE, ARTICULO_ID, TIPO, FECHA)\n"
      "      VALUES (:ID, :K, :A, :T, IIF(:T = 'L', COALESCE(:F, CURRENT_DATE), NULL));\n"
      "    END\n"
      "    IF (OCTET_LENGTH(IDS) > 7985) THEN\n"
      "    BEGIN\n"
      "      SUSPEND;\n"
      "      IDS = '';\n"
      "    END\n"
      "    IDS = IDS || COALESCE(ID, 0) || ',';\n"
      "  END\n"
      "  SUSPEND;\n"
      "END")
      .arg(kBytesPorBusqueda)
      .arg(kLargoClaveDiscreto);
}

// Whether a serial is in stock here is read with the keys: the dialog judges
// a typed serial by them instead of asking the server for each one.
QString SqlSeriesArticulo() {
  return QStringLiteral(
      "SELECT D.ART_DISCRETO_ID, D.CLAVE, IIF(D.TIPO = 'S', 1, 0) AS ES_SERIE,\n"
      "  IIF(D.TIPO = 'S' AND EXISTS (SELECT 1 FROM EXIS_DISCRETOS E WHERE E.ART_DISCRETO_ID = D.ART_DISCRETO_ID\n"
      "      AND E.ALMACEN_ID = :alm AND E.EXISTENCIA > 0), 1, 0) AS EN_EXISTENCIA\n"
      "FROM ARTICULOS_DISCRETOS D WHERE D.ARTICULO_ID = :art_id ORDER BY D.CLAVE");
}

// The length prefix counts the bytes fb::aWin1252 gives, not the characters, so the server-side
// SUBSTRING on a CHARACTER SET NONE value cuts at the right place. With no input the result is
// empty.
std::vector<QByteArray> EmpaquetaClaves(const std::vector<const LoteNuevo*>& claves) {
  std::vector<QByteArray> r;
  QByteArray texto;
  for (const LoteNuevo* c : claves) {
    const QByteArray bytes = fb::aWin1252(c->clave);
    QByteArray una = QByteArray::number(bytes.size()) + ':' + bytes;
    una += c->caducidad.isValid() ? c->caducidad.toString(Qt::ISODate).toLatin1() : QByteArray("~");
    // A text is closed when the next key would pass kBytesPorBusqueda. The check on an empty text
    // means the first key of a text always goes in.
    if (!texto.isEmpty() && texto.size() + una.size() > kBytesPorBusqueda) r.push_back(std::exchange(texto, {}));
    texto += una;
  }
  if (!texto.isEmpty()) r.push_back(texto);
  return r;
}

void LeeIds(const QString& texto, std::vector<std::int64_t>& ids) {
  // Empty parts are skipped, so the trailing comma and an empty flushed IDS add nothing, while a 0
  // for a key not found is kept.
  for (const QStringView id : QStringTokenizer(texto, u',', Qt::SkipEmptyParts)) ids.push_back(id.toLongLong());
}

std::optional<QString> ClaveDiscretoInvalida(const QString& clave) {
  // Whitespace-only keys are refused too. The length is counted in QString characters.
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
  // Unlike SerieEnExistencia, this ignores the warehouse and the stock.
  const auto c = fb::valorUnico(s_.fbDatabase, s_.fbViewTrans,
                                QStringLiteral("SELECT FIRST 1 ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS WHERE CLAVE = "
                                               ":clave AND ARTICULO_ID = :articulo_id AND TIPO = 'S'"),
                                {{QStringLiteral("clave"), clave}, {QStringLiteral("articulo_id"), articulo}});
  if (!c) return std::nullopt;
  return c->aInt64();
}

std::vector<SerieArticulo> DiscretosStore::SeriesArticulo(std::int64_t articulo, std::int64_t almacen) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(SqlSeriesArticulo());
  q.bind(QStringLiteral("art_id"), articulo).bind(QStringLiteral("alm"), almacen);
  q.exec();
  // A hundred thousand serials: the columns found by name once, not in every row.
  const std::vector<int> c =
      q.indicesCampos({QStringLiteral("ART_DISCRETO_ID"), QStringLiteral("CLAVE"), QStringLiteral("ES_SERIE"),
                       QStringLiteral("EN_EXISTENCIA")});
  std::vector<SerieArticulo> r;
  while (q.fetch())
    r.push_back({q.campo(c[0]).aInt64(), q.campo(c[1]).aString(), q.campo(c[2]).aInt() != 0, q.campo(c[3]).aInt() != 0});
  return r;
}

std::vector<std::int64_t> DiscretosStore::ObtenerLotes(std::int64_t articulo, const std::vector<LoteNuevo>& lotes) {
  return obtener(articulo, QStringLiteral("L"), lotes);
}

std::vector<std::int64_t> DiscretosStore::ObtenerSeries(std::int64_t articulo, const std::vector<QString>& series) {
  std::vector<LoteNuevo> claves;
  claves.reserve(series.size());
  // Serials carry no date, so the block stores NULL as their date.
  for (const QString& s : series) claves.push_back({s, {}});
  return obtener(articulo, QStringLiteral("S"), claves);
}

std::int64_t DiscretosStore::ObtenerLote(std::int64_t articulo, const QString& lote, const QDate& caducidad) {
  // front() relies on obtener returning exactly one id per key passed in.
  return ObtenerLotes(articulo, {{lote, caducidad}}).front();
}

std::int64_t DiscretosStore::ObtenerSerie(std::int64_t articulo, const QString& serie) {
  return ObtenerSeries(articulo, {serie}).front();
}

std::vector<std::int64_t> DiscretosStore::obtener(std::int64_t articulo, const QString& tipo,
                                                  const std::vector<LoteNuevo>& claves) {
  // Every key is checked before any statement runs, so one bad key writes nothing.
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
  std::vector<std::int64_t> ids;
  ids.reserve(distintas.size());

  // Failures that are not a Rechazo become a Rechazo of type Error that carries the exception's
  // text.
  const comun::UnidadTrabajo::Mapeo error = [](const std::exception& e) {
    return comun::Rechazo(comun::Rechazo::Tipo::Error, comun::TextoExcepcion(e), QStringLiteral("Error"));
  };
  // The keys' ids read on `tr`, the ones the article lacks inserted when `alta`.
  const auto resuelve = [&](fb::Transaction& tr, bool alta) {
    fb::Query q(s_.fbDatabase, tr);
    q.setParamCheck(false);
    q.setSql(SqlDiscretos());
    // Cleared so that the second pass replaces the first pass's ids instead of appending to them.
    ids.clear();
    for (const QByteArray& texto : EmpaquetaClaves(distintas)) {
      q.bind(0, articulo).bind(1, tipo).bind(2, alta ? 1 : 0).bind(3, texto);
      q.exec();
      const int campo = q.indiceCampo(QStringLiteral("IDS"));
      while (q.fetch()) LeeIds(q.campo(campo).aString(), ids);
    }
    // Each distinct key must yield exactly one id. Otherwise the positions in posicion would point
    // at the wrong ids.
    if (ids.size() != distintas.size())
      throw comun::Rechazo(comun::Rechazo::Tipo::Error,
                           QStringLiteral("El catálogo dio %1 claves de %2.").arg(ids.size()).arg(distintas.size()),
                           QStringLiteral("Error"));
  };
  // Keys the catalogue has already need no write: while the update
  // transaction is open they are read first on the view transaction, so the
  // dialog commits only when it adds keys. Without it open, one pass where
  // the inserts go is enough.
  if (distintas.empty()) return {};
  const bool abierta = s_.fbUpdateTrans.activa();
  if (abierta) {
    try {
      // Run with alta 0, so a key not in the catalogue comes back as 0 and nothing is written.
      resuelve(s_.fbViewTrans, false);
    } catch (const comun::Rechazo&) {
      // A Rechazo passes through as it is. Only other exceptions are mapped.
      throw;
    } catch (const std::exception& e) {
      throw error(e);
    }
  }
  // Read again where the inserts go: a key stored meanwhile is reused, not inserted twice.
  if (!abierta || std::find(ids.begin(), ids.end(), 0) != ids.end())
    comun::UnidadTrabajo(s_, error).corre([&] { resuelve(s_.fbUpdateTrans, true); });

  std::vector<std::int64_t> r;
  r.reserve(claves.size());
  // Each original key, repeats included, takes the id of its first occurrence.
  for (const LoteNuevo& c : claves) r.push_back(ids[static_cast<std::size_t>(posicion.value(c.clave))]);
  return r;
}

std::vector<FilaDiscreto> DiscretosStore::CargaDiscretos(std::int64_t idDoc) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(kCargaDiscretos);
  q.bind(QStringLiteral("id"), idDoc);
  q.exec();
  // A document's breakdown may hold thousands of serials: each column is looked up once.
  const std::array<int, 7> c = {
      q.indiceCampo(QStringLiteral("ART_DISCRETO_ID")), q.indiceCampo(QStringLiteral("ARTICULO_ID")),
      q.indiceCampo(QStringLiteral("UNIDADES")),        q.indiceCampo(QStringLiteral("CLAVE")),
      q.indiceCampo(QStringLiteral("TIPO")),            q.indiceCampo(QStringLiteral("FECHA")),
      q.indiceCampo(QStringLiteral("DESGLOSE_DISCRETO_CM_ID"))};
  std::vector<FilaDiscreto> r;
  while (q.fetch()) r.push_back(FilaDeDesglose(q, c, static_cast<int>(r.size()) + 1));
  return r;
}

FilaDiscreto FilaDeDesglose(const fb::Query& q, const std::array<int, 7>& c, int cons) {
  FilaDiscreto f;
  f.idNum = q.campo(c[0]).aInt64();
  f.articulo_id = q.campo(c[1]).aInt64();
  f.unidades = q.campo(c[2]).aDouble();
  f.clave = q.campo(c[3]).aString();
  f.tipo = q.campo(c[4]).aString();
  f.fecha = q.campo(c[5]).aFecha();
  f.cons = cons;
  f.DesgloseID = q.campo(c[6]).aInt64();
  return f;
}

void QuitaDiscretos(std::vector<FilaDiscreto>& desglose, std::int64_t articulo) {
  // Removes every row of the article, lots and serials alike.
  std::erase_if(desglose, [articulo](const FilaDiscreto& f) { return f.articulo_id == articulo; });
}

namespace {

// The accepted rows replace the article's rows. A row with no catalogue id (idNum 0 or less) is
// dropped.
void reemplaza(std::vector<FilaDiscreto>& desglose, std::int64_t articulo, const std::vector<FilaDiscreto>& filas) {
  QuitaDiscretos(desglose, articulo);
  for (const FilaDiscreto& f : filas)
    if (f.idNum > 0) desglose.push_back(f);
}

}  // namespace

LineaTrasDialogo TrasLotes(std::vector<FilaDiscreto>& desglose, std::int64_t articulo,
                           const std::optional<std::vector<FilaDiscreto>>& aceptadas) {
  if (aceptadas) reemplaza(desglose, articulo, *aceptadas);
  // Cantidad starts at 0 and cDetalle at 1. The sum covers the article's rows in the breakdown,
  // accepted or kept: lots of 2.5 and 3 give 5.5.
  LineaTrasDialogo r{0, 1};
  for (const FilaDiscreto& f : desglose)
    if (f.articulo_id == articulo) r.Cantidad += f.unidades;
  return r;
}

std::optional<LineaTrasDialogo> TrasSeries(std::vector<FilaDiscreto>& desglose, std::int64_t articulo,
                                           const std::optional<std::vector<FilaDiscreto>>& aceptadas) {
  // A declined dialog leaves the breakdown untouched and tells the caller to leave the line alone.
  if (!aceptadas) return std::nullopt;
  reemplaza(desglose, articulo, *aceptadas);
  int n = 0;
  // Each of the article's rows counts once, so three serials give Cantidad 3.0 and cDetalle 3.
  for (const FilaDiscreto& f : desglose) n += f.articulo_id == articulo;
  return LineaTrasDialogo{static_cast<double>(n), n};
}

}  // namespace compras
