/*
 * Runs the rights administration window. The first show connects and fills the group tree. "..."
 * picks a user and loads that user's words into edicion_, and choosing a group reuses the 36 boxes
 * for that group's modules. Modificar sets EnEdicion and takes a copy of the words. Box clicks are
 * recorded by module, Guardar writes the clicked modules' words, and Cancelar restores the copy.
 * While editing, every group change copies the shown boxes into edicion_ before new boxes are
 * shown, so edicion_ holds the words across groups.
 */
#include "seguridad/mod_seguridad.h"

#include "comun/lista_seleccion.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/tag.h"
#include "seguridad/arbol_grupos.h"
#include "seguridad/tsafecheckgroup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace seguridad {
namespace {

// A group with more modules than this shows boxes only for the first 36 modules that have rights.
constexpr int kCajas = 36;
constexpr int kModulo = 2;
// This bit of Acceso enables Modificar and, once editing starts, the boxes.
constexpr std::uint32_t kModificar = 0x2;
constexpr int kRolClave = kRolClaveGrupo;

// Height in pixels from the number of rights: 1 gives 40 and 2 gives 65. From 3 to 5 each right
// takes 25 (4 gives 100), and beyond that each takes 22 (8 gives 176).
int altoDeCaja(int derechos) {
  if (derechos == 1) return 40;
  if (derechos == 2) return 65;
  if (derechos <= 5) return 25 * derechos;
  return 22 * derechos;
}

}  // namespace

TfModSeguridad::TfModSeguridad(QWidget* owner) : TMForm(owner), store_(comun::Sesion::actual()) {
  setObjectName(QStringLiteral("fModSeguridad"));
  setWindowTitle(QStringLiteral("Módulo de Seguridad"));
  // A window of its own, run modally: sizeable, with its system menu, the
  // maximise button and the close button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // showEvent reads this tag back to pick the user's access word.
  vista::fijaTag(this, kModulo);
  setMinimumSize(550, 300);
  resize(780, 480);  // room for the tree and a column of group boxes at their whole captions
  creaControles();
}

TfModSeguridad::~TfModSeguridad() = default;

// Module windows leave Escape to their own keys; this one runs modally on
// its own, so Escape closes it as its close button does.
void TfModSeguridad::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  TMForm::keyPressEvent(e);
}

void TfModSeguridad::creaControles() {
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  Label1 = new QLabel(QStringLiteral("Usuario:"), this);
  vPers = new QLineEdit(QStringLiteral(" < Seleccione un usuario >"), this);
  vPers->setObjectName(QStringLiteral("vPers"));
  vPers->setReadOnly(true);
  vPers->setEnabled(false);
  bPers = new QPushButton(QStringLiteral("..."), this);
  bPers->setObjectName(QStringLiteral("bPers"));
  bEditUsr = new QPushButton(QStringLiteral("Modificar"), this);
  bEditUsr->setObjectName(QStringLiteral("bEditUsr"));
  bEditUsr->setToolTip(QStringLiteral("Modificar"));
  bSaveUsr = new QPushButton(QStringLiteral("Guardar"), this);
  bSaveUsr->setObjectName(QStringLiteral("bSaveUsr"));
  bCancelUsr = new QPushButton(QStringLiteral("Cancelar"), this);
  bCancelUsr->setObjectName(QStringLiteral("bCancelUsr"));
  for (QPushButton* b : {bEditUsr, bSaveUsr, bCancelUsr}) b->setEnabled(false);
  barra->addWidget(Label1);
  // Wide enough for its placeholder text, which the user reads first.
  vPers->setMinimumWidth(vPers->fontMetrics().horizontalAdvance(vPers->text()) + 24);
  barra->addWidget(vPers, 1);
  for (QPushButton* b : {bPers, bEditUsr, bSaveUsr, bCancelUsr}) barra->addWidget(b);
  raiz->addLayout(barra);

  auto* division = new QSplitter(this);
  Tree = new QTreeWidget(division);
  Tree->setObjectName(QStringLiteral("Tree"));
  Tree->setHeaderHidden(true);
  auto* derecha = new QWidget(division);
  auto* columna = new QVBoxLayout(derecha);
  columna->setContentsMargins(0, 0, 0, 0);
  Title = new QLabel(derecha);
  Title->setObjectName(QStringLiteral("Title"));
  Title->setAlignment(Qt::AlignCenter);
  Title->setAutoFillBackground(true);
  Title->setBackgroundRole(QPalette::Dark);
  Title->setForegroundRole(QPalette::Base);
  ScrollBox = new QScrollArea(derecha);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  auto* lienzo = new QWidget;
  ScrollBox->setWidget(lienzo);
  columna->addWidget(Title);
  columna->addWidget(ScrollBox, 1);
  raiz->addWidget(division, 1);
  // The tree keeps a narrow column; the group boxes take the rest, so their
  // captions show whole.
  division->setStretchFactor(0, 0);
  division->setStretchFactor(1, 1);
  division->setSizes({200, 560});

  QFont negrita = font();
  negrita.setBold(true);
  for (int i = 0; i < kCajas; ++i) {
    auto* caja = new TSafeCheckGroup(lienzo);
    caja->setObjectName(QStringLiteral("Caja%1").arg(i + 1));
    caja->setFont(negrita);
    caja->hide();
    connect(caja, &TSafeCheckGroup::OnButtonClick, this,
            [this, caja] { edicion_.clic(vista::tagDe(caja)); });
    FList.push_back(caja);
  }

  connect(bPers, &QPushButton::clicked, this, &TfModSeguridad::bPersClick);
  connect(bEditUsr, &QPushButton::clicked, this, &TfModSeguridad::bEditUsrClick);
  connect(bSaveUsr, &QPushButton::clicked, this, &TfModSeguridad::bSaveUsrClick);
  connect(bCancelUsr, &QPushButton::clicked, this, &TfModSeguridad::bCancelUsrClick);
  connect(Tree, &QTreeWidget::currentItemChanged, this, &TfModSeguridad::TreeChange);
}

void TfModSeguridad::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  // Connecting and building the tree happen once, on the first show that connects. A failed
  // connection is tried again on the next show.
  if (Conectado) return;
  comun::Sesion& s = comun::Sesion::actual();
  // The clamp keeps the window's tag inside the access array.
  Acceso = s.Accesos[static_cast<std::size_t>(std::clamp(vista::tagDe(this), 0, comun::kModulos - 1))];
  Conectado = comun::ConnectConfig();
  if (Conectado) construyeArbol();
}

void TfModSeguridad::construyeArbol() {
  // Signals are blocked so that filling the tree and selecting its first group do not run
  // TreeChange. muestraGrupo is called directly instead.
  const QSignalBlocker bloqueo(Tree);
  LlenaArbolGrupos(*Tree, store_.Menus());
  Tree->sortItems(0, Qt::AscendingOrder);
  // With no groups the current item stays null, and muestraGrupo only hides the boxes.
  if (Tree->topLevelItemCount() > 0) Tree->setCurrentItem(Tree->topLevelItem(0));
  muestraGrupo(Tree->currentItem());
}

void TfModSeguridad::TreeChange(QTreeWidgetItem* actual, QTreeWidgetItem* anterior) {
  (void)anterior;
  // Leaving a group while editing keeps its ticks.
  if (EnEdicion) copiaCajas();
  muestraGrupo(actual);
}

void TfModSeguridad::muestraGrupo(QTreeWidgetItem* nodo) {
  // Every box is hidden first and only the reused ones show again. copiaCajas and refrescaCajas
  // skip hidden boxes, so they touch only this group's modules.
  for (TSafeCheckGroup* c : FList) c->hide();
  Title->clear();
  if (!nodo) return;
  const vista::CursorEspera espera;
  // The boxes take the viewport width less 35 pixels, but never less than 100.
  const int anchoCaja = std::max(100, ScrollBox->viewport()->width() - 35);
  int y = 4;
  std::size_t usadas = 0;
  // Modules come in OrdenCaptions order, and a module without rights gets no box and uses none of
  // the 36.
  for (const ModuloMenu& m : store_.ModulosDe(nodo->data(0, kRolClave).toInt())) {
    if (usadas >= FList.size()) break;
    const std::vector<Derecho> derechos = store_.DerechosDe(m.tag);
    if (derechos.empty()) continue;
    TSafeCheckGroup* caja = FList[usadas++];
    QStringList items;
    std::vector<int> lugares;
    for (const Derecho& d : derechos) {
      items << d.titulo;
      lugares.push_back(d.lugar);
    }
    vista::fijaTag(caja, m.tag);
    caja->setTitle(m.titulo);
    caja->setGeometry(5, y, anchoCaja, altoDeCaja(static_cast<int>(derechos.size())));
    caja->fijaItems(items, lugares);
    // Primary is off, so no box here forces an entry right on the others.
    caja->setPrimaryIndex(1);
    caja->setPrimary(false);
    // The value comes from edicion_, so a group shown again during editing shows the ticks copied
    // when it was left.
    caja->setValue(edicion_.valor(m.tag));
    // Boxes are enabled only while editing and with bit 0x2 of Acceso.
    caja->setEnabled(EnEdicion && OkEnabled);
    caja->show();
    y += caja->height() + 10;
  }
  // The canvas is sized to the bottom of the last box so the scroll area reaches every box.
  ScrollBox->widget()->resize(anchoCaja + 10, y);
  // With no boxes the title stays blank.
  if (usadas == 0) return;
  QTreeWidgetItem* arriba = nodo;
  while (arriba->parent()) arriba = arriba->parent();
  // A nested group's title reads "group - top group", using the name of the top-level ancestor.
  Title->setText(arriba == nodo ? nodo->text(0) : nodo->text(0) + QStringLiteral(" - ") + arriba->text(0));
}

void TfModSeguridad::copiaCajas() {
  for (TSafeCheckGroup* c : FList)
    if (!c->isHidden()) edicion_.fija(vista::tagDe(c), c->Value());
}

void TfModSeguridad::refrescaCajas() {
  for (TSafeCheckGroup* c : FList)
    if (!c->isHidden()) c->setValue(edicion_.valor(vista::tagDe(c)));
}

void TfModSeguridad::habilitaCajas(bool si) {
  for (TSafeCheckGroup* c : FList) c->setEnabled(si);
}

void TfModSeguridad::bPersClick() {
  // Nothing happens until showEvent has connected.
  if (!Conectado) return;
  if (!Cargado) {
    // The user list is read once and reused on later picks.
    usuarios_ = store_.Usuarios();
    Cargado = true;
  }
  datos::MemTable mUsuarios;
  mUsuarios.addField(QStringLiteral("Nombre"), datos::TipoCampo::String, 50);
  for (const QString& u : usuarios_) mUsuarios.appendRecord({u});
  mUsuarios.first();
  // The column layout is set just before the list is shown.
  comun::ColumnasLista = {QStringLiteral("nombre,,&Nombre,400")};
  if (comun::MuestraLista(mUsuarios, QStringLiteral("Lista de usuarios"), {}, 0, -1) != comun::kListaAceptada) return;
  // The tree is built again if it was left empty by the first build.
  if (Tree->topLevelItemCount() == 0) construyeArbol();
  // The name is upper-cased, as the store looks users up in capitals.
  CveEmp = mUsuarios.asString(QStringLiteral("Nombre")).toUpper();
  vPers->setText(CveEmp);
  cargaDerechos();
  bEditUsr->setEnabled((Acceso & kModificar) != 0);
}

void TfModSeguridad::cargaDerechos() {
  const vista::CursorEspera espera;
  // carga clears the clicked modules. Only the shown boxes are refreshed here, and the rest read
  // edicion_ when their group is shown.
  edicion_.carga(store_.CargaPalabras(CveEmp));
  refrescaCajas();
}

void TfModSeguridad::bEditUsrClick() {
  bPers->setEnabled(false);
  bEditUsr->setEnabled(false);
  bSaveUsr->setEnabled(true);
  bCancelUsr->setEnabled(true);
  EnEdicion = true;
  // muestraGrupo keeps this flag so that groups shown later during the edit are enabled the same
  // way.
  OkEnabled = (Acceso & kModificar) != 0;
  habilitaCajas(OkEnabled);
  // The copy for Cancelar is taken here and the clicked list starts empty.
  edicion_.empieza();
}

void TfModSeguridad::botonesVista() {
  EnEdicion = false;
  bEditUsr->setEnabled((Acceso & kModificar) != 0);
  bPers->setEnabled(true);
  bSaveUsr->setEnabled(false);
  bCancelUsr->setEnabled(false);
  habilitaCajas(false);
}

void TfModSeguridad::bSaveUsrClick() {
  // The shown group's ticks reach edicion_ only when leaving the group, so they are copied before
  // aGuardar reads the words.
  copiaCajas();
  try {
    store_.Guarda(CveEmp, edicion_.aGuardar());
    // The clicked list is cleared only after a successful write. On a Rechazo the message shows,
    // and the window still leaves edit mode.
    edicion_.guardado();
  } catch (const comun::Rechazo& r) {
    comun::MuestraRechazo(r);
  }
  botonesVista();
}

void TfModSeguridad::bCancelUsrClick() {
  // The boxes are disabled first, then the words copied at Modificar come back into edicion_ and
  // the shown boxes.
  botonesVista();
  edicion_.cancela();
  refrescaCajas();
}

}  // namespace seguridad
