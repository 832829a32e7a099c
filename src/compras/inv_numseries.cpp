/*
 * Captures the serial numbers of a purchase line on top of DialogoDiscretos. The nested Modelo
 * shows a ListaSeries in one visible column, with the quantity column hidden and no quantities
 * taken. When the dialog is shown, the article's serial keys in the warehouse are loaded from the
 * store into two places: mNum, which feeds the F4 pick list, and the list itself. Keys that are
 * typed, picked or deleted go through the list, followed by a refresh of the grid and footer.
 */
#include "compras/inv_numseries.h"

#include "comun/lista_seleccion.h"
#include "plataforma/datos/memtable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace compras {

namespace {
constexpr int kAnchoSerie = 260;
}

class Tfinv_numseries::Modelo : public ModeloLista<Tfinv_numseries, ListaSeries> {
 public:
  using ModeloLista::ModeloLista;

  QVariant data(const QModelIndex& i, int rol) const override {
    if (!i.isValid() || i.row() >= filasLista() || i.column() != Serie) return {};
    if (rol != Qt::DisplayRole && rol != Qt::EditRole) return {};
    return lista.filas()[static_cast<std::size_t>(i.row())].Clave;
  }
  QVariant headerData(int s, Qt::Orientation o, int rol) const override {
    if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    // Any section other than Serie is labelled "Confirmado".
    return s == Serie ? QStringLiteral("Números de serie") : QStringLiteral("Confirmado");
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags r = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Every row's serial cell is editable while the dialog is editable.
    return d_.editable() && i.column() == Serie ? r | Qt::ItemIsEditable : r;
  }

  int columnaClave() const override { return Serie; }
  int columnaCantidad() const override { return Confirmado; }
  bool tomaCantidad(int fila, double cantidad) override {
    (void)fila, (void)cantidad;
    // Serials carry no quantity, so every quantity is refused.
    return false;
  }
};

Tfinv_numseries::Tfinv_numseries(DiscretosStore& store, std::int64_t articulo, std::int64_t almacen,
                                 QWidget* parent)
    : DialogoDiscretos(kEsperaMs, false, parent),
      store_(store),
      modelo_(std::make_unique<Modelo>(*this, store, articulo, almacen)) {
  setObjectName(QStringLiteral("finv_numseries"));
  setWindowTitle(QStringLiteral("Números de serie"));
  iArticulo = articulo;
  iAlmacen = almacen;
  // mNum holds an integer ID and a 50-character CLAVE. It stays empty until alMostrar fills it.
  mNum = new datos::MemTable(this);
  mNum->setObjectName(QStringLiteral("mNum"));
  mNum->addField(QStringLiteral("ID"), datos::TipoCampo::Integer);
  mNum->addField(QStringLiteral("CLAVE"), datos::TipoCampo::String, 50);
  bAgregar = new QToolButton(this);
  bAgregar->setObjectName(QStringLiteral("bAgregar"));
  bAgregar->setText(QStringLiteral("+"));
  bAgregar->setToolTip(QStringLiteral("Agregar una serie"));
  bAgregar->setEnabled(false);
  lPieSeries = new QLabel(this);
  lPieSeries->setObjectName(QStringLiteral("lPieSeries"));
  auto* pie = new QHBoxLayout;
  pie->addWidget(lPieSeries);
  pie->addStretch();
  arma(modelo_.get(), pie, bAgregar);
  // "Confirmado" keeps its place in the model but is hidden, and the serial column stretches
  // across the width.
  cxGrid->setColumnHidden(Confirmado, true);
  cxGrid->setColumnWidth(Serie, kAnchoSerie);
  cxGrid->horizontalHeader()->setSectionResizeMode(Serie, QHeaderView::Stretch);
  resize(kAnchoSerie + 90, 380);
  pies();
}

Tfinv_numseries::~Tfinv_numseries() = default;

const ListaSeries& Tfinv_numseries::lista() const { return modelo_->lista; }

void Tfinv_numseries::cargaLista(const std::vector<FilaDiscreto>& desglose) { modelo_->lista.carga(desglose); }

void Tfinv_numseries::pies() { lPieSeries->setText(lista().pieSeries()); }

int Tfinv_numseries::tomaClave(int fila, const QString& clave) {
  // Returns -1 after the list's notice and the row otherwise. Only an accepted, non-empty key
  // starts tWait.
  const auto aviso = modelo_->lista.tomaClave(fila, clave);
  refresca();
  if (aviso) {
    avisa(*aviso);
    return -1;
  }
  if (!clave.isEmpty()) tWait->start();
  return fila;
}

void Tfinv_numseries::enterEnSerie(int fila) {
  // In a read-only dialog, Enter does nothing.
  if (!editable()) return;
  if (fila < 0 || !lista().filas()[static_cast<std::size_t>(fila)].Id) {
    enterSinClave();
    return;
  }
  // After a serial the next one goes on a row of its own.
  cxGrid->aLaLineaBlanca();
  enfoca(filaActual(), Serie);
}

bool Tfinv_numseries::tecla(QKeyEvent* k) {
  // Ctrl+B is consumed whether or not a row is deleted. An open editor is closed unsaved first,
  // and focus is clamped to the last remaining row.
  if (conCtrl(k) && k->key() == Qt::Key_B) {
    const int fila = filaActual();
    if (editable() && fila >= 0) {
      if (cxGrid->editor()) cxGrid->cierraCelda(false);
      modelo_->lista.borra(fila);
      refresca({fila});
      enfoca(std::min(fila, modelo_->rowCount() - 1), Serie);
    }
    return true;
  }
  // F4 opens the pick list only when no Ctrl, Alt or Shift is held.
  if (k->key() == Qt::Key_F4 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
    listaSeries();
    return true;
  }
  return false;
}

bool Tfinv_numseries::teclaDeCelda(QKeyEvent* k) {
  if (tecla(k)) return true;
  if (!esEnter(k)) return false;
  const int fila = cxGrid->celdaEditada().row();
  auto* texto = qobject_cast<QLineEdit*>(cxGrid->editor());
  // Enter saves only a changed, non-empty text. A refused serial leaves the row without an id, so
  // focus stays on that row.
  const bool escrita = texto && texto->isModified() && !texto->text().isEmpty();
  cxGrid->cierraCelda(escrita);
  if (!escrita) enterEnSerie(fila);
  else if (lista().filas().at(static_cast<std::size_t>(fila)).Id) enterEnSerie(fila);
  else enfoca(fila, Serie);  // refused: the row waits for another serial
  return true;
}

bool Tfinv_numseries::teclaEnRejilla(QKeyEvent* k) {
  if (tecla(k)) return true;
  if (!esEnter(k)) return false;
  enterEnSerie(filaActual());
  return true;
}

void Tfinv_numseries::listaSeries() {
  if (!editable()) return;
  if (cxGrid->editor()) cxGrid->cierraCelda(false);
  // ColumnasLista and ListaValor2 are shared globals: the column layout is set just before
  // MuestraLista, and the chosen key is read from ListaValor2 once the list is accepted.
  comun::ColumnasLista = {QStringLiteral("Clave,,Clave,200")};
  if (comun::MuestraLista(*mNum, QStringLiteral("Lista de series"), {}, -1, -1) != comun::kListaAceptada) return;
  int fila = filaActual();
  // With no current row, the picked serial goes to the last row.
  if (fila < 0) fila = modelo_->rowCount() - 1;
  const auto aviso = modelo_->lista.eligeSerie(fila, comun::ListaValor2);
  refresca();
  if (aviso) {
    avisa(*aviso);
    return;
  }
  tWait->start();
  // After an accepted pick, focus goes to the serial of the last row.
  enfoca(modelo_->rowCount() - 1, Serie);
}

void Tfinv_numseries::acepta() {
  try {
    // Only a Rechazo keeps the dialog open, after showing its notice.
    modelo_->lista.acepta();
  } catch (const comun::Rechazo& r) {
    avisa(r, false);
    return;
  }
  accept();
}

void Tfinv_numseries::alMostrar() {
  // mNum is emptied and refilled each time the dialog is shown. The same keys reach the list
  // through conoce before a blank row is added to an empty list.
  mNum->emptyTable();
  const std::vector<SerieArticulo> claves = store_.SeriesArticulo(iArticulo, iAlmacen);
  std::vector<datos::Fila> filas;
  filas.reserve(claves.size());
  for (const SerieArticulo& s : claves) filas.push_back({QVariant::fromValue<qlonglong>(s.id), s.clave});
  mNum->appendRecords(std::move(filas));
  modelo_->lista.conoce(claves);
  if (lista().filas().empty()) modelo_->lista.aseguraBlanca();
  refresca();
  enfoca(0, Serie);
}

}  // namespace compras
