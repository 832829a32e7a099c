/*
 * Captures the lots of a purchase line on top of DialogoDiscretos. The nested Modelo shows a
 * ListaLotes in three columns: lot key, units and expiry date. Every change goes through that
 * list, and afterwards the dialog refreshes the grid and the footer with the lot count and unit
 * sum. Enter moves from the lot cell to the units cell and then to the blank row, and Ctrl+Delete
 * or Ctrl+B deletes a row. Accepting hands the rows to the list, which may refuse them and keep
 * the dialog open.
 */
#include "compras/inv_lotes.h"

#include "plataforma/sistema/reloj.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace compras {

namespace {

constexpr int kAnchoLote = 180;
constexpr int kAnchoUnidades = 100;
constexpr int kAnchoCaducidad = 100;

// Units as stored, to four decimals, without trailing zeros.
QString textoUnidades(double u) {
  // Formats to four decimals, then trims: 2.5 gives "2.5000" and then "2.5"; 3 ends as "3." and
  // loses the point.
  QString t = QString::number(u, 'f', 4);
  while (t.endsWith(u'0')) t.chop(1);
  if (t.endsWith(u'.')) t.chop(1);
  return t;
}

}  // namespace

class Tfinv_lotes::Modelo : public ModeloLista<Tfinv_lotes, ListaLotes> {
 public:
  using ModeloLista::ModeloLista;

  QVariant data(const QModelIndex& i, int rol) const override {
    if (!i.isValid() || i.row() >= filasLista()) return {};
    const FilaLote& f = lista.filas()[static_cast<std::size_t>(i.row())];
    // Right alignment is checked before the role filter, because alignment is neither a display
    // nor an edit role.
    if (rol == Qt::TextAlignmentRole && i.column() == Unidades) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (rol != Qt::DisplayRole && rol != Qt::EditRole) return {};
    switch (i.column()) {
      case Lote: return f.Clave;
      case Unidades:
        // The editor gets 0 for a row with no units yet, while the cell shows nothing.
        if (rol == Qt::EditRole) return f.unidades.value_or(0);
        return f.unidades ? textoUnidades(*f.unidades) : QString();
      case Caducidad:
        // A lot without a valid date opens the editor on today; an invalid date displays as empty
        // text.
        if (rol == Qt::EditRole) return f.fechacad.isValid() ? f.fechacad : sistema::Hoy();
        return f.fechacad.toString(QStringLiteral("dd/MM/yyyy"));
      default: return {};
    }
  }
  QVariant headerData(int s, Qt::Orientation o, int rol) const override {
    if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    switch (s) {
      case Lote: return QStringLiteral("Lote");
      case Unidades: return QStringLiteral("Unidades");
      case Caducidad: return QStringLiteral("Caducidad");
      default: return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags r = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // In a read-only dialog, and on rows past the list, cells stay selectable but never editable.
    if (!d_.editable() || !i.isValid() || i.row() >= filasLista()) return r;
    const FilaLote& f = lista.filas()[static_cast<std::size_t>(i.row())];
    // Units go to a row whose lot is known; the date typed is that of a new
    // lot only: a stored lot keeps the catalogue's.
    const bool editable = i.column() == Lote || (i.column() == Unidades && f.Id.has_value()) ||
                          (i.column() == Caducidad && f.Id == std::optional<std::int64_t>(0));
    return editable ? r | Qt::ItemIsEditable : r;
  }
  bool setData(const QModelIndex& i, const QVariant& v, int rol) override {
    // Only the date is stored here; the other columns return false.
    if (rol != Qt::EditRole || i.column() != Caducidad || i.row() >= filasLista()) return false;
    lista.tomaCaducidad(i.row(), v.toDate());
    emit dataChanged(i, i);
    return true;
  }

  int columnaClave() const override { return Lote; }
  int columnaCantidad() const override { return Unidades; }
  int decimalesDe(int columna) const override { return columna == Unidades ? 4 : -1; }
  // Units typed in the grid go to the dialog's tomaUnidades, which refuses them on a row without a
  // known lot.
  bool tomaCantidad(int fila, double cantidad) override { return d_.tomaUnidades(fila, cantidad); }
};

Tfinv_lotes::Tfinv_lotes(DiscretosStore& store, std::int64_t articulo, std::int64_t almacen, QWidget* parent)
    : DialogoDiscretos(kEsperaMs, true, parent),
      modelo_(std::make_unique<Modelo>(*this, store, articulo, almacen)) {
  setObjectName(QStringLiteral("finv_lotes"));
  setWindowTitle(QStringLiteral("Lotes"));
  iArticulo = articulo;
  iAlmacen = almacen;
  lPieLotes = new QLabel(this);
  lPieLotes->setObjectName(QStringLiteral("lPieLotes"));
  lPieUnidades = new QLabel(this);
  lPieUnidades->setObjectName(QStringLiteral("lPieUnidades"));
  lPieUnidades->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* pie = new QHBoxLayout;
  pie->setSpacing(0);
  pie->addWidget(lPieLotes);
  pie->addWidget(lPieUnidades);
  pie->addStretch();
  arma(modelo_.get(), pie, nullptr);
  cxGrid->setColumnWidth(Lote, kAnchoLote);
  cxGrid->setColumnWidth(Unidades, kAnchoUnidades);
  cxGrid->setColumnWidth(Caducidad, kAnchoCaducidad);
  cxGrid->horizontalHeader()->setStretchLastSection(true);
  // The lot label spans the lot column plus the grid's frame, so the unit sum lines up under the
  // units column.
  lPieLotes->setFixedWidth(kAnchoLote + cxGrid->frameWidth());
  lPieUnidades->setFixedWidth(kAnchoUnidades);
  resize(kAnchoLote + kAnchoUnidades + kAnchoCaducidad + 60, 380);
  pies();
}

Tfinv_lotes::~Tfinv_lotes() = default;

const ListaLotes& Tfinv_lotes::lista() const { return modelo_->lista; }

void Tfinv_lotes::cargaLista(const std::vector<FilaDiscreto>& desglose) { modelo_->lista.carga(desglose); }

void Tfinv_lotes::muestraUnidades(bool si) {
  cxGrid->setColumnHidden(Unidades, !si);
  lPieUnidades->setVisible(si);
}

void Tfinv_lotes::pies() {
  lPieLotes->setText(QStringLiteral(" ") + lista().pieLotes());
  lPieUnidades->setText(FormatoUnidadesLote(lista().unidades()) + QStringLiteral(" "));
}

int Tfinv_lotes::tomaClave(int fila, const QString& clave) {
  // Returns the row when the key is taken, and -1 after showing the list's notice; the grid is
  // refreshed in both cases.
  const auto aviso = modelo_->lista.tomaClave(fila, clave);
  refresca();
  if (!aviso) return fila;
  avisa(*aviso);
  return -1;
}

bool Tfinv_lotes::tomaUnidades(int fila, std::optional<double> unidades) {
  // A row whose lot is not known takes no units: focus goes back to its key and the call returns
  // false.
  if (!lista().filas().at(static_cast<std::size_t>(fila)).Id) {
    enfoca(fila, Lote);
    return false;
  }
  // The rows the units take away: those without a key.
  std::vector<int> quitadas;
  // The keyless rows are gathered before the list changes, so their indices are the ones the grid
  // still shows. When units are cleared, none are gathered.
  if (unidades)
    for (int i = 0; i < static_cast<int>(lista().filas().size()); ++i)
      if (lista().filas()[static_cast<std::size_t>(i)].Clave.isEmpty()) quitadas.push_back(i);
  modelo_->lista.tomaUnidades(fila, unidades);
  refresca(quitadas);
  tWait->start();
  return true;
}

void Tfinv_lotes::enterEnLote(int fila) {
  // Enter on no row, or on a row without a lot, is left to enterSinClave; on a known lot, focus
  // moves to its units.
  if (fila < 0 || !lista().filas()[static_cast<std::size_t>(fila)].Id) {
    enterSinClave();
    return;
  }
  enfoca(fila, Unidades);
}

bool Tfinv_lotes::borra(const QKeyEvent* k) {
  // Other keys return false for the caller to handle. Ctrl+Delete and Ctrl+B are consumed even
  // when nothing is deleted.
  if (!conCtrl(k) || (k->key() != Qt::Key_Delete && k->key() != Qt::Key_B)) return false;
  const int fila = filaActual();
  if (!editable() || fila < 0) return true;
  // An open editor is closed without saving before its row is removed.
  if (cxGrid->editor()) cxGrid->cierraCelda(false);
  modelo_->lista.borra(fila);
  refresca({fila});
  // Focus keeps the same index, clamped to the last row, so deleting the last row moves focus to
  // the new last one.
  enfoca(std::min(fila, modelo_->rowCount() - 1), Lote);
  return true;
}

bool Tfinv_lotes::teclaDeCelda(QKeyEvent* k) {
  if (borra(k)) return true;
  if (!esEnter(k)) return false;
  const QModelIndex i = cxGrid->celdaEditada();
  auto* texto = qobject_cast<QLineEdit*>(cxGrid->editor());
  const int fila = i.row();
  if (i.column() == Lote) {
    // A key counts as typed only when the editor's text was changed and is not empty; otherwise
    // the cell closes unsaved and Enter acts as it does on the grid.
    const bool escrita = texto && texto->isModified() && !texto->text().isEmpty();
    // After a typed key, focus moves to the units if the row now has a lot id and stays on the key
    // otherwise. The row-count check covers a row the list no longer has.
    cxGrid->cierraCelda(escrita);
    if (!escrita) enterEnLote(fila);
    else enfoca(fila, fila < modelo_->rowCount() && lista().filas()[static_cast<std::size_t>(fila)].Id ? Unidades : Lote);
    return true;
  }
  if (i.column() == Unidades) {
    // Emptying the units cell clears the row's units and keeps focus there. Any other text is
    // saved, and focus moves to the key of the blank row.
    if (texto && texto->text().isEmpty()) {
      cxGrid->cierraCelda(false);
      tomaUnidades(fila, std::nullopt);
      enfoca(fila, Unidades);
      return true;
    }
    cxGrid->cierraCelda(true);
    cxGrid->aLaLineaBlanca();
    enfoca(filaActual(), Lote);
    return true;
  }
  return false;
}

bool Tfinv_lotes::teclaEnRejilla(QKeyEvent* k) {
  if (borra(k)) return true;
  // On the grid, only Enter in the lot column is handled.
  if (!esEnter(k) || cxGrid->currentIndex().column() != Lote) return false;
  enterEnLote(filaActual());
  return true;
}

void Tfinv_lotes::acepta() {
  try {
    // When the list returns false, the dialog stays open with no notice from this code; a Rechazo
    // shows its notice and also keeps the dialog open.
    if (!modelo_->lista.acepta()) return;
  } catch (const comun::Rechazo& r) {
    avisa(r, false);
    return;
  }
  accept();
}

void Tfinv_lotes::alMostrar() {
  // An empty list gets a blank row, so there is a row to type into.
  if (lista().filas().empty()) modelo_->lista.aseguraBlanca();
  refresca();
  // Entering the grid: its last row, with a blank one after a row that has a key.
  if (editable()) cxGrid->entra();
  // A read-only dialog starts on the first row.
  enfoca(editable() ? filaActual() : 0, Lote);
}

}  // namespace compras
