#pragma once
// The list of purchase documents (module 129, caption "Compras"): the ERP's
// purchase orders, receptions of goods and purchases, narrowed by type,
// status, view period and warehouse and searched by folio or supplier. From
// it the user opens the focused document or begins a new one of a chosen
// type in the purchase editor, shown modally; the editor reads the list back
// through ContextoCompras (the focused row, moving it, reloading it).
//
// The window is thin: it stands on the list base it shares with the count
// and movement lists; its statement is FiltroCompras, its reads
// CmpMaestroStore.

#include "compras/cmp_detalle.h"
#include "compras/cmp_maestro_store.h"
#include "shell/lista_documentos.h"

#include <QList>
#include <QPointer>

class QAction;
class QRadioButton;
class QToolButton;

namespace compras {

// The status items in the order the status is worked out from the checked
// one: "Pendientes", "Canceladas", "Devueltas", "Normales", "Todas".
const std::vector<shell::OpcionEstatus>& OpcionesEstatusCompras();

// The remembered sort as stored (orden_val, orden_tipo "S") made into the
// grid's sort: the names that are among `campos` (compared without case, each
// taken once, in the stored order), named as `campos` names them.
shell::OrdenLista OrdenGuardado(const QString& orden_val, const QString& orden_tipo, const QStringList& campos);

class Tfcmp_maestro : public shell::ListaDocumentos, public ContextoCompras {
  Q_OBJECT
 public:
  explicit Tfcmp_maestro(QWidget* owner = nullptr);
  ~Tfcmp_maestro() override;
  QString NombreClase() const override { return QStringLiteral("Tfcmp_maestro"); }

  // Reloads the list (the search box emptied), keeping the focus on the same row number.
  void LlenarGrid() { SetDate(); }

  // What the purchase editor reads and asks of the list.
  FilaCompra filaActual() const override;
  std::optional<FilaCompra> mueve(int paso) override;
  void recarga() override;
  void recargaEn(int docto_cm_id) override;

  // The type listed; none: "Todos".
  std::optional<TipoDocumento> tipo() const { return cTipo; }
  // The editors this list opened that still live.
  QList<Tfcmp_detalle*> editores() const;

  // Components, named as the program names them.
  datos::MemTable* mCompras = nullptr;  // the base's memory table
  QAction* bOrden = nullptr;            // "Nuevo" -> "Orden de compra"
  QAction* bCompra = nullptr;           // "Nuevo" -> "Compra"
  QAction* bRecepcion = nullptr;        // "Nuevo" -> "Recepción de mercancía"
  QAction* bCancelada = nullptr;
  QAction* bDevuelta = nullptr;
  QAction* bPendiente = nullptr;
  QAction* bNormal = nullptr;
  QAction* bTodos = nullptr;
  QToolButton* bTipo = nullptr;         // the "Tipo" sub-menu
  QAction* bOrdenn = nullptr;
  QAction* bCompraa = nullptr;
  QAction* bRecepp = nullptr;
  QAction* bTodoss = nullptr;
  QRadioButton* rProveedor = nullptr;

 protected:
  void FormCreate() override;
  void creaCampos(datos::MemTable& m) override;
  QList<datos::ColumnaModelo> columnas() const override;
  QList<int> anchos() const override;
  void agregaABarra(QHBoxLayout* barra, QWidget* padre) override;
  void agregaBusquedas(QHBoxLayout* panel, QWidget* padre) override;
  const shell::OpcionEstatus* opcionGuardada(const QString& valor) const override;
  void cargaFilas() override;
  QString textoFecha(int fila) const override;
  void bOpenClick() override;
  void dxBarButton8Click() override;
  void antesDeCargar() override;
  comun::VistaPeriodo vistaPeriodo() const override { return comun::VistaPeriodo::Compras; }
  QString textoTodosAlmacenes() const override { return QStringLiteral(" < Todos >"); }
  bool recuerdaEstatus() const override { return false; }
  QString leyendaEstatus(const shell::OpcionEstatus& o) const override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void creaMenuNuevo();
  void calculaTipo();
  void bOrdennClick(QAction* item);
  void nuevoDocumento(TipoDocumento tipo);
  Tfcmp_detalle* creaEditor();
  void muestraEditor(Tfcmp_detalle* f);
  void leeOrden();
  void guardaOrden();
  QString textoCelda(const QModelIndex& i, const QString& t) const;

  std::optional<TipoDocumento> cTipo;
  QList<QPointer<Tfcmp_detalle>> abiertos_;
};

}  // namespace compras
