/*
 * Builds a ribbon from a tab bar above a stack of pages, where each page is a row of framed groups
 * of tool buttons followed by one closing stretch. agregaPestana appends one page and one tab
 * together, so a tab's index is also its page's index. The bar's currentChanged switches the stack
 * to match. Minimised mode hides the stack: a tab click toggles it and a button click hides it
 * again.
 */
#include "plataforma/vista/ribbon.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vista {

// The frame is a column with the button row on top, taking all spare height (stretch 1), and the
// group's title label centred underneath.
RibbonGrupo::RibbonGrupo(const QString& titulo, QWidget* parent) : QFrame(parent), titulo_(titulo) {
  setFrameShape(QFrame::StyledPanel);
  auto* columna = new QVBoxLayout(this);
  columna->setContentsMargins(4, 2, 4, 2);
  columna->setSpacing(0);
  botonera_ = new QHBoxLayout;
  botonera_->setSpacing(2);
  columna->addLayout(botonera_, 1);
  auto* pie = new QLabel(titulo, this);
  pie->setAlignment(Qt::AlignHCenter);
  columna->addWidget(pie);
}

// With an action, the action's own text is overwritten with `texto` and the button takes it as its
// default action, so the caption and clicks come from the action. Without one, only the caption is
// set.
QToolButton* RibbonGrupo::agregaBoton(const QString& nombre, const QString& texto, QAction* accion) {
  auto* boton = new QToolButton(this);
  boton->setObjectName(nombre);
  boton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  boton->setAutoRaise(true);
  boton->setMinimumSize(64, 56);
  if (accion) {
    accion->setText(texto);
    boton->setDefaultAction(accion);
  } else {
    boton->setText(texto);
  }
  botonera_->addWidget(boton);
  return boton;
}

// Only direct children are searched, which finds exactly the buttons agregaBoton parented to this
// group.
QList<QToolButton*> RibbonGrupo::botones() const {
  return findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

Ribbon::Ribbon(QWidget* parent) : QFrame(parent) {
  auto* columna = new QVBoxLayout(this);
  columna->setContentsMargins(0, 0, 0, 0);
  columna->setSpacing(0);
  barra_ = new QTabBar(this);
  barra_->setObjectName(QStringLiteral("ribbonPestanas"));
  barra_->setExpanding(false);
  paginas_ = new QStackedWidget(this);
  columna->addWidget(barra_);
  columna->addWidget(paginas_);
  // tabBarClicked is handled while currentIndex still holds the previously active tab, and
  // alPulsarPestana relies on that to tell whether the click landed on the active tab.
  connect(barra_, &QTabBar::tabBarClicked, this, &Ribbon::alPulsarPestana);
  connect(barra_, &QTabBar::currentChanged, paginas_, &QStackedWidget::setCurrentIndex);
}

// The new page's row starts with just a stretch, which agregaGrupo keeps last so groups pack to
// the left.
int Ribbon::agregaPestana(const QString& titulo) {
  auto* pagina = new QWidget(paginas_);
  auto* fila = new QHBoxLayout(pagina);
  fila->setContentsMargins(2, 2, 2, 2);
  fila->addStretch(1);
  paginas_->addWidget(pagina);
  return barra_->addTab(titulo);
}

// `pestana` must be an index returned by agregaPestana. Example: with two groups, the row holds
// three items, so inserting at 2 puts the third group just before the stretch.
RibbonGrupo* Ribbon::agregaGrupo(int pestana, const QString& titulo) {
  QWidget* pagina = paginas_->widget(pestana);
  auto* grupo = new RibbonGrupo(titulo, pagina);
  auto* fila = static_cast<QHBoxLayout*>(pagina->layout());
  fila->insertWidget(fila->count() - 1, grupo);  // before the closing stretch
  return grupo;
}

QStringList Ribbon::pestanas() const {
  QStringList t;
  for (int i = 0; i < barra_->count(); ++i) t << barra_->tabText(i);
  return t;
}

// An index with no page gives an empty list.
QList<RibbonGrupo*> Ribbon::grupos(int pestana) const {
  QWidget* pagina = paginas_->widget(pestana);
  return pagina ? pagina->findChildren<RibbonGrupo*>(QString(), Qt::FindDirectChildrenOnly) : QList<RibbonGrupo*>{};
}

// Buttons come in tab order, then group order within each tab.
QList<QToolButton*> Ribbon::botones() const {
  QList<QToolButton*> todos;
  for (int i = 0; i < barra_->count(); ++i)
    for (RibbonGrupo* g : grupos(i)) todos += g->botones();
  return todos;
}

int Ribbon::pestanaActiva() const { return barra_->currentIndex(); }

void Ribbon::setPestanaActiva(int indice) { barra_->setCurrentIndex(indice); }

// An unknown title leaves the active tab unchanged, and with repeated titles the first one wins.
void Ribbon::setPestanaActiva(const QString& titulo) {
  const int i = pestanas().indexOf(titulo);
  if (i >= 0) setPestanaActiva(i);
}

// This rewires only the buttons that exist at the time of the call.
void Ribbon::setMinimizado(bool on) {
  minimizado_ = on;
  paginas_->setVisible(!on);
  // A command chosen from the shown groups folds the ribbon again.
  for (QToolButton* b : botones()) {
    // A null slot removes every clicked connection from this button to the ribbon, so repeated
    // calls never stack them. Connections to the button's default action are not touched.
    disconnect(b, &QToolButton::clicked, this, nullptr);
    if (on) connect(b, &QToolButton::clicked, this, &Ribbon::alEjecutarComando);
  }
}

// isHidden reflects only the explicit hide, so the answer holds even while the ribbon itself is
// not shown.
bool Ribbon::gruposVisibles() const { return !paginas_->isHidden(); }

void Ribbon::muestraGrupos() { paginas_->show(); }

// While minimised: clicking the active tab toggles the groups, and clicking another tab shows them
// while currentChanged switches the page.
void Ribbon::alPulsarPestana(int indice) {
  if (!minimizado_ || indice < 0) return;
  const bool mismaPestana = indice == barra_->currentIndex();
  paginas_->setVisible(mismaPestana ? paginas_->isHidden() : true);
}

void Ribbon::alEjecutarComando() {
  if (minimizado_) paginas_->hide();
}

}  // namespace vista
