#pragma once
// The folio series of purchase documents (FOLIOS_COMPRAS): the next free folio
// of a type and series, taken inside the caller's unit of work.

#include <QString>

namespace comun {

class Sesion;

struct FolioTomado {
  QString folio;  // as stored: nine characters (FolioCompra)
  int numero = 0;
};

// On the session's update transaction, as one statement: locks the series row
// of `tipo` ("O", "R", "C") and `serie`, skips the numbers whose folio a
// document of that type already has, and stores the number used plus one as
// the series' next. The lock lasts until the caller's unit ends, so a second
// station taking from the same series meanwhile is refused (lock or conflict)
// instead of sharing the folio; rolled back, the series is as before.
// Without a series row: Rechazo "Favor de especificar las series de compras en
// la configuración." (captioned "Error"), nothing stored.
FolioTomado TomaFolioCompra(Sesion& sesion, const QString& tipo, const QString& serie);

}  // namespace comun
