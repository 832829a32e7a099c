#pragma once
// The list windows of documents (the count list, module 132, the movement
// list, module 131, and the purchase list) share one base: the tool bar with
// "Abrir", "Nuevo", the view period, the "Estatus" sub-menu, the warehouse combo and
// "Actualizar" (F5); the grid over the memory table mInventarios with its
// sort memory; the search box with its keys and the search filter; the
// loading panel; the row position kept over a reload; the stored status
// choice; and the Closing guard. A list says what differs: its fields and
// columns, its status items, what it loads and what its buttons open.

#include "comun/periodo.h"
#include "comun/periodo_store.h"
#include "shell/reglas_lista_documentos.h"
#include "plataforma/datos/memtable_model.h"
#include "shell/tmform.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QHBoxLayout;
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

namespace shell {

// An item of the status sub-menu as it is made: its object name and tag, in menu order.
struct ItemEstatus {
  const char* nombre;
  int tag;
};

class ListaDocumentos : public shell::TMForm {
  Q_OBJECT
 public:
  ~ListaDocumentos() override;

  // Reloads the list, keeping the focus on the same row number.
  void SetDate();

  QChar estatus() const { return cEstatus; }
  const comun::Periodo& periodo() const { return periodo_; }
  const OrdenLista& orden() const { return orden_; }

  // Components, named as the program names them.
  datos::MemTable* mInventarios = nullptr;
  vista::Rejilla* cxGrid1DB = nullptr;
  QToolButton* bOpen = nullptr;         // "Abrir"
  QToolButton* dxBarButton8 = nullptr;  // "Nuevo"
  QToolButton* bPeriodo = nullptr;
  QLineEdit* vPeriodo = nullptr;
  QToolButton* bEstatus = nullptr;      // the "Estatus" sub-menu
  QComboBox* vAlmacen = nullptr;
  QToolButton* bUpdate = nullptr;       // "Actualizar", F5
  QRadioButton* rFolio = nullptr;
  QLineEdit* vBusca = nullptr;
  QFrame* pAviso = nullptr;

 protected:
  // `opciones`: the status items in the order the status is worked out
  // from the checked one.
  ListaDocumentos(QWidget* owner, const std::vector<OpcionEstatus>& opciones);

  // Builds the window; the derived constructor calls it (it calls the hooks below).
  void construye(const std::vector<ItemEstatus>& menu, int tagInicial);

  // --- what a list says ---
  virtual void creaCampos(datos::MemTable& m) = 0;
  virtual QList<datos::ColumnaModelo> columnas() const = 0;
  virtual QList<int> anchos() const = 0;
  virtual void agregaABarra(QHBoxLayout* barra, QWidget* padre) { (void)barra; (void)padre; }
  virtual void agregaBusquedas(QHBoxLayout* panel, QWidget* padre) { (void)panel; (void)padre; }
  // The item a stored FiltroEstatusFis value checks; nullptr checks none.
  virtual const OpcionEstatus* opcionGuardada(const QString& valor) const = 0;
  // Fills mInventarios for the window's filters.
  virtual void cargaFilas() = 0;
  // The grid's text of the date column (the field named "Fecha").
  virtual QString textoFecha(int fila) const = 0;
  virtual void bOpenClick() = 0;
  virtual void dxBarButton8Click() = 0;
  // Just before the first load (a list's own combos).
  virtual void antesDeCargar() {}
  // Where the list's view period is stored.
  virtual comun::VistaPeriodo vistaPeriodo() const { return comun::VistaPeriodo::Entradas; }
  // The warehouse combo's first item, which lists every warehouse.
  virtual QString textoTodosAlmacenes() const { return QStringLiteral("Todos"); }
  // Whether the status choice is kept in FiltroEstatusFis for the next opening.
  virtual bool recuerdaEstatus() const { return true; }
  // The "Estatus" sub-menu's caption for the status worked out (the item's own caption unless told).
  virtual QString leyendaEstatus(const OpcionEstatus& o) const { return o.titulo; }

  // The filters as chosen: the period (none: every date) and the warehouse (none: every one).
  std::optional<comun::RangoFechas> periodoElegido() const;
  std::optional<int> almacenElegido() const;
  QAction* itemEstatus(int tag) const;
  void eligeBusqueda(int campo);
  // After the modal run of a document window: gone already (its unsaved
  // edit dropped) reloads; handed to the article picker (`primeraV` false)
  // leaves it alive; otherwise it is released and the list reloaded.
  void trasModal(QPointer<QWidget> ventana, bool primeraV);

  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  QChar cEstatus = u'P';
  comun::Periodo periodo_;  // cPeriodo, cMeses, cDias, cfecha1/2, pfecha1/2
  OrdenLista orden_;        // SortOrder, OrderDesc
  int FieldIndex = 0;       // field of mInventarios searched
  QStringList ListaP;       // the search words
  bool Closing = true;      // while true the combos do not reload

 private:
  QWidget* creaBarra(const std::vector<ItemEstatus>& menu, int tagInicial);
  QWidget* creaPanelInferior();
  void creaAviso();
  void FormShow();
  void leePeriodos();
  void llenaAlmacenes();
  void leeEstatusGuardado();
  void calculaEstatus();
  void DoEstatusClick(QAction* item);
  void vAlmacenChange();
  void bPeriodoClick();
  void terminaCarga(int fila);
  void aplicaOrden();
  void cabeceraClic(int columna);
  void vBuscaChange(const QString& texto);
  bool teclaRejilla(QKeyEvent* k);
  bool teclaBusca(QKeyEvent* k);
  void irA(int fila);

  const std::vector<OpcionEstatus>& opciones_;
  QList<QAction*> items_;
};

}  // namespace shell
