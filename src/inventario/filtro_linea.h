#pragma once
// "Agregar Art. NO contados": the filter dialog "Filtros" (every article, or
// those of one line, group or classifier) and the action that gives the
// count window a zero line for every storable article of the choice it
// does not count yet.
//
//   for (const ArticuloCaptura& a : inventario::AgregarNoContados(sesion, doc, lineas, pedido, this))
//     ...append `a` with quantity 0

#include "inventario/captura_clave.h"
#include "inventario/conteo.h"
#include "inventario/herramientas_conteo_store.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QRadioButton;
class QShowEvent;

namespace comun {
class Sesion;
}
namespace datos {
class MemTable;
}
namespace vista {
class LookupCombo;
}

namespace inventario {

class Tffiltro_linea : public QDialog {
  Q_OBJECT
 public:
  Tffiltro_linea(comun::Sesion& sesion, QWidget* owner = nullptr);

  // The choice once "&Aceptar" closed the dialog.
  FiltroNoContados filtro() const;

  bool Carga = false;  // the caller loads articles only when true

  QRadioButton* RBTodos = nullptr;
  QRadioButton* RBLinea = nullptr;
  QRadioButton* RBGrupo = nullptr;
  QRadioButton* RBClasificadores = nullptr;
  vista::LookupCombo* vlinea = nullptr;
  vista::LookupCombo* cbGrupo = nullptr;
  vista::LookupCombo* cbClasificador = nullptr;
  datos::MemTable* mLineas = nullptr;
  datos::MemTable* mGrupos = nullptr;
  datos::MemTable* mClasif = nullptr;
  QPushButton* BtAceptar = nullptr;
  QPushButton* BtCancelar = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormShow();
  void BtAceptarClick();
  void BtCancelarClick();

  comun::Sesion& sesion_;
};

// What the window tells the action about itself.
struct PedidoNoContados {
  bool editando = false;       // bEdit down
  int almacen = 0;             // Almacen_ID
  bool sinExistencia = false;  // setting NoArtSinExistencia
};

// The whole "Agregar Art. NO contados": nothing outside edit mode; the
// refusals (no lines, cancelled, applied, sent) with their messages; the
// dialog; then the articles to add, none of them among `lineas`.
std::vector<ArticuloCaptura> AgregarNoContados(comun::Sesion& sesion, const DocumentoConteo& doc,
                                               const std::vector<LineaConteo>& lineas, const PedidoNoContados& pedido,
                                               QWidget* owner);

}  // namespace inventario
