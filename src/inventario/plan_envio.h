#pragma once
// What a send writes into the ERP, computed in one place: the send uses it
// to write the physical-inventory lines and the count preview shows it
// without writing anything.
//
// One row per article and key: the counted sum, the article's first capture,
// the applied, not cancelled entries and exits of the warehouse created from
// that first capture to the send moment (both ends included), the resulting
// units (never below 0) and the article's current stock. The sums, the
// first capture and the stock (KVR_CALC_DISP_ARTALM, called for each article
// on the server) come from one statement on the update transaction, so a
// plan costs one round trip and its rows' fetches whatever its size. Every
// statement is prepared once per PlanEnvio.

#include "inventario/conteo.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace inventario {

struct PartidaPlan {
  int articulo = 0;
  QString clave;
  QString nombre;
  double cantidad = 0;   // counted sum of the article's lines under this key
  QDateTime inicio;      // first capture of the article (momento inicial)
  double entradas = 0;
  double salidas = 0;
  double existencia = 0; // stock now (KVR_CALC_DISP_ARTALM, first output)
  double unidades = 0;   // what the ERP line gets
};

class PlanEnvio {
 public:
  // Lines of one stored count, or the staging table of a combined send.
  enum class Origen { Documento, Combinado };

  // Everything runs on `update` (the staging rows are visible only there);
  // `vista` is not used since the stock is computed inside the plan's statement.
  PlanEnvio(fb::Database& db, fb::Transaction& update, fb::Transaction& vista);

  // Puts the combined window's lines into KVR_INVENTARIO_FISICO_COM (inside
  // the caller's transaction, so no other station ever sees them), many
  // lines to a statement.
  void cargaCombinado(const std::vector<LineaConteo>& lineas, int almacen, const QString& usuario);
  // Empties the staging table again.
  void vaciaCombinado();

  // The plan of count `documento` (Origen::Documento) or of the staging
  // table, for warehouse `almacen`, up to moment `fin`; by name when
  // `ordenarAlf`, otherwise in the database's order.
  std::vector<PartidaPlan> calcula(Origen origen, int documento, int almacen, const QDateTime& fin,
                                   bool ordenarAlf);

  // counted − exits + entries; anything not >= 0 becomes 0.
  static double Unidades(double cantidad, double entradas, double salidas);
  // The name of the first article that the plan has under two keys; empty when none.
  static QString ArticuloConDosClaves(const std::vector<PartidaPlan>& plan);

 private:
  fb::Query qDocumento_;
  fb::Query qCombinado_;
  fb::Lote lInsertaCom_;
  fb::Query qVaciaCom_;
};

}  // namespace inventario
