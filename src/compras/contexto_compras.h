#pragma once
// The purchase list as the purchase editor reaches it: the focused row,
// moving it, reading it again. The list implements it; an editor opened
// without a list (the ribbon's new purchase) has none.
//
//   class Tfcmp_maestro : public shell::ListaDocumentos, public compras::ContextoCompras { ... };

#include "compras/codigos_compra.h"

#include <QString>

#include <optional>

namespace compras {

// The purchase list's focused row as the editor reads it.
struct FilaCompra {
  int docto_cm_id = 0;
  QString folio;
  std::optional<TipoDocumento> Tipo;     // none: no row
  std::optional<EstatusCompra> Estatus;  // none: no row, or a status none of the known ones
};

// The list outlives no editor it opened: when it goes first it tells the
// editor (setLista(nullptr)), so an editor left open at the article picker
// never reaches a list destroyed.
class ContextoCompras {
 public:
  virtual ~ContextoCompras() = default;
  virtual FilaCompra filaActual() const = 0;
  // The previous (paso -1) or next (+1) row made current; nullopt at either
  // end, the current row left as it was.
  virtual std::optional<FilaCompra> mueve(int paso) {
    (void)paso;
    return std::nullopt;
  }
  // The search box emptied when it holds text, and the list read again.
  virtual void recarga() {}
  // The list read again with the row of document `docto_cm_id` current.
  virtual void recargaEn(int docto_cm_id) { (void)docto_cm_id; }
};

}  // namespace compras
