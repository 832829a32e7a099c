#pragma once
// "Previsualización": the lines a send of the count would write now, one
// per article and key, with the entries and exits since the article's
// first capture and the resulting units, computed by the send's own plan
// and written nowhere.
//
//   inventario::Previsualiza(sesion, doc, lineas, this, [&] { vBusca->clear(); });

#include "inventario/conteo.h"
#include "inventario/plan_envio.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;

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

class TPrevio : public QDialog {
  Q_OBJECT
 public:
  explicit TPrevio(QWidget* parent = nullptr);

  // Appends the plan's rows to mDetalle.
  void carga(const std::vector<PartidaPlan>& plan);

  QLabel* Panel1 = nullptr;
  vista::Rejilla* cxGrid1 = nullptr;
  datos::MemTable* mDetalle = nullptr;
};

// The preview of the count window: the send's checks (status, no lines, one
// key per article) with their messages, then the plan shown in TPrevio. A
// failure is shown with the send's texts and the preview still opens, with
// whatever was gathered. `vaciaBusqueda` empties the window's search box.
void Previsualiza(comun::Sesion& sesion, const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas,
                  QWidget* padre, const std::function<void()>& vaciaBusqueda);

// What both tool views are made of: a top panel with `texto` over a
// read-only grid of the memory table mDetalle, which has the fields of the
// count window's lines (Fecha_Hora as text when `fechaHoraTexto`).
struct VistaLineas {
  QLabel* Panel1 = nullptr;
  vista::Rejilla* cxGrid1 = nullptr;
  datos::MemTable* mDetalle = nullptr;
};
VistaLineas CreaVistaLineas(QDialog& dialogo, const QString& texto, bool fechaHoraTexto);

// Figures as the preview and the capture view show them: thousands
// separated and up to `decimales` decimals without trailing zeros, or
// exactly that many when `fijos`.
QString FormatoCifra(double v, int decimales, bool fijos = false);

}  // namespace inventario
