#pragma once
// "Toma Original": the lines of a sent count as they were captured, before
// the send summed and corrected them, with the stock recorded at the send.
//
//   inventario::MuestraTomaOriginal(sesion, doc, this);  // nothing for a pending count

#include "inventario/conteo.h"

#include <QDialog>

class QLabel;
class QShowEvent;

namespace comun {
class Sesion;
}
namespace datos {
class MemTable;
}
namespace vista {
class Rejilla;
}

namespace inventario {

class TSinRecalculo : public QDialog {
  Q_OBJECT
 public:
  TSinRecalculo(comun::Sesion& sesion, int documento, bool ordenarAlf, QWidget* parent = nullptr);

  // Loads the captured lines of the count (done when the view is shown).
  void ObtenerDetalle();

  QLabel* Panel1 = nullptr;
  vista::Rejilla* cxGrid1 = nullptr;
  datos::MemTable* mDetalle = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  comun::Sesion& sesion_;
  int documento_;
  bool ordenarAlf_;
};

// The count window's "Toma Original": nothing for a new, pending or combined
// count; otherwise the capture view of doc.ID_Elegido, modal.
void MuestraTomaOriginal(comun::Sesion& sesion, const DocumentoConteo& doc, QWidget* padre);

}  // namespace inventario
