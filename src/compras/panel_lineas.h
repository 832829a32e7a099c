#pragma once
// The lines part of the purchase editor: the line grid cxGrid1 over the
// document's lines with its pop-up item "Números de Serie" (Ctrl+S), the
// extra discount (vDescExtra, vTipoDesc), the footer labels vPartidas,
// vUnidades and vTotal, and the quick-capture toggle bCaptura (Alt+F5).
// The editor embeds it, keeps its header filled and hands the window's keys
// to TeclaVentana; the article picker adds through it as the editor's
// receiver, and lists the header's supplier's articles.
//
//   compras::PanelLineas panel(store, encabezado, this);
//   panel.setEditando(true);
//   panel.listaArticulos = [this] { bListaArtClick(); };
//   catalogo::AbreListaArticulos(panel);

#include "catalogo/receptor_articulos.h"
#include "compras/lineas_compra.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vista {
class RejillaLineas;
}

namespace compras {

class PanelLineas : public QWidget, public catalogo::ReceptorArticulos {
  Q_OBJECT
 public:
  PanelLineas(LineasCompraStore& store, EncabezadoCompra& encabezado, QWidget* parent = nullptr);
  ~PanelLineas() override;

  LineasCompra& lineas() { return lineas_; }
  vista::RejillaLineas* rejilla() const { return rejilla_; }
  // Edit mode (bEdit): the cells take typing and the removal keys act.
  void setEditando(bool editando);
  // The extra discount into vDescExtra and vTipoDesc (a loaded document's, a new one's 0); the totals follow.
  void muestraDescuentoExtra(const DescuentoExtra& d);
  // "Recibidas" shown read-only (a pending purchase order).
  void muestraRecibidas(bool si);
  // vDescExtra editable and vTipoDesc enabled, within edit mode (a purchase
  // made from a reception keeps the reception's).
  void fijaDescuentoExtra(bool editable, bool tipo);
  // A save refused: the extra discount `d` shown again and focused; the units of the line at `fila` focused.
  void enfocaDescuentoExtra(const DescuentoExtra& d);
  void enfocaCantidad(int fila);
  // The window's keys (its key preview): Ctrl+Delete and Ctrl+B; true when taken.
  bool TeclaVentana(QKeyEvent* k);
  // Enter's way through a line's cells, from the cell in `columna`.
  void SiguienteCelda(int columna);
  // The quick-capture toggle bCaptura as code sets it (the Excel import
  // presses it while it runs and puts it back).
  bool capturaRapida() const;
  void setCapturaRapida(bool si);

  // What the window does for the panel: the article list (F4 in the key
  // column), and the supplier box given back when the picker found no
  // purchase prices.
  std::function<void()> listaArticulos;
  std::function<void()> sinPrecios;

  // The picker's receiver: a purchase of the header's supplier, listing only
  // its priced articles when the setting links articles to suppliers.
  QWidget* ventanaReceptora() override { return window(); }
  bool RecibeArticulo(const catalogo::ArticuloElegido& a) override;
  std::optional<catalogo::ModoCompra> modoCompra() const override;
  void SinPreciosDeCompra() override {
    if (sinPrecios) sinPrecios();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool teclaDeCelda(QKeyEvent* k);
  // Ctrl+L, Ctrl+S (lots or serials) and Ctrl+N (note) of the current line.
  bool teclaDeLinea(QKeyEvent* k);
  void enfoca(int fila, int columna);
  void siguienteLinea();
  void descuentoCambio();
  void muestraTotales();
  void anchoArticulo();
  // The names of rows `primera` to `ultima` measured again (-1: every row).
  void mideNombres(int primera = -1, int ultima = -1);

  LineasCompra lineas_;
  EncabezadoCompra& enc_;
  // Each line's name width and the widest: a line changes one at a time,
  // and measuring every name at each change made an import of thousands
  // of lines take minutes.
  struct Nombre {
    QString texto;
    int ancho = 0;
    bool medido = false;
  };
  std::vector<Nombre> anchosNombres_;
  int anchoNombres_ = 0;
  int anchoTitulo_ = -1;  // the column's caption
  vista::RejillaLineas* rejilla_;
  QLineEdit* vDescExtra_;
  QComboBox* vTipoDesc_;
  QLabel* vPartidas_;
  QLabel* vUnidades_;
  QLabel* vTotal_;
  QToolButton* bCaptura_;
  QAction* pmNumSeries_;  // the grid's pop-up "Números de Serie" (Ctrl+S)
};

}  // namespace compras
