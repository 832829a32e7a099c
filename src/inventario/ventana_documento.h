#pragma once
// The base of the inventory document windows with lines (the count window
// and the movement window). It holds what they do alike: the line grid
// (vista::RejillaLineas) over ModeloDetalle and DetalleDocumento with its
// timer to the first line, the search box and its keys, the totals, the
// window's keys (also met inside a cell editor), the capture of a key or of
// an article from the picker through CapturaClave, the hand-over to the
// article picker (the window is its ReceptorArticulos) and closing. A window
// says what differs: its header, its tool bar, how a captured article
// becomes a line and what closing asks.

#include "catalogo/receptor_articulos.h"
#include "inventario/captura_clave.h"
#include "inventario/detalle_documento.h"
#include "plataforma/vista/rejilla_lineas.h"
#include "shell/tmform.h"

#include <QString>

#include <limits>

class QColor;
class QComboBox;
class QKeyEvent;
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

// A state picture: the state's word on its colour, hidden at first.
QLabel* ImagenEstado(QWidget* padre, const QString& nombre, const QString& texto, const QColor& color);

// What every document window needs of the list that opened it.
class ContextoListaDocumento {
 public:
  virtual ~ContextoListaDocumento() = default;
  // Moves the focused row by one (-1 up, +1 down); false at either end.
  virtual bool mueve(int paso) = 0;
  virtual void refresca() = 0;
  bool PrimeraVez = true;  // the list's flag: false while the window went to the article picker
};

class VentanaDocumento : public shell::TMForm, public catalogo::ReceptorArticulos {
  Q_OBJECT
 public:
  ~VentanaDocumento() override;

  QWidget* ventanaReceptora() override { return this; }
  void CalcTotal();
  const DetalleDocumento& detalle() const { return detalle_; }

  bool PrimeraV = true;
  bool banderaArt = false;   // the window went through the article picker (not a save)
  int FolderID = 0;          // the folder of the document's report templates

  // Components, named as the program names them; the window makes the tool
  // bar's buttons, the base the grid, the search box and the totals.
  QToolButton* bSaveClose = nullptr;    // "Guardar y cerrar"
  QToolButton* bSaveNew = nullptr;      // "Guardar y nuevo"
  QToolButton* bEdit = nullptr;         // "Modificar"
  QToolButton* bListaArt = nullptr;     // "Lista de artículos(F4)"
  QRadioButton* rb1 = nullptr;          // "Clave"
  QRadioButton* rb2 = nullptr;          // "Nombre"
  QLineEdit* vBusca = nullptr;
  QLabel* vPartidas = nullptr;
  QLabel* lbUnidades = nullptr;
  vista::RejillaLineas* cxGrid1 = nullptr;
  QTimer* TmrFirst = nullptr;           // after a load: to the first line

  void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers mods) override;

 protected:
  VentanaDocumento(ContextoListaDocumento* lista, QWidget* owner);

  // The search box's components (rb1, rb2, vBusca, vPartidas, lbUnidades),
  // made before the grid (its delegate reads rb2) and laid out by the window.
  void creaBusqueda(QWidget* padre);
  // The grid over the lines with its cell hooks, and TmrFirst.
  void creaRejilla();
  // Before the grid goes: no cell of it may answer the window any more.
  void sueltaRejilla();

  // --- what a window says ---
  // The warehouse combo a missing warehouse sends the user to.
  virtual QComboBox* comboAlmacen() const = 0;
  // Whether a capture of an article without stock asks first.
  virtual bool preguntaSinExistencia() const { return false; }
  // The captured article becomes a line (over the current one when `sobreescribe`).
  virtual void agregaCapturada(const ArticuloCaptura& a, bool sobreescribe) = 0;
  // Whether the line may be left after its quantity.
  virtual bool cantidadDejada(int fila) = 0;
  // Just before the hand-over to the picker, after the edit and warehouse
  // checks; false keeps the window.
  virtual bool antesDelCatalogo() = 0;
  virtual bool FormCloseQuery() = 0;
  // Whether the document was edited and not saved (closing then drops the window).
  virtual bool edicionSinGuardar() const = 0;
  // The keys a cell editor sees: true when the window took the key.
  virtual bool teclaEnEditor(QKeyEvent* k);

  int almacenElegido() const;  // -1 when none is chosen
  ContextoCaptura contexto() const;
  // An article by id through the capture's checks (the zero-stock question
  // included); false, after its notice, when it is refused.
  bool capturaArticulo(int articulo, ArticuloCaptura& a);
  // The zero-stock question of a capture that needs it; false when the
  // capture is refused (the user said No).
  bool confirmaCaptura(Captura& r);
  // The line `fila` becomes current, in the column the grid stands on.
  void irAFila(int fila);
  void bListaArtClick();
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  comun::Sesion& sesion_;
  CapturaClave captura_;
  DetalleDocumento detalle_;
  ModeloDetalle* modelo_ = nullptr;
  // A quantity above it is refused.
  double cantidadMaxima_ = std::numeric_limits<double>::infinity();
  // Whether choosing the searched field also puts the grid on the key column.
  bool enfocaClaveAlOrdenar_ = false;

 private:
  int claveEscrita(int fila, const QString& texto, bool lineaPropia);
  bool cantidadEscrita(int fila, double cantidad);
  // The search box's own keys (Esc, arrows, pages, Home, End); true when taken.
  // An empty box lets Esc through, so it closes the window.
  bool teclaBusqueda(int key);
  // The search words of the box over the key or the name (rb2).
  void buscaCambio();
  // Keys of the window met inside a cell editor (Ctrl+Delete / Ctrl+B in
  // edit mode, Ctrl+G, Ctrl+M, F4, F11, F12): the cell is closed (dropped
  // for a deletion, taken otherwise) and the window's key table runs.
  bool teclaDeVentana(QKeyEvent* k);

  ContextoListaDocumento* abridor_;
};

// The notice of a quantity above what a count line holds.
QString TextoCantidadMaxima();

}  // namespace inventario
