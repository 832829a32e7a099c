#pragma once
// The ERP catalogue of lots and serial numbers as a purchase document meets
// it: which lots and serials of an article are in stock in the document's
// warehouse, which serials the article has, the catalogue ids of the keys a
// dialog accepted (new keys stored on the way), and the breakdown of a
// stored document. Each routine returns or throws one comun::Rechazo; none
// shows or asks.
//
//   compras::DiscretosStore store(sesion);
//   if (auto l = store.LoteEnExistencia(articulo, almacen, clave)) ...;     // id and date of a lot here
//   const auto ids = store.ObtenerLotes(articulo, {{"L-001", caducidad}});  // one unit of work
//   const auto desglose = store.CargaDiscretos(idDoc);                      // one statement

#include "plataforma/fb/fb.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace comun {
class Sesion;
}

namespace compras {

// The catalogue's key column is 20 characters long.
inline constexpr int kLargoClaveDiscreto = 20;

// A lot or serial assigned to an article of the document (one row of the
// editor's breakdown, mNumSeries).
struct FilaDiscreto {
  std::int64_t idNum = 0;       // art_discreto_id
  std::int64_t articulo_id = 0;
  double unidades = 0;          // always 1 for a serial
  QString clave;
  QString tipo;                 // "L" lot, "S" serial
  QDate fecha;                  // the lot's date ("Caducidad"); none for a serial
  int cons = 0;                 // order number in the document
  std::optional<std::int64_t> DesgloseID;  // the stored breakdown row; none for a new row
};

// A row of a document's breakdown from a read whose columns are at `c`, in
// this order: lot or serial id, article, units, key, kind, date, breakdown
// row; `cons` is its order number in the document.
FilaDiscreto FilaDeDesglose(const fb::Query& q, const std::array<int, 7>& c, int cons);

// A lot found in stock in the warehouse.
struct LoteExistente {
  std::int64_t id = 0;
  QDate fecha;
};

// A key of the article, for the pick list and for judging a serial typed.
struct SerieArticulo {
  std::int64_t id = 0;
  QString clave;
  bool esSerie = false;       // "S": the key names a serial (a key may name a lot too)
  bool enExistencia = false;  // a serial with stock above 0 in the warehouse asked for
};

// A lot key to resolve, with the "Caducidad" typed for it (none: the day the
// server stores it).
struct LoteNuevo {
  QString clave;
  QDate caducidad;
};

// The keys of ObtenerLotes and ObtenerSeries go to the server packed into
// one text (each key "<bytes>:<key>", then its lot date "yyyy-MM-dd" or "~"
// for none): through a server every statement is a round trip, so a dialog's
// keys go in one statement, not one per key or per hundred keys. A key of 20
// characters takes at most 33 bytes, so a text of kBytesPorBusqueda holds
// about 900 of them.
inline constexpr int kBytesPorBusqueda = 30000;
// The statement of ObtenerLotes and ObtenerSeries (a benchmark runs it
// bare): an EXECUTE BLOCK of the article A, the type T, ALTA (1: a key the
// article lacks is inserted with an id from id_catalogos, a lot with its
// date or the server's date, a serial with none; 0: only looked up) and the
// packed keys CLAVES, returning the keys' ids in their order, comma after
// comma (0 for a key not found), in texts of up to 8,000 characters.
QString SqlDiscretos();
// The statement of SeriesArticulo: the article :art_id's keys (ART_DISCRETO_ID,
// CLAVE, ES_SERIE, EN_EXISTENCIA in warehouse :alm) in key order.
QString SqlSeriesArticulo();
// The keys packed for SqlDiscretos, as many texts as they need.
std::vector<QByteArray> EmpaquetaClaves(const std::vector<const LoteNuevo*>& claves);
// The ids of the texts SqlDiscretos returned, in order.
void LeeIds(const QString& texto, std::vector<std::int64_t>& ids);

class DiscretosStore {
 public:
  explicit DiscretosStore(comun::Sesion& sesion);

  // The article's lot `clave` with stock above 0 in `almacen`.
  std::optional<LoteExistente> LoteEnExistencia(std::int64_t articulo, std::int64_t almacen, const QString& clave);
  // The article's serial `clave` with stock above 0 in `almacen` (its id).
  std::optional<std::int64_t> SerieEnExistencia(std::int64_t articulo, std::int64_t almacen, const QString& clave);
  // The article's serial `clave`, whatever its stock (a serial picked from the list).
  std::optional<std::int64_t> SerieExiste(std::int64_t articulo, const QString& clave);
  // Every catalogue key of the article (lots too), in key order, each one
  // marked as a serial and as a serial in stock in `almacen`.
  std::vector<SerieArticulo> SeriesArticulo(std::int64_t articulo, std::int64_t almacen);

  // The catalogue id of each key, in order: a key the article already has
  // (of any type) keeps its row and its date; the others are inserted with
  // ids from id_catalogos, a lot with its typed date (the server's date when
  // none), a serial with no date. All in one unit of work that commits
  // before it returns, so an id is handed back only when its row is stored;
  // a failure rolls everything back and throws a Rechazo captioned "Error".
  // A key repeated in the list gets the same id; a blank or over-long key is
  // refused before anything is written.
  std::vector<std::int64_t> ObtenerLotes(std::int64_t articulo, const std::vector<LoteNuevo>& lotes);
  std::vector<std::int64_t> ObtenerSeries(std::int64_t articulo, const std::vector<QString>& series);
  std::int64_t ObtenerLote(std::int64_t articulo, const QString& lote, const QDate& caducidad = {});
  std::int64_t ObtenerSerie(std::int64_t articulo, const QString& serie);

  // The stored breakdown of document `idDoc` in key order, `cons` numbered
  // from 1 over the whole document.
  std::vector<FilaDiscreto> CargaDiscretos(std::int64_t idDoc);

 private:
  std::optional<fb::Fila> enExistencia(std::int64_t articulo, std::int64_t almacen, const QString& clave,
                                       const QString& tipo);
  std::vector<std::int64_t> obtener(std::int64_t articulo, const QString& tipo, const std::vector<LoteNuevo>& claves);

  comun::Sesion& s_;
};

// The line's units and detail mark after a lot or serial dialog.
struct LineaTrasDialogo {
  double Cantidad = 0;
  int cDetalle = 0;
};

// The lot dialog of `articulo` closed. Accepted (`aceptadas`): the
// article's rows of the breakdown become those; otherwise they stay. Either
// way the line's units are the sum of the article's lots and its mark 1.
LineaTrasDialogo TrasLotes(std::vector<FilaDiscreto>& desglose, std::int64_t articulo,
                           const std::optional<std::vector<FilaDiscreto>>& aceptadas);
// The serial dialog closed: not accepted changes nothing (nullopt);
// accepted, the article's rows become `aceptadas` and the line's units and
// mark are their number.
std::optional<LineaTrasDialogo> TrasSeries(std::vector<FilaDiscreto>& desglose, std::int64_t articulo,
                                           const std::optional<std::vector<FilaDiscreto>>& aceptadas);
// A tracked line deleted: its article's rows go, so a later save writes none.
void QuitaDiscretos(std::vector<FilaDiscreto>& desglose, std::int64_t articulo);

// The refusal of a key the catalogue cannot hold as it is, or an empty
// optional when `clave` fits.
std::optional<QString> ClaveDiscretoInvalida(const QString& clave);

}  // namespace compras
