#pragma once
// The list of inventory movements (module 131, caption "Lista de movimientos
// de inventario."): the ERP's movements narrowed by cancellation, view
// period, warehouse and concept nature and searched by folio. From it the
// user opens a movement or starts a new one in the movement window, which
// reads the list back through ContextoListaMovimientos. It stands on the
// list base it shares with the count list; the statement is ListaMovimientosStore.

#include "shell/lista_documentos.h"
#include "inventario/lista_movimientos_store.h"
#include "inventario/ventana_movimiento.h"

class QComboBox;

namespace inventario {

// The status items in the order the status is worked out: "Todos",
// "Cancelados", "Aplicados".
const std::vector<shell::OpcionEstatus>& OpcionesEstatusMovimientos();
// The item a stored FiltroEstatusFis checks: "0", "3", "4" by tag; the count
// list's "1" and "2" (and any other number) mean "Todos" here; empty: none.
const shell::OpcionEstatus* OpcionGuardadaMovimientos(const QString& valor);

class TfListaMovimientos : public shell::ListaDocumentos, public ContextoListaMovimientos {
  Q_OBJECT
 public:
  explicit TfListaMovimientos(QWidget* owner = nullptr);
  ~TfListaMovimientos() override;
  QString NombreClase() const override { return QStringLiteral("TfListaMovimientos"); }

  FilaMovimiento filaActual() const override;
  bool mueve(int paso) override;
  void refresca() override { SetDate(); }

  Tfinv_movimientos* ventanaMovimiento() const { return finv_movimientos_.data(); }

  QAction* mCancelados = nullptr;
  QAction* mAplicados = nullptr;
  QAction* mTodosEstatus = nullptr;
  QComboBox* vConcepto = nullptr;   // "Todos", "Entrada", "Salida"

 protected:
  void creaCampos(datos::MemTable& m) override;
  QList<datos::ColumnaModelo> columnas() const override;
  QList<int> anchos() const override;
  void agregaABarra(QHBoxLayout* barra, QWidget* padre) override;
  const shell::OpcionEstatus* opcionGuardada(const QString& valor) const override;
  void cargaFilas() override;
  QString textoFecha(int fila) const override;
  void bOpenClick() override;
  void dxBarButton8Click() override;
  void antesDeCargar() override;

 private:
  void vConceptoChange();
  void muestraMovimiento(bool nuevo);

  QPointer<Tfinv_movimientos> finv_movimientos_;
  QList<QPointer<Tfinv_movimientos>> abiertas_;
};

}  // namespace inventario
