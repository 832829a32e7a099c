#pragma once
// The count document window "Inventario Físico": one physical count
// captured, reviewed and edited. It is thin: the key capture is
// CapturaClave, the lines and totals are DetalleConteo, saving and sending
// are AccionesConteo over the count store.
//
// The list of count documents opens it and gives it a ContextoListaConteo
// (its focused row, the ticked counts, moving up and down), so the window
// can be built and tested before the list exists.

#include "inventario/acciones_conteo.h"
#include "inventario/almacenes_conteo.h"
#include "inventario/captura_clave.h"
#include "inventario/conteo.h"
#include "inventario/detalle_conteo.h"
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
class QTableView;
class QStyledItemDelegate;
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

class Tfinv_mov : public shell::TMForm {
  Q_OBJECT
 public:
  Tfinv_mov(ModoConteo modo, ContextoListaConteo* lista, QWidget* owner = nullptr);
  ~Tfinv_mov() override;
  QString NombreClase() const override { return QStringLiteral("Tfinv_mov"); }

  // The article picker's callback (tProcAddArt): the key is ignored, the
  // principal key stored.
  bool AgregaArt(int articulo, double cantidad, const QString& clave, const QString& fechaHora);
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
  QTableView* cxGrid1 = nullptr;
  QTimer* TmrFirst = nullptr;           // after a load: to the first line

  void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers mods) override;

 protected:
  void FormCreate() override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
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
  // Enter in the grid outside a cell editor, or committing the quantity.
  void enterEnRejilla(int columna);
  bool teclaBusqueda(int key);  // the search box's own keys; true when taken
  void irAFila(int fila);
  // The keys a cell editor sees: true when the window took the key.
  bool teclaEnEditor(QWidget* editor, QKeyEvent* k);
  void desactivada();
  void bEditClick(bool abajo);
  void SetButtons(bool editando);
  void claveEscrita(const QString& texto);
  void cantidadEscrita(int fila, double cantidad);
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
  void enfocaClave();
  void entraRejilla();  // the grid got the focus: a blank typing line at the end
  void aLaLineaBlancaFinal();  // the blank line at the end becomes current, added when missing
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
  QStyledItemDelegate* resalta_ = nullptr;  // paints the search words
  int almacenPrevio_ = -1;
  bool usarSucursales_ = false;  // setting UsarSucursales: warehouses by branch
  int ultimaCapturada_ = -1;  // the line the last key went to: the next key (a scan) is a new line
  bool cambiandoAlmacen_ = false;
  QMetaObject::Connection alCambiarFoco_;
  bool enCelda_ = false;  // a cell's value is being taken (its messages take the activation)
};

}  // namespace inventario
