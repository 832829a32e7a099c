/*
 * Lays out the purchase lines grid over a LineasCompra model built on the given store and header,
 * with the extra-discount footer, and routes keys and model signals between them. Keys arrive two
 * ways: the grid's cell editor hands its keys to teclaDeCelda, and an event filter catches keys
 * pressed on the grid itself. Both paths try the window keys first, then the line keys, then Enter
 * and F4. Enter walks a line's cells through SiguienteCelda and siguienteLinea. The article
 * column's width comes from a per-row cache of name widths. The model's insert, remove, reset and
 * change signals keep that cache current, so only touched rows are measured.
 */
#include "compras/panel_lineas.h"

#include "plataforma/vista/rejilla_lineas.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace compras {

namespace {

// Both the main Return key and the keypad's Enter count as Enter.
bool esEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Ctrl held without Alt: a Ctrl+Alt chord with the same key is not taken as one of these
// shortcuts.
bool conCtrl(const QKeyEvent* k) {
  return (k->modifiers() & Qt::ControlModifier) && !(k->modifiers() & Qt::AltModifier);
}

}  // namespace

PanelLineas::PanelLineas(LineasCompraStore& store, EncabezadoCompra& encabezado, QWidget* parent)
    : QWidget(parent), lineas_(store, encabezado, this), enc_(encabezado) {
  setObjectName(QStringLiteral("PanelLineas"));
  rejilla_ = new vista::RejillaLineas(this);
  rejilla_->setObjectName(QStringLiteral("cxGrid1"));
  rejilla_->setLineas(&lineas_, &lineas_);
  for (int c : {LineasCompra::Recibido, LineasCompra::Existe, LineasCompra::Detalle, LineasCompra::Diferencia,
                LineasCompra::Nota, LineasCompra::Partida})
    rejilla_->setColumnHidden(c, true);
  const std::pair<int, int> anchos[] = {{LineasCompra::Clave, 120},    {LineasCompra::Unidad, 80},
                                        {LineasCompra::Cantidad, 85},  {LineasCompra::Recibido, 85},
                                        {LineasCompra::Precio, 100},   {LineasCompra::Dscto, 60},
                                        {LineasCompra::Costo, 110}};
  for (const auto& [c, w] : anchos) rejilla_->setColumnWidth(c, w);
  // Two filters: the viewport for its resizes, which re-fit the article column, and the grid for
  // keys pressed on it while no cell is open.
  rejilla_->installEventFilter(this);
  rejilla_->viewport()->installEventFilter(this);
  // The names are the lines' own: their column takes the room the others
  // leave, and never less than the longest name (the grid scrolls then).
  connect(&lineas_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int primera, int ultima) {
    // Empty, unmeasured entries keep the cache aligned row for row. With three lines and one
    // inserted at row 1, the cache grows to four and only entry 1 is measured. An insert past the
    // cache's end leaves it short, and mideNombres then measures every row.
    if (primera <= static_cast<int>(anchosNombres_.size()))
      anchosNombres_.insert(anchosNombres_.begin() + primera, static_cast<std::size_t>(ultima - primera + 1), {});
    mideNombres(primera, ultima);
  });
  connect(&lineas_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int primera, int ultima) {
    // Rows are erased only when the removed range lies inside the cache; otherwise the size no
    // longer matches and anchoArticulo measures every row again. The widest width is recounted
    // from what remains, since the removed line may have been the widest.
    if (ultima < static_cast<int>(anchosNombres_.size()))
      anchosNombres_.erase(anchosNombres_.begin() + primera, anchosNombres_.begin() + ultima + 1);
    anchoNombres_ = 0;
    for (const Nombre& n : anchosNombres_) anchoNombres_ = std::max(anchoNombres_, n.ancho);
    anchoArticulo();
  });
  connect(&lineas_, &QAbstractItemModel::modelReset, this, [this] { mideNombres(); });
  connect(&lineas_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
    // Only a change whose column range covers the article column can alter a name.
    if (a.column() <= LineasCompra::Articulo && b.column() >= LineasCompra::Articulo) mideNombres(a.row(), b.row());
  });
  // Keys typed inside an open cell come here through the grid's hook rather than through the event
  // filter.
  rejilla_->teclaDeLaVentana = [this](QKeyEvent* k) { return teclaDeCelda(k); };
  rejilla_->alEntrar = [this] { lineas_.entraRejilla(); };
  pmNumSeries_ = new QAction(QStringLiteral("Números de Serie"), rejilla_);
  pmNumSeries_->setObjectName(QStringLiteral("pmNumSeries"));
  pmNumSeries_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  // Ctrl+S fires only while the focus is in the grid or one of its children, so the shortcut does
  // not act across the window.
  pmNumSeries_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  rejilla_->addAction(pmNumSeries_);
  rejilla_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(pmNumSeries_, &QAction::triggered, this, [this] { lineas_.SeriesDeLinea(); });
  connect(rejilla_, &vista::RejillaLineas::salida, this, [this] { lineas_.saleRejilla(); });

  vDescExtra_ = new QLineEdit(this);
  vDescExtra_->setObjectName(QStringLiteral("vDescExtra"));
  vDescExtra_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  vDescExtra_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,12}(\\.[0-9]{0,2})?$")), vDescExtra_));
  vDescExtra_->setText(QStringLiteral("0.00"));
  vDescExtra_->setFixedWidth(100);
  vTipoDesc_ = new QComboBox(this);
  vTipoDesc_->setObjectName(QStringLiteral("vTipoDesc"));
  vTipoDesc_->addItems({QStringLiteral("porcentaje"), QStringLiteral("importe")});
  vPartidas_ = new QLabel(QStringLiteral("Partidas: 0"), this);
  vPartidas_->setObjectName(QStringLiteral("vPartidas"));
  vUnidades_ = new QLabel(QStringLiteral("Unidades: 0"), this);
  vUnidades_->setObjectName(QStringLiteral("vUnidades"));
  vTotal_ = new QLabel(QStringLiteral("Total: 0.00"), this);
  vTotal_->setObjectName(QStringLiteral("vTotal"));
  QFont negrita = vTotal_->font();
  negrita.setBold(true);
  vTotal_->setFont(negrita);
  bCaptura_ = new QToolButton(this);
  bCaptura_->setObjectName(QStringLiteral("bCaptura"));
  bCaptura_->setCheckable(true);
  bCaptura_->setToolTip(QStringLiteral("Modo de captura rápida"));
  bCaptura_->hide();  // not on the tool bar: Alt+F5 presses it
  auto* atajo = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F5), this);
  atajo->setContext(Qt::WindowShortcut);
  // The hidden button is clicked rather than toggled directly, so Alt+F5 goes through the same
  // clicked handler that copies its state into CapRap.
  connect(atajo, &QShortcut::activated, bCaptura_, &QToolButton::click);
  connect(bCaptura_, &QToolButton::clicked, this, [this] { lineas_.CapRap = bCaptura_->isChecked(); });

  auto* pie = new QHBoxLayout;
  pie->addWidget(new QLabel(QStringLiteral("Descuento extra:"), this));
  pie->addWidget(vDescExtra_);
  pie->addWidget(vTipoDesc_);
  pie->addSpacing(20);
  pie->addWidget(vPartidas_);
  pie->addSpacing(12);
  pie->addWidget(vUnidades_);
  pie->addStretch();
  pie->addWidget(vTotal_);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(rejilla_, 1);
  v->addLayout(pie);

  connect(vDescExtra_, &QLineEdit::textChanged, this, &PanelLineas::descuentoCambio);
  connect(vTipoDesc_, &QComboBox::currentIndexChanged, this, &PanelLineas::descuentoCambio);
  connect(&lineas_, &LineasCompra::totalesCambiados, this, &PanelLineas::muestraTotales);
  connect(&lineas_, &LineasCompra::enfoca, this, &PanelLineas::enfoca);
  // The model's current line follows the grid's cursor.
  connect(rejilla_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { lineas_.setActual(i.row()); });
}

// This runs while lineas_, the grid's lines, still exists. The grid is a child widget, and
// QWidget's destructor deletes it only after the members, lineas_ among them, are destroyed.
PanelLineas::~PanelLineas() { rejilla_->suelta(); }

void PanelLineas::setEditando(bool editando) {
  // The header's flag is what TeclaVentana and the grid's filter read to decide whether keys act.
  enc_.editando = editando;
  rejilla_->setEditando(editando);
  vDescExtra_->setEnabled(editando);
  vTipoDesc_->setEnabled(editando);
}

void PanelLineas::muestraDescuentoExtra(const DescuentoExtra& d) {
  vDescExtra_->setText(d.valor.texto(2));
  vTipoDesc_->setCurrentIndex(d.tipo == TipoDescuento::Porcentaje ? 0 : 1);
  // Also called directly: setting a text or an index equal to the one shown emits no change
  // signal, and the totals must still follow the loaded discount.
  descuentoCambio();
}

bool PanelLineas::capturaRapida() const { return bCaptura_->isChecked(); }

void PanelLineas::setCapturaRapida(bool si) {
  bCaptura_->setChecked(si);
  // setChecked emits no clicked signal, so CapRap is set here as the button's handler would set
  // it.
  lineas_.CapRap = si;
}

void PanelLineas::enfocaDescuentoExtra(const DescuentoExtra& d) {
  muestraDescuentoExtra(d);
  vDescExtra_->setFocus();
}

void PanelLineas::enfocaCantidad(int fila) {
  lineas_.setActual(fila);
  enfoca(fila, LineasCompra::Cantidad);
}

void PanelLineas::fijaDescuentoExtra(bool editable, bool tipo) {
  vDescExtra_->setReadOnly(!editable);
  vTipoDesc_->setEnabled(tipo);
}

std::optional<catalogo::ModoCompra> PanelLineas::modoCompra() const {
  // Always a purchase mode: the header's supplier and its link setting, as they are when the
  // picker asks.
  return catalogo::ModoCompra{enc_.CveProv, enc_.LigarProveedor, QStringLiteral("Ir a la compra")};
}

void PanelLineas::muestraRecibidas(bool si) {
  // Shown as it is already: the names' width (one measure a line) need not be worked out again.
  if (rejilla_->isColumnHidden(LineasCompra::Recibido) == !si) return;
  rejilla_->setColumnHidden(LineasCompra::Recibido, !si);
  anchoArticulo();
}

void PanelLineas::anchoArticulo() {
  QHeaderView* h = rejilla_->horizontalHeader();
  int otras = 0;
  // Sums the visible columns other than the article one; what the viewport has left is the article
  // column's room.
  for (int c = 0; c < LineasCompra::Columnas; ++c)
    if (c != LineasCompra::Articulo && !rejilla_->isColumnHidden(c)) otras += h->sectionSize(c);
  // A cell's text stands a focus frame's margin and a pixel from each side.
  const int margen = 2 * (rejilla_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, rejilla_) + 1) + 2;
  // A cache out of step with the rows is rebuilt whole. mideNombres ends by calling back here,
  // this time with matching sizes.
  if (anchosNombres_.size() != static_cast<std::size_t>(lineas_.filas())) return mideNombres();
  // The caption is measured once, on first use, with the header's font.
  if (anchoTitulo_ < 0)
    anchoTitulo_ = h->fontMetrics().horizontalAdvance(
        lineas_.headerData(LineasCompra::Articulo, Qt::Horizontal, Qt::DisplayRole).toString());
  const int nombres = std::max(anchoTitulo_, anchoNombres_) + margen;
  // Worked example: viewport 900, other columns 555, widest name 400 and a margin of 8 give
  // max(408, 345) = 408, so the grid scrolls. With a widest name of 200, the column fills the 345
  // left.
  h->resizeSection(LineasCompra::Articulo, std::max(nombres, rejilla_->viewport()->width() - otras));
}

void PanelLineas::mideNombres(int primera, int ultima) {
  const auto filas = static_cast<std::size_t>(lineas_.filas());
  // Everything is measured when all rows are asked for or when the cache's size differs from the
  // row count; assign marks every entry unmeasured.
  bool todas = primera < 0 || anchosNombres_.size() != filas;
  if (todas) {
    anchosNombres_.assign(filas, {});
    primera = 0;
    // With no lines, ultima becomes -1 and the loop does nothing.
    ultima = static_cast<int>(filas) - 1;
  }
  const QFontMetrics fm(rejilla_->font());
  for (int f = primera; f <= ultima; ++f) {
    Nombre& n = anchosNombres_[static_cast<std::size_t>(f)];
    const QString& articulo = lineas_.linea(f).Articulo;
    if (n.medido && n.texto == articulo) continue;  // a line changed in another column
    // The widest name narrowed: every width counts again.
    const int ancho = fm.horizontalAdvance(articulo);
    todas = todas || (n.medido && n.ancho == anchoNombres_ && ancho < n.ancho);
    n = {articulo, ancho, true};
    // Here the running widest only grows; a narrowed widest was flagged above and is settled by
    // the recount below.
    anchoNombres_ = std::max(anchoNombres_, ancho);
  }
  // Take widths 120, 200 and 90, with 200 the widest: the second name shortened to 150 forces this
  // recount, which gives 150.
  if (todas) {
    anchoNombres_ = 0;
    for (const Nombre& n : anchosNombres_) anchoNombres_ = std::max(anchoNombres_, n.ancho);
  }
  anchoArticulo();
}

bool PanelLineas::RecibeArticulo(const catalogo::ArticuloElegido& a) {
  // The picked article is added by id, quantity and key, with an empty last argument; the result
  // is AgregaArt's.
  return lineas_.AgregaArt(a.id, a.cantidad, a.clave, QString());
}

void PanelLineas::descuentoCambio() {
  // Text that LeeMoneda does not read, such as an empty box, counts as zero; the type comes from
  // the combo's text.
  lineas_.setDescuentoExtra({LeeMoneda(vDescExtra_->text()).value_or(Dinero()),
                             TipoDescuentoDe(vTipoDesc_->currentText())});
  lineas_.CalculaTotales();
}

void PanelLineas::muestraTotales() {
  vPartidas_->setText(lineas_.textoPartidas());
  vUnidades_->setText(lineas_.textoUnidades());
  vTotal_->setText(lineas_.textoTotal());
}

void PanelLineas::enfoca(int fila, int columna) {
  // A negative row means the model's current line. A negative column keeps the cursor's column, or
  // the key column when there is no cursor. The grid takes the focus even when the row is out of
  // range.
  if (fila < 0) fila = lineas_.actual();
  if (fila >= 0 && fila < lineas_.filas()) {
    if (columna < 0) columna = rejilla_->currentIndex().isValid() ? rejilla_->currentIndex().column()
                                                                  : static_cast<int>(LineasCompra::Clave);
    rejilla_->setCurrentIndex(lineas_.index(fila, columna));
  }
  rejilla_->setFocus();
}

void PanelLineas::siguienteLinea() {
  const int ultima = lineas_.filas() - 1;
  if (ultima >= 0) rejilla_->setCurrentIndex(lineas_.index(ultima, LineasCompra::Clave));
  // A last line still without an article gets no second blank after it. The cursor goes to that
  // line, and the focus moves to the extra discount when that box is enabled and shown.
  if (ultima >= 0 && !lineas_.conArticulo(ultima)) {
    if (vDescExtra_->isEnabled() && vDescExtra_->isVisible()) vDescExtra_->setFocus();
    return;
  }
  // Otherwise a blank line is appended and its key cell focused, so Enter at a line's end starts a
  // new one.
  lineas_.agregaBlanca();
  enfoca(lineas_.filas() - 1, LineasCompra::Clave);
}

void PanelLineas::SiguienteCelda(int columna) {
  const int fila = rejilla_->currentIndex().row();
  switch (columna) {
    case LineasCompra::Clave:
      // A key that found no article keeps the cursor in the key cell. With quick capture on, a
      // found article jumps straight to a new line, skipping quantity, price and discount.
      if (!lineas_.conArticulo(fila)) enfoca(fila, LineasCompra::Clave);
      else if (lineas_.CapRap) siguienteLinea();
      else enfoca(fila, LineasCompra::Cantidad);
      return;
    case LineasCompra::Cantidad: enfoca(fila, LineasCompra::Precio); return;
    case LineasCompra::Precio: enfoca(fila, LineasCompra::Dscto); return;
    // The discount column, and any column not listed, goes on to the next line.
    default: siguienteLinea(); return;
  }
}

bool PanelLineas::TeclaVentana(QKeyEvent* k) {
  if (!conCtrl(k) || (k->key() != Qt::Key_Delete && k->key() != Qt::Key_B)) return false;
  // The key is the window's whatever the mode; outside edit mode it removes nothing.
  if (enc_.editando) {
    // An open cell is closed before its line is removed.
    if (rejilla_->editor()) rejilla_->cierraCelda(false);
    lineas_.EliminaLinea();
  }
  return true;
}

bool PanelLineas::teclaDeLinea(QKeyEvent* k) {
  // Ctrl+N opens the current line's note; Ctrl+L and Ctrl+S both open its lots or serials.
  if (!conCtrl(k) || (k->key() != Qt::Key_L && k->key() != Qt::Key_S && k->key() != Qt::Key_N)) return false;
  if (k->key() == Qt::Key_N) lineas_.NotaDeLinea();
  else lineas_.SeriesDeLinea();
  return true;
}

bool PanelLineas::teclaDeCelda(QKeyEvent* k) {
  // Window keys come first, so Ctrl+Delete works even inside an open cell; everything after needs
  // an edited cell.
  if (TeclaVentana(k)) return true;
  const QModelIndex i = rejilla_->celdaEditada();
  if (!i.isValid()) return false;
  // F4 opens the article list only from the key column; elsewhere it goes on to the editor.
  if (k->key() == Qt::Key_F4 && i.column() == LineasCompra::Clave) {
    if (listaArticulos) listaArticulos();
    return true;
  }
  if (teclaDeLinea(k)) return true;
  // Enter in the key column, and any key other than Enter, is left to the cell editor.
  if (!esEnter(k->key()) || i.column() == LineasCompra::Clave) return false;
  const int columna = i.column();
  const int fila = i.row();
  // The cell is closed taking its value; valorTomado then tells whether the model accepted it.
  rejilla_->cierraCelda(true);
  if (!rejilla_->valorTomado()) {
    enfoca(fila, columna);  // the refused value: the cell keeps the cursor
    return true;
  }
  SiguienteCelda(columna);
  return true;
}

bool PanelLineas::eventFilter(QObject* o, QEvent* e) {
  // Each resize of the viewport re-fits the article column to the room left; the event still goes
  // on.
  if (o == rejilla_->viewport() && e->type() == QEvent::Resize) anchoArticulo();
  if (o == rejilla_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (TeclaVentana(k)) return true;
    // The line's dialogs answer on the grid itself too, not only in an open cell.
    if (teclaDeLinea(k)) return true;
    const QModelIndex i = rejilla_->currentIndex();
    // A plain Enter on the grid is always swallowed. It moves on only in edit mode with a current
    // cell; Ctrl+Enter and Alt+Enter go on to the grid.
    if (esEnter(k->key()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      if (enc_.editando && i.isValid()) SiguienteCelda(i.column());
      return true;
    }
    if (k->key() == Qt::Key_F4 && i.isValid() && i.column() == LineasCompra::Clave) {
      if (listaArticulos) listaArticulos();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace compras
