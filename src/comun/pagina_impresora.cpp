/*
 * Builds the printer page of a print dialog: a read-only form line that shows a placeholder until
 * a form is named, and a printer group whose combo selects the system printer and fills the detail
 * labels. LlenaImpresoras fills the combo and picks the system's current printer. Each change of
 * printer makes it the current one, refreshes the labels and calls alCambiar. The properties
 * button runs the caller's propiedades callback if one is set, otherwise a page setup dialog on
 * the printer that impresora returns. CreaPaginaFormas builds the forms tab, and
 * ConectaEleccionForma ties it to the form line and the forms table, with the placeholder text
 * meaning that no form is chosen yet.
 */
#include "comun/pagina_impresora.h"

#include "comun/generales.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/datos/memtable_model.h"
#include "plataforma/informes/errores.h"
#include "plataforma/informes/impresoras.h"
#include "plataforma/vista/dialogos.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QItemSelectionModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace comun {

// The leading space is part of the text: the click filter and the tab handler compare vForma's
// text with this exact string.
const QString PaginaImpresora::kSinForma = QStringLiteral(" < Seleccione una forma >");

namespace {

QLabel* valor(QWidget* padre, const char* nombre) {
  auto* l = new QLabel(padre);
  l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

}  // namespace

PaginaImpresora::PaginaImpresora(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tabPrint"));
  vForma = new QLineEdit(this);
  vForma->setObjectName(QStringLiteral("vForma"));
  vForma->setReadOnly(true);
  vForma->setMinimumWidth(280);
  // Greyed look while the placeholder shows: button-coloured base and disabled text colour.
  // MarcaForma later restores only the text colour.
  QPalette p = vForma->palette();
  p.setColor(QPalette::Base, p.color(QPalette::Button));
  p.setColor(QPalette::Text, p.color(QPalette::Disabled, QPalette::Text));
  vForma->setPalette(p);
  vForma->setText(kSinForma);

  auto* grupo = new QGroupBox(QStringLiteral("Impresora"), this);
  vPrinters = new QComboBox(grupo);
  vPrinters->setObjectName(QStringLiteral("vPrinters"));
  vPrinters->setEditable(false);
  lbTipo = valor(grupo, "lbTipo");
  lbUbicacion = valor(grupo, "lbUbicacion");
  lbComentario = valor(grupo, "lbComentario");
  lbEstado = valor(grupo, "lbEstado");
  bPropiedades = new QPushButton(QStringLiteral("&Propiedades"), grupo);
  bPropiedades->setObjectName(QStringLiteral("bPropiedades"));
  bPropiedades->setAutoDefault(false);
  auto* nombre = new QLabel(QStringLiteral("&Nombre:"), grupo);
  nombre->setBuddy(vPrinters);
  auto* filaNombre = new QHBoxLayout;
  filaNombre->addWidget(vPrinters, 1);
  filaNombre->addWidget(bPropiedades);
  auto* datos = new QFormLayout(grupo);
  datos->addRow(nombre, filaNombre);
  datos->addRow(QStringLiteral("Tipo:"), lbTipo);
  datos->addRow(QStringLiteral("Ubicación:"), lbUbicacion);
  datos->addRow(QStringLiteral("Comentario:"), lbComentario);
  datos->addRow(QStringLiteral("Estado:"), lbEstado);

  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(QStringLiteral("Forma:"), this));
  fila->addWidget(vForma, 1);
  auto* capas = new QVBoxLayout(this);
  capas->addLayout(fila);
  capas->addWidget(grupo);

  connect(vPrinters, &QComboBox::currentIndexChanged, this, &PaginaImpresora::vPrintersChange);
  connect(bPropiedades, &QPushButton::clicked, this, &PaginaImpresora::bPropiedadesClick);
}

void PaginaImpresora::LlenaImpresoras() {
  informes::Impresoras& impresoras = informes::Impresoras::sistema();
  // Keeps addItems and setCurrentIndex from emitting currentIndexChanged, so vPrintersChange runs
  // just once, by the explicit call below.
  const QSignalBlocker sinAvisos(vPrinters);
  vPrinters->addItems(impresoras.nombres());
  if (vPrinters->count() == 0) return;
  // A negative current index, such as -1, falls back to the first printer.
  const int actual = std::max(impresoras.actual(), 0);
  vPrinters->setCurrentIndex(actual);
  vPrintersChange(actual);
}

void PaginaImpresora::MarcaForma() {
  QPalette p = vForma->palette();
  p.setColor(QPalette::Text, p.color(QPalette::WindowText));
  vForma->setPalette(p);
}

void PaginaImpresora::vPrintersChange(int indice) {
  // An index of -1 means the combo has no current item.
  if (indice < 0) return;
  const QString nombre = vPrinters->itemText(indice);
  try {
    informes::Impresoras& impresoras = informes::Impresoras::sistema();
    impresoras.setActual(indice);
    const informes::InfoImpresora info = impresoras.info(nombre);
    lbTipo->setText(info.tipo);
    lbUbicacion->setText(info.ubicacion);
    lbComentario->setText(info.comentario);
    lbEstado->setText(EstadoImpresora(info.estado));
  } catch (const std::exception& e) {
    informes::muestraError(e);
  }
  if (alCambiar) alCambiar(nombre);
}

void PaginaImpresora::bPropiedadesClick() {
  // A caller's callback replaces the page setup dialog entirely.
  if (propiedades) {
    propiedades();
    return;
  }
  if (!impresora) return;
  try {
    QPrinter& p = impresora();
    // The printer is prepared for the name chosen in the combo before the dialog edits its page
    // settings.
    informes::Impresoras::sistema().prepara(p, vPrinters->currentText());
    QPageSetupDialog dialogo(&p, this);
    dialogo.setObjectName(QStringLiteral("dlgPropiedades"));
    vista::Dialogos::actual().modal(dialogo);
  } catch (const std::exception& e) {
    informes::muestraError(e);
  }
}

}  // namespace comun

namespace comun {

// The tab is returned without a parent, so whoever adds it to a tab widget takes ownership.
// vListaFormas is set to the view so the caller can reach it.
QWidget* CreaPaginaFormas(QAbstractItemModel* modelo, QTableView*& vListaFormas) {
  auto* tabForma = new QWidget;
  tabForma->setObjectName(QStringLiteral("tabForma"));
  vListaFormas = new QTableView(tabForma);
  vListaFormas->setObjectName(QStringLiteral("vListaFormas"));
  vListaFormas->setModel(modelo);
  vListaFormas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vListaFormas->setSelectionBehavior(QAbstractItemView::SelectRows);
  vListaFormas->setSelectionMode(QAbstractItemView::SingleSelection);
  vListaFormas->verticalHeader()->hide();
  vListaFormas->horizontalHeader()->setStretchLastSection(true);
  auto* capas = new QVBoxLayout(tabForma);
  capas->addWidget(new QLabel(QStringLiteral("Seleccione la forma en la que desea imprimir:"), tabForma));
  capas->addWidget(vListaFormas);
  return tabForma;
}

namespace {

// A click on vForma while it shows the placeholder.
class ClicEnPlaceholder : public QObject {
 public:
  // Parented to vForma, so the filter is destroyed with the line edit.
  ClicEnPlaceholder(QLineEdit* vForma, std::function<void()> alClic)
      : QObject(vForma), vForma_(vForma), alClic_(std::move(alClic)) {
    vForma->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == vForma_ && e->type() == QEvent::MouseButtonPress && vForma_->text() == PaginaImpresora::kSinForma) alClic_();
    // The press is always passed on; the filter only observes it.
    return QObject::eventFilter(o, e);
  }

 private:
  QLineEdit* vForma_;
  std::function<void()> alClic_;
};

}  // namespace

QString NombreForma(const datos::MemTable& mForma) {
  // An empty table gives an empty name, which the handlers below treat as no form.
  return mForma.isEmpty() ? QString() : mForma.asString(QStringLiteral("Nombre"));
}

void ConectaEleccionForma(QDialog* dialogo, QTabWidget* Pages, QWidget* tabForma, QLineEdit* vForma,
                          datos::MemTable* mForma, QTableView* vListaFormas, datos::MemTableModel* modelo,
                          std::function<void(const QString&)> pon) {
  // The filter object is kept by vForma as its child, so the pointer is not stored.
  new ClicEnPlaceholder(vForma, [=] { Pages->setCurrentWidget(tabForma); });
  // Handlers use dialogo as their context, so they are disconnected when the dialog is destroyed.
  QObject::connect(Pages, &QTabWidget::currentChanged, dialogo, [=](int indice) {
    if (Pages->widget(indice) != tabForma) return;
    // On entering the tab, the view's selection follows mForma's current row; with no rows there
    // is nothing to select.
    if (!mForma->isEmpty())
      vListaFormas->selectionModel()->setCurrentIndex(modelo->currentIndex(),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Names a form only while the placeholder still shows, so coming back to the tab does not
    // replace a form already chosen.
    if (vForma->text() == PaginaImpresora::kSinForma && !NombreForma(*mForma).isEmpty()) pon(NombreForma(*mForma));
  });
  QObject::connect(mForma, &datos::MemTable::currentChanged, dialogo, [=] {
    // A move of mForma's current row names a form only while the forms tab is the one shown.
    if (Pages->currentWidget() == tabForma && !NombreForma(*mForma).isEmpty()) pon(NombreForma(*mForma));
  });
  QObject::connect(vListaFormas->selectionModel(), &QItemSelectionModel::currentRowChanged, dialogo,
                   [modelo](const QModelIndex& actual) { modelo->setCurrentFromIndex(actual); });
}

}  // namespace comun
