#pragma once
// The list of count documents (module 132, caption "Quolmera "): the stored
// counts with their status worked out from the linked ERP document, narrowed
// by status, view period and warehouse and searched by folio. From it the
// user opens a count, starts a new one or combines ticked pending counts,
// each in the count window, which reads the list back through
// ContextoListaConteo. The window is thin: the statement is
// ListaInventariosStore, the rules are in reglas_lista_inventarios.

#include "comun/periodo.h"
#include "shell/lista_documentos.h"
#include "inventario/lista_inventarios_store.h"
#include "inventario/reglas_lista_inventarios.h"
#include "inventario/ventana_conteo.h"
#include "shell/tmform.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace datos {
class MemTable;
}
namespace vista {
class Rejilla;
}

namespace inventario {

class TfListaInventarios : public shell::ListaDocumentos, public ContextoListaConteo {
  Q_OBJECT
 public:
  explicit TfListaInventarios(QWidget* owner = nullptr);
  ~TfListaInventarios() override;
  QString NombreClase() const override { return QStringLiteral("TfListaInventarios"); }

  // What the count window reads and asks of the list.
  FilaConteo filaActual() const override;
  std::vector<FilaConteo> elegidos() const override;
  bool mueve(int paso) override;
  void refresca() override { SetDate(); }

  // The count window opened last (null once it is gone): a window whose
  // unsaved edit is dropped releases itself on closing.
  Tfinv_mov* ventanaConteo() const { return finv_mov_.data(); }

  // Components, named as the program names them.
  datos::MemTable* mSeleccionados = nullptr;
  QAction* mPendientes = nullptr;
  QAction* mNormales = nullptr;         // "Enviados"
  QAction* mCancelados = nullptr;
  QAction* mAplicados = nullptr;
  QAction* mTodosEstatus = nullptr;
  QRadioButton* rFolioM = nullptr;

 protected:
  void creaCampos(datos::MemTable& m) override;
  QList<datos::ColumnaModelo> columnas() const override;
  QList<int> anchos() const override;
  void agregaBusquedas(QHBoxLayout* panel, QWidget* padre) override;
  const shell::OpcionEstatus* opcionGuardada(const QString& valor) const override;
  void cargaFilas() override;
  QString textoFecha(int fila) const override;
  void bOpenClick() override;
  void dxBarButton8Click() override;

 private:
  FiltroLista filtro() const;
  bool reuneSeleccionados();
  void muestraConteo(ModoConteo modo);
  static FilaConteo filaDe(const datos::MemTable& m);

  QPointer<Tfinv_mov> finv_mov_;
  // Every count window this list opened that still lives (one handed to the
  // article picker outlives its modal run): they read this list, so they go with it.
  QList<QPointer<Tfinv_mov>> abiertas_;
};

}  // namespace inventario
