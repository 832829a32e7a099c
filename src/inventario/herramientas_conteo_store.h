#pragma once
// The reads behind the count window's tools: the preview of what a send
// would write, the lines of a count as they were captured, and the
// not-counted articles of a line, a group or a classifier. Each routine
// returns rows or throws; none shows or asks.
//
//   inventario::HerramientasConteoStore store(sesion);
//   const auto previo = store.Previsualizacion(doc, lineas);  // nothing is left written
//   const auto faltan = store.NoContados({.tipo = FiltroNoContados::Linea, .id = 411}, 19, presentes, false);

#include "inventario/captura_clave.h"
#include "inventario/conteo.h"
#include "inventario/detalle_documento.h"
#include "inventario/plan_envio.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace comun {
class Sesion;
}

namespace inventario {

// The units of an ERP physical-inventory line carry five decimals
// (DOCTOS_INVFIS_DET.UNIDADES is NUMERIC(18,5)): a figure as the send writes it.
double EscalaErp(double unidades);

// One line of a count as it was captured, with the stock recorded when it
// was sent (none for a count never sent).
struct LineaTomada {
  LineaDetalle linea;  // Fecha_Hora the capture moment, Folio and Usuario the capture's
  QDate Fecha;         // capture date as stored
  std::optional<double> Existencia;
};

// The choice of the "Filtros" dialog.
struct FiltroNoContados {
  enum Tipo { Todos, Linea, Grupo, Clasificador };
  Tipo tipo = Todos;
  int id = -1;  // the line, group or classifier chosen
};

// A row of the dialog's lookup lists.
struct ElementoLista {
  int id = 0;
  QString nombre;
};

class HerramientasConteoStore {
 public:
  explicit HerramientasConteoStore(comun::Sesion& sesion);

  // What a send of `doc` would write now, one row per article and key,
  // computed by the send's own plan: a combined window's `lineas` go
  // through the staging table as the combined send puts them there, any
  // other window previews the stored lines of doc.ID_Elegido. The figures
  // carry the precision the send writes. The update transaction is rolled
  // back at the end, whatever happened, so nothing of the preview remains.
  std::vector<PartidaPlan> Previsualizacion(const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);

  // The stored lines of count `documento` as captured, numbered from 1; by
  // name when `ordenarAlf`, otherwise as captured.
  std::vector<LineaTomada> TomaOriginal(int documento, bool ordenarAlf);

  // The storable articles (not retired, not kits) that `filtro` takes and
  // `presentes` lacks, in id order, each once, with its principal key and
  // its stock in `almacen`. With `sinExistencia` (setting
  // NoArtSinExistencia) an article whose stock is not above 0 is left out.
  std::vector<ArticuloCaptura> NoContados(const FiltroNoContados& filtro, int almacen, QSet<int> presentes,
                                          bool sinExistencia);

  // The lookup lists of the "Filtros" dialog.
  std::vector<ElementoLista> Lineas();
  std::vector<ElementoLista> Grupos();
  std::vector<ElementoLista> Clasificadores();

 private:
  std::vector<ElementoLista> lista(const QString& sql);

  comun::Sesion& s_;
};

}  // namespace inventario
