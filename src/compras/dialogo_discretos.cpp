/*
 * A base dialog for editing a line's breakdown in a grid, with the article, its units and its unit
 * shown above. arma builds the layout, adding the footer and an optional side widget.
 * ModeloDiscretos keeps the row count it has announced to the view in step with the list it shows.
 * carga and refresca push list changes to the view and then call pies. A single-shot wait timer
 * and the ready_ flag keep an Enter from moving focus to Aceptar right after the dialog appears or
 * after a warning.
 */
#include "compras/dialogo_discretos.h"

#include "comun/mensaje.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace compras {

// Rows named in quitadas are removed from last to first, which expects quitadas in ascending
// order, so each index still points at its row when it goes. For quitadas {1, 3} and 5 rows, row 3
// goes, then row 1, leaving 3. The count is then matched to filasLista() by adding or dropping
// rows at the end. Every row is reported changed because the remaining rows may now show other
// data.
void ModeloDiscretos::sincroniza(const std::vector<int>& quitadas) {
  for (auto it = quitadas.rbegin(); it != quitadas.rend(); ++it) {
    beginRemoveRows({}, *it, *it);
    --filas_;
    endRemoveRows();
  }
  const int n = filasLista();
  if (n > filas_) {
    beginInsertRows({}, filas_, n - 1);
    filas_ = n;
    endInsertRows();
  } else if (n < filas_) {
    beginRemoveRows({}, n, filas_ - 1);
    filas_ = n;
    endRemoveRows();
  }
  if (filas_ > 0) emit dataChanged(index(0, 0), index(filas_ - 1, columnCount() - 1));
}

DialogoDiscretos::DialogoDiscretos(int esperaMs, bool listoAlVencer, QWidget* parent)
    : QDialog(parent), listoAlVencer_(listoAlVencer) {
  vArticulo = new QLineEdit(this);
  vArticulo->setObjectName(QStringLiteral("vArticulo"));
  vArticulo->setReadOnly(true);
  vArticulo->setFocusPolicy(Qt::NoFocus);
  vUnidades = new QLineEdit(this);
  vUnidades->setObjectName(QStringLiteral("vUnidades"));
  vUnidades->setReadOnly(true);
  vUnidades->setFocusPolicy(Qt::NoFocus);
  vUnidades->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  vUnidades->setFixedWidth(110);
  lUnidad = new QLabel(this);
  lUnidad->setObjectName(QStringLiteral("lUnidad"));
  cxGrid = new vista::RejillaLineas(this);
  cxGrid->setObjectName(QStringLiteral("cxGrid"));
  bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
  bAceptar->setObjectName(QStringLiteral("bAceptar"));
  bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  bCancelar->setObjectName(QStringLiteral("bCancelar"));
  // No default button: an Enter the grid does not take must not accept.
  for (QPushButton* b : {bAceptar, bCancelar}) b->setDefault(false);
  tWait = new QTimer(this);
  tWait->setObjectName(QStringLiteral("tWait"));
  tWait->setSingleShot(true);
  tWait->setInterval(esperaMs);
  // An expired wait makes the dialog ready only when listoAlVencer_ was asked for; otherwise
  // readiness comes from showEvent or avisa.
  connect(tWait, &QTimer::timeout, this, [this] {
    if (listoAlVencer_) ready_ = true;
  });
  connect(bAceptar, &QPushButton::clicked, this, [this] {
    // A cell still being edited is closed before acepta runs.
    if (cxGrid->editor()) cxGrid->cierraCelda(true);
    acepta();
  });
  // Esc reaches QDialog::reject too.
  connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
  cxGrid->teclaDeLaVentana = [this](QKeyEvent* k) { return teclaDeCelda(k); };
  // The filter lets teclaEnRejilla see the grid's key presses and swallow them before the grid
  // handles them.
  cxGrid->installEventFilter(this);
}

DialogoDiscretos::~DialogoDiscretos() { cxGrid->suelta(); }

void DialogoDiscretos::carga(const std::vector<FilaDiscreto>& desglose) {
  cargaLista(desglose);
  refresca();
}

void DialogoDiscretos::refresca(const std::vector<int>& quitadas) {
  // Before arma sets the model, only pies runs.
  if (modeloBase_) modeloBase_->sincroniza(quitadas);
  pies();
}

void DialogoDiscretos::arma(ModeloDiscretos* modelo, QHBoxLayout* pie, QWidget* junto) {
  modeloBase_ = modelo;
  cxGrid->setLineas(modelo, modelo);
  auto* v = new QVBoxLayout(this);
  auto* cabeza = new QGridLayout;
  auto* lArticulo = new QLabel(QStringLiteral("Artículo:"), this);
  auto* lUnidades = new QLabel(QStringLiteral("Unidades:"), this);
  cabeza->addWidget(lArticulo, 0, 0);
  cabeza->addWidget(vArticulo, 0, 1, 1, 2);
  cabeza->addWidget(lUnidades, 1, 0);
  cabeza->addWidget(vUnidades, 1, 1);
  cabeza->addWidget(lUnidad, 1, 2);
  cabeza->setColumnStretch(2, 1);
  v->addLayout(cabeza);
  auto* centro = new QHBoxLayout;
  centro->addWidget(cxGrid, 1);
  if (junto) centro->addWidget(junto, 0, Qt::AlignTop);
  v->addLayout(centro, 1);
  v->addLayout(pie);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(bAceptar);
  botones->addWidget(bCancelar);
  v->addLayout(botones);
}

// The enabled state of Aceptar is also what editable() reports. The full resync repaints every row
// under the new editing mode.
void DialogoDiscretos::setEditable(bool editable) {
  bAceptar->setEnabled(editable);
  cxGrid->setEditando(editable);
  if (modeloBase_) modeloBase_->sincroniza();
}

bool DialogoDiscretos::editable() const { return bAceptar->isEnabled(); }

void DialogoDiscretos::muestraLinea(const QString& articulo, double unidades, const QString& unidad, bool editable) {
  setEditable(editable);
  vArticulo->setText(articulo);
  vUnidades->setText(QString::number(unidades));
  lUnidad->setText(unidad);
  DeCmp = true;
}

void DialogoDiscretos::avisa(const comun::Rechazo& r, bool pita) {
  // Readiness is withdrawn while the message is up, and the wait restarts after it. An Enter
  // arriving within esperaMs after the message therefore does not move focus to Aceptar.
  ready_ = false;
  tWait->stop();
  if (pita) QApplication::beep();
  comun::MuestraRechazo(r);
  ready_ = true;
  tWait->start();
}

void DialogoDiscretos::enterSinClave() {
  if (ready_ && !tWait->isActive() && bAceptar->isEnabled()) bAceptar->setFocus(Qt::OtherFocusReason);
}

void DialogoDiscretos::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show the program itself causes runs alMostrar and starts the wait; shows from
  // the window system, such as restoring the window, are skipped.
  if (e->spontaneous() || mostrado_) return;
  mostrado_ = true;
  alMostrar();
  ready_ = true;
  tWait->start();
}

bool DialogoDiscretos::eventFilter(QObject* o, QEvent* e) {
  if (o == cxGrid && e->type() == QEvent::KeyPress && teclaEnRejilla(static_cast<QKeyEvent*>(e))) return true;
  return QDialog::eventFilter(o, e);
}

int DialogoDiscretos::filaActual() const {
  const QModelIndex i = cxGrid->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void DialogoDiscretos::enfoca(int fila, int columna) {
  // A row outside the model leaves the current cell as it is, but the grid still takes focus.
  if (fila >= 0 && fila < cxGrid->model()->rowCount()) cxGrid->setCurrentIndex(cxGrid->model()->index(fila, columna));
  cxGrid->setFocus(Qt::OtherFocusReason);
}

bool DialogoDiscretos::esEnter(const QKeyEvent* k) {
  // Return and the keypad's Enter both count; Shift is allowed, Ctrl and Alt are not.
  return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
         !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool DialogoDiscretos::conCtrl(const QKeyEvent* k) {
  return (k->modifiers() & Qt::ControlModifier) && !(k->modifiers() & Qt::AltModifier);
}

QString FormatoUnidadesLote(double u) {
  QLocale c = QLocale::c();
  c.setNumberOptions({});  // the C locale leaves the thousands out unless told
  QString t = c.toString(std::abs(u), 'f', 3);
  // The value is written with three decimals, then its trailing zeros and any bare point are
  // stripped. 2.5 gives "2.500" and then "2.5", 10 gives "10", and -0.0004 gives "0", which then
  // takes no sign.
  t.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
  if (t.isEmpty()) t = QStringLiteral("0");
  return u < 0 && t != QLatin1String("0") ? QStringLiteral("-$") + t : t;
}

}  // namespace compras
