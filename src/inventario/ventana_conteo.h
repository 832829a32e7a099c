#pragma once
// The count document window "Inventario Físico": one physical count
// captured, reviewed and edited. It is thin: the key capture is
// CapturaClave, the lines and totals are DetalleConteo, the typing of lines
// is the line grid (vista::RejillaLineas) over ModeloDetalle, saving and
// sending are AccionesConteo over the count store. It takes the articles
// chosen in the article picker as its ReceptorArticulos.
//
// The list of count documents opens it and gives it a ContextoListaConteo
// (its focused row, the ticked counts, moving up and down), so the window
// can be built and tested before the list exists.

#include "catalogo/receptor_articulos.h"
#include "inventario/acciones_conteo.h"
#include "inventario/almacenes_conteo.h"
#include "inventario/captura_clave.h"
#include "inventario/conteo.h"
#include "inventario/detalle_conteo.h"
#include "inventario/lineas_ventana.h"
#include "plataforma/vista/rejilla_lineas.h"
#include "shell/tmform.h"

#include <QDate>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class QToolButton;

namespace comun {
class Sesion;
}

namespace inventario {

class ModeloDetalle;

// A count document as the list shows it.
struct FilaConteo {
  int ID = 0;
  QString Folio;
  QString Folio_Completo;
  int Almacen = 0;
  QString Descripcion;
  QDate Fecha;
  int Sucursal_Id = 0;
  int ID_Microsip = 0;
  QString Estatus;   // "Pendiente", "Enviado", "Aplicado", "Cancelado"
};

// What the window needs of the list that opened it.
class ContextoListaConteo {
 public:
  virtual ~ContextoListaConteo() = default;
  virtual FilaConteo filaActual() const = 0;
  virtual std::vector<FilaConteo> elegidos() const = 0;  // the ticked counts (combine)
  // Moves the focused row by one (-1 up, +1 down); false at either end.
  virtual bool mueve(int paso) = 0;
  virtual void refresca() = 0;
  bool PrimeraVez = true;  // the list's flag: false while the window went to the article list
};

enum class ModoConteo { Nuevo, Combinar, Abrir };

class Tfinv_mov : public shell::TMForm, public catalogo::ReceptorArticulos {
  Q_OBJECT
 public:
  Tfinv_mov(ModoConteo modo, ContextoListaConteo* lista, QWidget* owner = nullptr);
  ~Tfinv_mov() override;
  QString NombreClase() const override { return QStringLiteral("Tfinv_mov"); }

  // Adds an article chosen by id with `cantidad` units, captured at
  // `momento` (invalid: now); the line takes the principal key. Whether a
  // line was added.
  bool AgregaArt(int articulo, double cantidad, const QDateTime& momento = {});
  // The article picker's side.
  QWidget* ventanaReceptora() override { return this; }
  bool RecibeArticulo(const catalogo::ArticuloElegido& a) override;
  void CrearNuevo();
  void Limpiar();
  void CalcTotal();
  // Opening the list's current row, and combining its ticked counts.
  void ObtenerDetalle();
  void JuntarDetalles();

  DocumentoConteo doc;
  bool PrimeraV = true;
  bool banderaArt = false;   // the window went through the article list (not a save)
  bool ArtNoContadosSinExist = false;
  bool exstsuc = false;      // the ERP has branches
  int FolderID = 0;          // the folder of the count's report templates
  const DetalleConteo& detalle() const { return detalle_; }

  // Components, named as the program names them.
  QComboBox* vSucursal = nullptr;
  QComboBox* vAlmacenes = nullptr;
  QLineEdit* edtFolio = nullptr;
  QDateEdit* vFecha = nullptr;
  QLineEdit* vObs = nullptr;
  QLabel* imgPendiente = nullptr;
  QLabel* imgNormal = nullptr;      // sent
  QLabel* imgAplicado = nullptr;
  QLabel* imgCancelado = nullptr;
  QToolButton* bSaveClose = nullptr;    // "Guardar y cerrar"
  QToolButton* bSaveNew = nullptr;      // "Guardar y nuevo"
  QToolButton* bEdit = nullptr;
  QToolButton* bNew = nullptr;
  QToolButton* bCancelar = nullptr;     // "Cancelar"
  QToolButton* dxBarButton9 = nullptr;  // "Eliminar"
  QToolButton* bNoCount = nullptr;      // "Agregar Art. NO contados"
  QToolButton* bCalculo = nullptr;      // "Toma Original"
  QToolButton* dxBarButton10 = nullptr; // "Previsualización"
  QToolButton* btnEnviarinv = nullptr;  // "Enviar inventario"
  QToolButton* bPrint = nullptr;
  QToolButton* bUp = nullptr;           // "Arriba"
  QToolButton* bDown = nullptr;         // "Abajo"
  QToolButton* bListaArt = nullptr;     // "Lista de artículos(F4)"
  QLineEdit* vBusca = nullptr;
  QRadioButton* rb1 = nullptr;          // "Clave"
  QRadioButton* rb2 = nullptr;          // "Nombre"
  QLabel* vPartidas = nullptr;
  QLabel* lbUnidades = nullptr;
  vista::RejillaLineas* cxGrid1 = nullptr;
  QTimer* TmrFirst = nullptr;           // after a load: to the first line

  void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers mods) override;

 protected:
  void FormCreate() override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaComponentes();
  QWidget* creaBarra();
  QWidget* creaEncabezado();
  QWidget* creaBusqueda();
  void CargaSucursales();
  void CargaConfig();
  void aplicaDerechos();
  std::vector<AlmacenConteo> cargaAlmacenes();  // fills vAlmacenes; the warehouses listed
  void muestraEstatus();
  void muestraSucursal();
  GanchosVentana ganchos();
  void vSucursalChange(int indice);
  void bPrintClick();
  void imprimeConteo(int id);
  void trasAccion();  // the window follows the document after a tool-bar action
  void EjecutaInventarios();  // the main window's physical-inventory command
  bool teclaBusqueda(int key);  // the search box's own keys; true when taken
  void irAFila(int fila);
  LineasVentana lineas_();
  // The keys a cell editor sees: true when the window took the key.
  bool teclaEnEditor(QKeyEvent* k);
  void bEditClick(bool abajo);
  void SetButtons(bool editando);
  // The line grid's cells: the row a key went to (-1 refused), whether a
  // quantity was taken, whether a line may be left after its quantity.
  int claveEscrita(int fila, const QString& texto, bool lineaPropia);
  bool cantidadEscrita(int fila, double cantidad);
  bool cantidadDejada(int fila);
  // The zero-stock question of a capture that needs it; false when the
  // capture is refused (the user said No).
  bool confirmaCaptura(Captura& r);
  void vAlmacenesChange(int indice);
  void bListaArtClick();
  void guarda(bool yNuevo);
  void envia();
  void cancela();
  void elimina();
  void mueve(int paso);
  void tomaEncabezado();
  void muestraAlmacen(int almacen);
  void cargaLineas(const FilaConteo& fila);
  void buscaCambio();
  bool FormCloseQuery();
  // The preview, the capture as stored and the not-counted articles.
  void conectaHerramientas();
  void dxBarButton10Click();
  void bCalculoClick();
  void bNoCountClick();
  int almacenElegido() const;
  ContextoCaptura contexto() const;

  ModoConteo modo_;
  ContextoListaConteo* lista_;
  comun::Sesion& sesion_;
  CapturaClave captura_;
  bool Escritorio = false;
  DetalleConteo detalle_;
  ModeloDetalle* modelo_ = nullptr;
  int almacenPrevio_ = -1;
  bool usarSucursales_ = false;  // setting UsarSucursales: warehouses by branch
  bool cambiandoAlmacen_ = false;
};

// The notice of a quantity above what a count line holds.
QString TextoCantidadMaxima();

}  // namespace inventario
