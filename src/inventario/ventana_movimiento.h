#pragma once
// The inventory movement window "Movimientos de inventario": one ERP
// movement (an entry or an exit of a warehouse under an inventory concept)
// shown, captured and edited. It is thin: the key capture is CapturaClave,
// the lines and totals DetalleConteo typed through the line grid
// (vista::RejillaLineas) over ModeloDetalle with its cost column, saving,
// cancelling and printing AccionesMovimiento over MovimientoStore. It takes
// the articles chosen in the article picker as its ReceptorArticulos.
//
// The list of movements opens it and gives it a ContextoListaMovimientos
// (its focused row, moving up and down, reloading).

#include "catalogo/receptor_articulos.h"
#include "inventario/acciones_movimiento.h"
#include "inventario/almacenes_conteo.h"
#include "inventario/captura_clave.h"
#include "inventario/detalle_conteo.h"
#include "inventario/lineas_ventana.h"
#include "inventario/movimiento.h"
#include "plataforma/vista/rejilla_lineas.h"
#include "shell/tmform.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTimer;
class QToolButton;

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

class ModeloDetalle;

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
class ContextoListaMovimientos {
 public:
  virtual ~ContextoListaMovimientos() = default;
  virtual FilaMovimiento filaActual() const = 0;
  virtual bool mueve(int paso) = 0;  // -1 up, +1 down; false at either end
  virtual void refresca() = 0;       // SetDate
  bool PrimeraVez = true;            // false while the window went to the article picker
};

class Tfinv_movimientos : public shell::TMForm, public catalogo::ReceptorArticulos {
  Q_OBJECT
 public:
  explicit Tfinv_movimientos(ContextoListaMovimientos* lista, QWidget* owner = nullptr);
  ~Tfinv_movimientos() override;
  QString NombreClase() const override { return QStringLiteral("Tfinv_movimientos"); }

  // Adds an article by id: quantity 1, its principal key, now; whether a line was added.
  bool AgregaArt(int articulo);
  QWidget* ventanaReceptora() override { return this; }
  bool RecibeArticulo(const catalogo::ArticuloElegido& a) override { return AgregaArt(a.id); }
  void CrearNuevo();
  void Limpiar();
  void CalcTotal();
  void ObtenerDetalle();
  void SetButtons(bool editando);

  DocumentoMovimiento doc;   // doc.Nuevo is the opener's "Nuevo"
  bool PrimeraV = true;
  bool banderaArt = false;
  int FolderID = 0;
  const DetalleConteo& detalle() const { return detalle_; }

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
  QLabel* vPartidas = nullptr;
  QLabel* lbUnidades = nullptr;
  QLabel* imgPendiente = nullptr;
  QLabel* imgAplicado = nullptr;
  QLabel* imgCancelado = nullptr;
  QToolButton* bSaveClose = nullptr;
  QToolButton* bSaveNew = nullptr;
  QToolButton* bNew = nullptr;
  QToolButton* bPrint = nullptr;
  QToolButton* bEdit = nullptr;
  QToolButton* bCancelar = nullptr;
  QToolButton* bUp = nullptr;
  QToolButton* bDown = nullptr;
  QToolButton* bListaArt = nullptr;
  QRadioButton* rb1 = nullptr;           // "Cla&ve"
  QRadioButton* rb2 = nullptr;           // "&Nombre"
  QLineEdit* vBusca = nullptr;
  vista::RejillaLineas* cxGrid1 = nullptr;
  datos::MemTable* mConceptos = nullptr;
  QTimer* TmrFirst = nullptr;

  void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers mods) override;

 protected:
  void FormCreate() override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaComponentes();
  QWidget* creaBarra();
  QWidget* creaEncabezado();
  QWidget* creaBusqueda();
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
  void bListaArtClick();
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
  int claveEscrita(int fila, const QString& texto, bool lineaPropia);
  bool cantidadEscrita(int fila, double cantidad);
  bool cantidadDejada(int fila);
  bool costoEscrito(int fila, double costo);
  bool teclaEnEditor(QKeyEvent* k);
  bool teclaBusqueda(int key);
  void irAFila(int fila);
  LineasVentana lineas_();
  void buscaCambio();
  bool FormCloseQuery();
  int almacenElegido() const;
  ContextoCaptura contexto() const;

  ContextoListaMovimientos* lista_;
  comun::Sesion& sesion_;
  CapturaClave captura_;
  DetalleConteo detalle_;
  ModeloDetalle* modelo_ = nullptr;
  bool usarSucursales_ = false;
  bool cargando_ = false;
  bool mostrada_ = false;
  int almacenPrevio_ = -1;
  // The window and document names the print dialog remembers its template
  // under: the print after "Guardar y cerrar" and the print button differ.
  std::pair<QString, QString> impresion_;
};

}  // namespace inventario
