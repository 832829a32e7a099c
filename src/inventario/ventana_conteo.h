#pragma once
// The count document window "Inventario Físico": one physical count
// captured, reviewed and edited. It is thin: what it shares with the
// movement window (the line grid, the key capture, the search, the keys,
// the hand-over to the article picker) is VentanaDocumento's; saving and
// sending are AccionesConteo over the count store.
//
// The list of count documents opens it and gives it a ContextoListaConteo
// (its focused row, the ticked counts, moving up and down), so the window
// can be built and tested before the list exists.

#include "inventario/acciones_conteo.h"
#include "inventario/almacenes_inventario.h"
#include "inventario/conteo.h"
#include "inventario/ventana_documento.h"

#include <QDate>

#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace inventario {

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
class ContextoListaConteo : public ContextoListaDocumento {
 public:
  virtual FilaConteo filaActual() const = 0;
  virtual std::vector<FilaConteo> elegidos() const = 0;  // the ticked counts (combine)
};

enum class ModoConteo { Nuevo, Combinar, Abrir };

class Tfinv_mov : public VentanaDocumento {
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
  bool RecibeArticulo(const catalogo::ArticuloElegido& a) override;
  void CrearNuevo();
  void Limpiar();
  // Opening the list's current row, and combining its ticked counts.
  void ObtenerDetalle();
  void JuntarDetalles();

  DocumentoConteo doc;
  bool ArtNoContadosSinExist = false;
  bool exstsuc = false;      // the ERP has branches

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
  QToolButton* bNew = nullptr;
  QToolButton* bCancelar = nullptr;     // "Cancelar"
  QToolButton* bEliminar = nullptr;  // "Eliminar"
  QToolButton* bNoCount = nullptr;      // "Agregar Art. NO contados"
  QToolButton* bCalculo = nullptr;      // "Toma Original"
  QToolButton* bPrevio = nullptr; // "Previsualización"
  QToolButton* btnEnviarinv = nullptr;  // "Enviar inventario"
  QToolButton* bPrint = nullptr;
  QToolButton* bUp = nullptr;           // "Arriba"
  QToolButton* bDown = nullptr;         // "Abajo"

 protected:
  void FormCreate() override;
  QComboBox* comboAlmacen() const override { return vAlmacenes; }
  bool preguntaSinExistencia() const override { return ArtNoContadosSinExist; }
  void agregaCapturada(const ArticuloCaptura& a, bool sobreescribe) override;
  bool cantidadDejada(int fila) override;
  bool antesDelCatalogo() override;
  bool FormCloseQuery() override;
  bool edicionSinGuardar() const override { return doc.Editado && !doc.Guardado; }

 private:
  void creaComponentes();
  QWidget* creaBarra();
  QWidget* creaEncabezado();
  QWidget* panelBusqueda();
  void CargaSucursales();
  void CargaConfig();
  void aplicaDerechos();
  std::vector<AlmacenInventario> cargaAlmacenes();  // fills vAlmacenes; the warehouses listed
  void muestraEstatus();
  void muestraSucursal();
  GanchosVentana ganchos();
  void vSucursalChange(int indice);
  void bPrintClick();
  void imprimeConteo(int id);
  void trasAccion();  // the window follows the document after a tool-bar action
  void EjecutaInventarios();  // the main window's physical-inventory command
  void bEditClick(bool abajo);
  void SetButtons(bool editando);
  void vAlmacenesChange(int indice);
  void guarda(bool yNuevo);
  void envia();
  void cancela();
  void elimina();
  void mueve(int paso);
  void tomaEncabezado();
  void muestraAlmacen(int almacen);
  void cargaLineas(const FilaConteo& fila);
  // The preview, the capture as stored and the not-counted articles.
  void conectaHerramientas();
  void bPrevioClick();
  void bCalculoClick();
  void bNoCountClick();

  ModoConteo modo_;
  ContextoListaConteo* lista_;
  bool Escritorio = false;
  int almacenPrevio_ = -1;
  bool usarSucursales_ = false;  // setting UsarSucursales: warehouses by branch
  bool cambiandoAlmacen_ = false;
};

}  // namespace inventario
