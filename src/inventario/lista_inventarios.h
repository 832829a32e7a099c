#pragma once
// The list of count documents (module 132, caption "Quolmera "): the stored
// counts with their status worked out from the linked ERP document, narrowed
// by status, view period and warehouse and searched by folio. From it the
// user opens a count, starts a new one or combines ticked pending counts,
// each in the count window, which reads the list back through
// ContextoListaConteo. The window is thin: the statement is
// ListaInventariosStore, the rules are in reglas_lista_inventarios.

#include "comun/periodo.h"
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

class TfListaInventarios : public shell::TMForm, public ContextoListaConteo {
  Q_OBJECT
 public:
  explicit TfListaInventarios(QWidget* owner = nullptr);
  ~TfListaInventarios() override;
  QString NombreClase() const override { return QStringLiteral("TfListaInventarios"); }

  // Reloads the list, keeping the focus on the same row number.
  void SetDate();

  // What the count window reads and asks of the list.
  FilaConteo filaActual() const override;
  std::vector<FilaConteo> elegidos() const override;
  bool mueve(int paso) override;
  void refresca() override { SetDate(); }

  // The count window opened last (null once it is gone): a window whose
  // unsaved edit is dropped releases itself on closing.
  Tfinv_mov* ventanaConteo() const { return finv_mov_.data(); }
  QChar estatus() const { return cEstatus; }
  const comun::Periodo& periodo() const { return periodo_; }
  const OrdenLista& orden() const { return orden_; }

  // Components, named as the program names them.
  datos::MemTable* mInventarios = nullptr;
  datos::MemTable* mSeleccionados = nullptr;
  datos::MemTable* mAlmacenes = nullptr;
  vista::Rejilla* cxGrid1DB = nullptr;
  QToolButton* bOpen = nullptr;         // "Abrir"
  QToolButton* dxBarButton8 = nullptr;  // "Nuevo"
  QToolButton* bPeriodo = nullptr;
  QLineEdit* vPeriodo = nullptr;
  QToolButton* bEstatus = nullptr;      // the "Estatus" sub-menu
  QAction* mPendientes = nullptr;
  QAction* mNormales = nullptr;         // "Enviados"
  QAction* mCancelados = nullptr;
  QAction* mAplicados = nullptr;
  QAction* mTodosEstatus = nullptr;
  QComboBox* vAlmacen = nullptr;
  QToolButton* bUpdate = nullptr;       // "Actualizar", F5
  QRadioButton* rFolio = nullptr;
  QRadioButton* rFolioM = nullptr;
  QLineEdit* vBusca = nullptr;
  QFrame* pAviso = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaComponentes();
  QWidget* creaBarra();
  QWidget* creaPanelInferior();
  void creaAviso();
  QAction* creaEstatus(QMenu* menu, QActionGroup* grupo, const char* nombre, int tag);
  void FormShow();
  void leePeriodos();
  void llenaAlmacenes();
  void leeEstatusGuardado();
  void calculaEstatus();
  void DoEstatusClick(QAction* item);
  void vAlmacenChange();
  void bPeriodoClick();
  void cargaFilas();
  FiltroLista filtro() const;
  void terminaCarga(int fila);
  void aplicaOrden();
  void cabeceraClic(int columna);
  void eligeBusqueda(int campo);
  void vBuscaChange(const QString& texto);
  QString textoCelda(const QModelIndex& indice, const QString& mostrado) const;
  bool teclaRejilla(QKeyEvent* k);
  bool teclaBusca(QKeyEvent* k);
  void irA(int fila);
  void bOpenClick();
  void dxBarButton8Click();
  bool reuneSeleccionados();
  void muestraConteo(ModoConteo modo);
  static FilaConteo filaDe(const datos::MemTable& m);

  QChar cEstatus = u'P';
  comun::Periodo periodo_;  // cPeriodo, cMeses, cDias, cfecha1/2, pfecha1/2
  OrdenLista orden_;        // SortOrder, OrderDesc
  int FieldIndex = 0;       // field of mInventarios searched
  QStringList ListaP;       // the search words
  bool Closing = true;      // while true the warehouse combo does not reload
  QPointer<Tfinv_mov> finv_mov_;
  // Every count window this list opened that still lives (one handed to the
  // article picker outlives its modal run): they read this list, so they go with it.
  QList<QPointer<Tfinv_mov>> abiertas_;
};

}  // namespace inventario
