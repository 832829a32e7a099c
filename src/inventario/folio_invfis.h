#pragma once
// The ERP folio of a physical-inventory document. Without a branch it is the
// company registry value SIG_FOLIO_INVFIS, used as stored; with a branch it
// is the branch's series of FOLIOS_VENTAS ("IN"/"I") numbered by the ERP's
// GET_SIGFOL_VE.
//
// Two stations sending at the same moment must not take the same folio, so
// `toma` reads the folio's row WITH LOCK inside the send's transaction: the
// second station's no-wait read fails with a lock conflict and its send
// writes nothing. The lock lasts until the send commits or rolls back.

#include "plataforma/fb/fb.h"

#include <QString>

namespace inventario {

struct FolioErp {
  QString folio;       // the folio the document takes
  bool conSucursal = false;
  QString serie;       // branch series ("@": digits only)
  int numero = 0;      // the series' number this document takes
};

class FolioInvFis {
 public:
  FolioInvFis(fb::Database& db, fb::Transaction& tr);

  // Reads (and locks) the folio of a document of branch `sucursal` (below 1: none).
  FolioErp toma(int sucursal);
  // Stores the folio after `f` as the next one.
  void avanza(const FolioErp& f);

 private:
  FolioErp tomaRegistro();
  FolioErp tomaSerie(int sucursal);

  fb::Query qRegistro_;
  fb::Query qAvanzaRegistro_;
  fb::Query qSerie_;
  fb::Query qSigFol_;
};

}  // namespace inventario
