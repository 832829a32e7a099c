#pragma once
// The inventory movement window "Movimientos de inventario": one ERP
// movement (an entry or an exit of a warehouse under an inventory concept)
// shown, captured and edited. It is thin: what it shares with the count
// window (the line grid, the key capture, the search, the keys, the
// hand-over to the article picker) is VentanaDocumento's, and it adds the
// cost column; saving, cancelling and printing are AccionesMovimiento over
// MovimientoStore.
//
// The list of movements opens it and gives it a ContextoListaMovimientos
// (its focused row, moving up and down, reloading).

#include "inventario/acciones_movimiento.h"
#include "inventario/almacenes_inventario.h"
#include "inventario/movimiento.h"
#include "inventario/ventana_documento.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace datos {
class MemTable;
}
namespace vista {
class LookupCombo;
}

namespace inventario {

// A movement as the list shows it.
struct FilaMovimiento {
  int ID = 0;
  QString Folio;
  QString Folio_Completo;
  int Almacen_ID = 0;
  int Almacen_Destino = 0;
  QString Descripcion;
  QDate Fecha;
  QString Concepto;         // "Entrada" or "Salida"
  int Concepto_ID = 0;
  QString Concepto_Nombre;
  int Sucursal_Id = 0;
  QString Estatus;          // "Aplicado", "Cancelado", or the stored value
};

// What the window needs of the list that opened it.
class ContextoListaMovimientos : public ContextoListaDocumento {
 public:
  virtual FilaMovimiento filaActual() const = 0;
};

class Tfinv_movimientos : public VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfinv_movimientos(ContextoListaMovimientos* lista, QWidget* owner = nullptr);
  ~Tfinv_movimientos() override;
  QString NombreClase() const override { return QStringLiteral("Tfinv_movimientos"); }

  // Adds an article by id: quantity 1, its principal key, now; whether a line was added.
  bool AgregaArt(int articulo);
  bool RecibeArticulo(const catalogo::ArticuloElegido& a) override { return AgregaArt(a.id); }
  void CrearNuevo();
  void Limpiar();
  void ObtenerDetalle();
  void SetButtons(bool editando);

  DocumentoMovimiento doc;   // doc.Nuevo is the opener's "Nuevo"

  // Components, named as the program names them.
  QComboBox* vAlmacen = nullptr;
  QComboBox* vSucursal = nullptr;
  QComboBox* vTipo = nullptr;            // "Entrada" / "Salida"
  vista::LookupCombo* vConcepto = nullptr;
  QComboBox* vDestino = nullptr;
  QComboBox* vSucursalDestino = nullptr;
  QLabel* lDestino = nullptr;
  QLabel* lSucursalDestino = nullptr;
  QDateEdit* vFecha = nullptr;
  QLineEdit* edtFolio = nullptr;
  QPlainTextEdit* vDescripcion = nullptr;
  QLabel* imgPendiente = nullptr;
  QLabel* imgAplicado = nullptr;
  QLabel* imgCancelado = nullptr;
  QToolButton* bNew = nullptr;
  QToolButton* bPrint = nullptr;
  QToolButton* bCancelar = nullptr;
  QToolButton* bUp = nullptr;
  QToolButton* bDown = nullptr;
  datos::MemTable* mConceptos = nullptr;

 protected:
  void FormCreate() override;
  void showEvent(QShowEvent* e) override;
  QComboBox* comboAlmacen() const override { return vAlmacen; }
  void agregaCapturada(const ArticuloCaptura& a, bool sobreescribe) override { agregaLinea(a, sobreescribe); }
  bool cantidadDejada(int fila) override;
  bool antesDelCatalogo() override;
  bool FormCloseQuery() override;
  bool edicionSinGuardar() const override { return doc.Editado && !doc.Guardado; }
  bool teclaEnEditor(QKeyEvent* k) override;

 private:
  void creaComponentes();
  QWidget* creaBarra();
  QWidget* creaEncabezado();
  QWidget* panelBusqueda();
  void aplicaDerechos();
  void CargaSucursales();
  void CargaConfig();
  void llenaAlmacenes(QComboBox* combo, int sucursal);
  void elige(QComboBox* combo, int id);
  void vTipoChange(int indice);
  void llenaConceptos(const QString& naturaleza);
  void vConceptoChange();
  void vAlmacenChange(int indice);
  void muestraCancelado(bool cancelado);
  void bEditClick(bool abajo);
  void mueve(int paso);
  void tomaEncabezado();
  GanchosMovimiento ganchos();
  std::vector<LineaMovimiento> lineas() const;
  void guarda(bool yNuevo);
  void imprime();
  void cancela();
  void dialogoImpresion(int id);
  void soltarEdicion();
  void agregaLinea(const ArticuloCaptura& a, bool sobreescribe);
  bool costoEscrito(int fila, double costo);

  ContextoListaMovimientos* lista_;
  bool usarSucursales_ = false;
  bool cargando_ = false;
  bool mostrada_ = false;
  int almacenPrevio_ = -1;
  // The window and document names the print dialog remembers its template
  // under: the print after "Guardar y cerrar" and the print button differ.
  std::pair<QString, QString> impresion_;
};

}  // namespace inventario
