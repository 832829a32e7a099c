#pragma once
// The lines of a purchase document (the editor's mDetalle) with the grid
// model that shows them: adding an article (AgregaArt, for a typed key, the
// article picker and the Excel import), the price, discount and tax of a
// line, the totals with the extra discount, the price conversion to the
// document's currency, and the checks on what is typed into a line. It is
// the line model of the editor's line grid (vista::RejillaLineas). It tells
// and asks through the PreguntasCompra it is given (the editor's window;
// the message seam until one is given); the window only places the focus
// where `enfoca` says.
//
//   compras::EncabezadoCompra enc;            // the editor keeps it filled
//   compras::LineasCompra lineas(store, enc);
//   lineas.AgregaArt(articulo, 1, QString(), QString());
//   etiqueta->setText(lineas.textoTotal());
//
// The blank row at the end is the grid's typing row, not a line: the totals
// count only rows with an article.

#include "compras/importes_compra.h"
#include "compras/linea_compra.h"
#include "compras/lineas_compra_store.h"
#include "compras/preguntas_compra.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QAbstractTableModel>

#include <vector>

namespace compras {

// The texts of the lines' notices and refusals.
namespace texto {
inline const QString kAviso = QStringLiteral("Aviso del sistema");
inline const QString kCompras = QStringLiteral("Compras");
inline const QString kNoModificando =
    QStringLiteral("No se está modificando la compra, no se permite agregar artículos");
inline const QString kConRecepciones =
    QStringLiteral("No es posible agregar artículos en una compra elaborada con recepciones.");
inline const QString kNoLigado = QStringLiteral(
    "El artículo no está ligado ó no pertenece al proveedor seleccionado, favor de verificar.");
inline const QString kErrorSeleccion = QStringLiteral("Error al seleccionar el artículo");
inline const QString kNoExiste = QStringLiteral("El artículo no existe");
inline const QString kJuego = QStringLiteral("No es posible agregar juegos no almacenables");
inline const QString kBaja = QStringLiteral("El artículo está dado de baja");
inline const QString kSuspendido =
    QStringLiteral("El artículo está suspendido en compras. ¿Desea aún así agregar el artículo?");
inline const QString kCantidad = QStringLiteral("La cantidad especificada no es válida");
inline const QString kPrecio = QStringLiteral("El precio especificado no es válido");
inline const QString kDescuento = QStringLiteral("El porcentaje de descuento está incorrecto.");
inline const QString kDesdeRecepcion =
    QStringLiteral("No es posible modificar una compra hecha a partir de una recepción.");
inline const QString kEliminaRecepcion =
    QStringLiteral("No es posible eliminar un artículo que proviene de una Recepción.");
QString ClaveNoExiste(const QString& clave);
}  // namespace texto

class LineasCompra : public QAbstractTableModel, public vista::LineasEditables {
  Q_OBJECT
 public:
  // The grid's columns, in the order of cxGridDB.
  enum Columna {
    Clave, Articulo, Unidad, Cantidad, Recibido, Precio, Existe, Detalle, Diferencia, Dscto, Nota, Costo, Partida,
    Columnas
  };

  LineasCompra(LineasCompraStore& store, EncabezadoCompra& encabezado, QObject* parent = nullptr);

  // --- the table -------------------------------------------------------------
  const std::vector<LineaCompra>& lineas() const { return mDetalle; }
  const LineaCompra& linea(int fila) const { return mDetalle.at(static_cast<std::size_t>(fila)); }
  int filas() const { return static_cast<int>(mDetalle.size()); }
  int actual() const { return actual_; }
  void setActual(int fila);
  // A new document: one blank row. The position counter goes on.
  void nuevo();
  // The lines of a stored document or of one made from another; the
  // position counter goes on after the last. Each line gets the highest tax
  // of its article (one statement for all), else its tax would be 0 while
  // it is edited.
  void carga(std::vector<LineaCompra> lineas);
  // The copy kept when a document is made from another.
  std::vector<LineaCompra> mDetalle2;
  void setDialogos(DialogosLinea* d) { dialogos_ = d ? d : &ociosos_; }
  void setPreguntas(PreguntasCompra* p) { preguntas_ = p ? p : &mensajes_; }
  DialogosLinea& dialogos() const { return *dialogos_; }
  LineasCompraStore& store() const { return store_; }
  DialogosLinea& dialogos() { return *dialogos_; }

  // --- adding and pricing ------------------------------------------------------
  // Adds `cantidad` units of the article `id`, shown with `clave` (empty: its
  // principal key). True only when a new line was made; it is then the
  // current line. `fechaYHora` is the picker's and unused.
  bool AgregaArt(int id, double cantidad, const QString& clave, const QString& fechaYHora);
  bool Encontrado() const { return encontrado_; }
  // The row of the article's first line; -1 when it has none.
  int filaDe(int articulo) const;
  // The Excel import's cost of the line at `fila`.
  void asignaImporte(int fila, Dinero importe);
  // Every line's price into the document's currency.
  void CambioCostos();
  // Whether some line's price is in another currency than the document's.
  bool hayOtraMoneda() const;
  // The supplier's discount of the article for the current line.
  void DescuentoArticulo(int articulo, double cantidad);
  bool ValidaArticulo(const std::optional<ArticuloCompra>& a);
  bool ArticuloDelProveedor(int articulo);

  // --- totals ----------------------------------------------------------------
  void setDescuentoExtra(const DescuentoExtra& d) { extra_ = d; }
  const DescuentoExtra& descuentoExtra() const { return extra_; }
  void CalculaTotales();
  const Totales& totales() const { return totales_; }
  QString textoPartidas() const { return TextoPartidas(totales_.Partidas); }
  QString textoUnidades() const { return TextoUnidades(totales_.Unidades); }
  QString textoTotal() const { return TextoTotal(totales_.Total); }
  int siguientePartida() const { return Partida_; }

  // --- editing in the grid -------------------------------------------------------
  // A key typed into the key cell of `fila` (see LineasEditables::tomaClave).
  int tomaClave(int fila, const QString& clave, bool lineaPropia) override;
  bool tomaCantidad(int fila, double cantidad) override;
  bool dejaCantidad(int fila) override { (void)fila; return true; }
  int decimalesDe(int columna) const override;
  int largoClave() const override { return 20; }
  bool tomaValor(int fila, int columna, const QString& texto) override;
  // The units of the current line (nothing when below 0 or unchanged).
  void AsignaCantidad(double v);
  // The price typed into the line at `fila`; false when refused.
  bool tomaPrecio(int fila, Dinero precio);
  bool tomaDescuento(int fila, double descuento);
  // Ctrl+L / Ctrl+S and Ctrl+N on the current line: its lots or serials, its note.
  void SeriesDeLinea();
  void NotaDeLinea();
  // The lot or serial dialog of every tracked line in turn, before a
  // document made from another is saved.
  void CapturaSeguimiento();
  // Ctrl+Delete / Ctrl+B in edit mode.
  void EliminaLinea();
  // Entering the grid: a blank row on an empty table, the prices into the
  // document's currency, the first row. Leaving it: the blank last row goes.
  void entraRejilla();
  void saleRejilla();

  // --- the grid model ------------------------------------------------------------
  int rowCount(const QModelIndex& p = {}) const override;
  int columnCount(const QModelIndex& p = {}) const override;
  QVariant data(const QModelIndex& i, int rol) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  int columnaClave() const override { return Clave; }
  int columnaCantidad() const override { return Cantidad; }
  bool conArticulo(int fila) const override;
  bool guardada(int fila) const override;
  void agregaBlanca() override;

  bool CapRap = false;  // quick-capture mode

 signals:
  // Where the focus goes: a cell of the grid (fila -1: the current row).
  void enfoca(int fila, int columna);
  // The totals changed (the footer labels follow).
  void totalesCambiados();

 private:
  void avisa(const QString& t, const QString& titulo = texto::kAviso) const;
  // A line changed: the views and the sums of the totals follow.
  void filaCambiada(int fila);
  void quitaFila(int fila);
  static AporteLinea aporteDe(const LineaCompra& l);
  void suma(const AporteLinea& a);
  void resta(const AporteLinea& a);
  void recuenta();
  void elimina(int fila);
  int agregaFila();
  void terminaAgregar(bool calcula);

  LineasCompraStore& store_;
  EncabezadoCompra& enc_;
  std::vector<LineaCompra> mDetalle;
  std::vector<AporteLinea> aportes_;  // what each row adds to the sums
  AporteLinea sumas_;
  int actual_ = -1;
  int Partida_ = 1;
  bool encontrado_ = false;
  bool NoEdit = false;
  int ID_ = 0;  // the article of the row current after the last deletion
  DescuentoExtra extra_;
  Totales totales_;
  DialogosLinea ociosos_;
  DialogosLinea* dialogos_ = &ociosos_;
  PreguntasConMensaje mensajes_;
  PreguntasCompra* preguntas_ = &mensajes_;
};

}  // namespace compras
