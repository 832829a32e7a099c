/*
 * Edits the rights catalogue in three levels: the menu groups in the Lista tree, the modules of
 * the current group in cxGrid1, and the named rights of the current module in cxGrid2. The first
 * show loads the tree. After that, every tree change runs ListaChange and actualizaBotones, which
 * refill both grids and set the buttons. Adding and Editing2 mark a group add or retitle in
 * progress, which bSaveClick or bCancelClick ends. Each store call catches a comun::Rechazo, shows
 * it, and then refreshes what it may have changed. TfCheckButton asks for a right's name.
 */
#include "seguridad/sis_diseno.h"

#include "comun/lista_seleccion.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/tag.h"
#include "seguridad/arbol_grupos.h"
#include "seguridad/botones_diseno.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace seguridad {
namespace {

constexpr int kModulo = 1;
constexpr int kRolClave = kRolClaveGrupo;

// The titles of this program's modules; the others are empty.
QString TitulosModulo(int modulo) {
  switch (modulo) {
    case 1: return QStringLiteral("Definición de la seguridad");
    case 2: return QStringLiteral("Permisos del sistema");
    case 10: return QStringLiteral("Configuración del sistema");
    case 132: return QStringLiteral("Quolmera");
    case 133: return QStringLiteral("Reporte Diferencias");
    default: return {};
  }
}

// The tooltip repeats the caption.
QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setToolTip(texto);
  return b;
}

// The grid is read-only with single whole-row selection, so the current row always names one
// record by its first column.
QTableWidget* rejilla(QWidget* padre, const char* nombre, const QStringList& columnas) {
  auto* t = new QTableWidget(0, static_cast<int>(columnas.size()), padre);
  t->setObjectName(QString::fromLatin1(nombre));
  t->setHorizontalHeaderLabels(columnas);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

// Fills `t` with rows of (number, text), keeping the focused row's position.
template <class T, class F>
void llena(QTableWidget* t, const std::vector<T>& filas, F&& partes) {
  // The focused row is remembered before refilling, and no current row (-1) counts as row 0.
  const int fila = std::max(0, t->currentRow());
  // With signals blocked, refilling cxGrid1 does not trigger llenaDerechos, so llenaModulos calls
  // it once after the fill.
  const QSignalBlocker bloqueo(t);
  t->setRowCount(static_cast<int>(filas.size()));
  for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
    const auto [numero, texto] = partes(filas[static_cast<std::size_t>(i)]);
    t->setItem(i, 0, new QTableWidgetItem(QString::number(numero)));
    t->setItem(i, 1, new QTableWidgetItem(texto));
  }
  // The old row is clamped to the new row count: row 5 focused with 3 rows now gives row 2. An
  // empty grid gets no current cell.
  if (!filas.empty()) t->setCurrentCell(std::min(fila, static_cast<int>(filas.size()) - 1), 0);
}

int numeroEn(const QTableWidget* t) {
  const QTableWidgetItem* i = t->currentRow() >= 0 ? t->item(t->currentRow(), 0) : nullptr;
  // Returns -1 when there is no current row or no item in its first column.
  return i ? i->text().toInt() : -1;
}

void muestra(const comun::Rechazo& r) { comun::MuestraRechazo(r); }

}  // namespace

TfCheckButton::TfCheckButton(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fCheckButton"));
  setWindowTitle(QStringLiteral("Definición de la seguridad"));
  // Opens as a tool window.
  setWindowFlag(Qt::Tool);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Nombre de la opción:"), this));
  vValor = new QLineEdit(this);
  vValor->setObjectName(QStringLiteral("vValor"));
  l->addWidget(vValor);
  auto* fila = new QHBoxLayout;
  bAceptar = boton(this, "bAceptar", QStringLiteral("&Aceptar"));
  bAceptar->setDefault(true);
  bCancelar = boton(this, "bCancelar", QStringLiteral("&Cancelar"));
  fila->addWidget(bAceptar);
  fila->addWidget(bCancelar);
  l->addLayout(fila);
  connect(bAceptar, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// A blank or spaces-only name keeps the dialog open, so pideNombre gets an empty string only on
// Cancelar.
void TfCheckButton::accept() {
  if (vValor->text().trimmed().isEmpty()) {
    vValor->setFocus();
    comun::Mensaje(QStringLiteral("Debe escribir el nombre de la opción"), QStringLiteral("Aviso del sistema"),
                   comun::caja::informacion);
    return;
  }
  QDialog::accept();
}

Tfsis_diseno::Tfsis_diseno(QWidget* owner) : TMForm(owner), store_(comun::Sesion::actual()) {
  setObjectName(QStringLiteral("fsis_diseno"));
  setWindowTitle(QStringLiteral("Diseño de la seguridad"));
  // showEvent reads this tag back to pick the user's access word.
  vista::fijaTag(this, kModulo);
  creaControles();
}

void Tfsis_diseno::creaControles() {
  auto* raiz = new QVBoxLayout(this);
  Lista = new QTreeWidget(this);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setHeaderHidden(true);
  raiz->addWidget(Lista, 1);

  auto* datos = new QGridLayout;
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setReadOnly(true);
  datos->addWidget(new QLabel(QStringLiteral("Clave:"), this), 0, 0);
  datos->addWidget(Edit1, 0, 1);
  datos->addWidget(new QLabel(QStringLiteral("Título:"), this), 1, 0);
  datos->addWidget(Edit2, 1, 1);
  raiz->addLayout(datos);

  auto* acciones = new QHBoxLayout;
  bNew = boton(this, "bNew", QStringLiteral("Nuevo"));
  bEdit = boton(this, "bEdit", QStringLiteral("Modificar"));
  bDel = boton(this, "bDel", QStringLiteral("Borrar"));
  bSave = boton(this, "bSave", QStringLiteral("Guardar"));
  bCancel = boton(this, "bCancel", QStringLiteral("Cancelar"));
  for (QPushButton* b : {bNew, bEdit, bDel, bSave, bCancel}) acciones->addWidget(b);
  raiz->addLayout(acciones);
  pmAdd = new QMenu(this);
  pmAdd->setObjectName(QStringLiteral("pmAdd"));
  // Agregar adds a group under the current one, and Agregar independiente adds a top-level group
  // (Depende 0).
  mAdd = pmAdd->addAction(QStringLiteral("&Agregar"));
  mAdd->setObjectName(QStringLiteral("mAdd"));
  mAddInd = pmAdd->addAction(QStringLiteral("Agregar &independiente"));
  mAddInd->setObjectName(QStringLiteral("mAddInd"));

  auto* botones = new QLabel(QStringLiteral("Botones:"), this);
  QFont negrita = botones->font();
  negrita.setBold(true);
  botones->setFont(negrita);
  raiz->addWidget(botones);
  auto* listas = new QHBoxLayout;
  auto* izquierda = new QVBoxLayout;
  cxGrid1 = rejilla(this, "cxGrid1", {QStringLiteral("tag"), QStringLiteral("título")});
  izquierda->addWidget(cxGrid1);
  auto* modulos = new QHBoxLayout;
  bAddServ = boton(this, "bAddServ", QStringLiteral("Agregar"));
  bDelServ = boton(this, "bDelServ", QStringLiteral("Quitar"));
  modulos->addWidget(bAddServ);
  modulos->addWidget(bDelServ);
  izquierda->addLayout(modulos);
  auto* derecha = new QVBoxLayout;
  cxGrid2 = rejilla(this, "cxGrid2", {QStringLiteral("lugar"), QStringLiteral("título")});
  derecha->addWidget(cxGrid2);
  auto* derechos = new QHBoxLayout;
  BitBtn1 = boton(this, "BitBtn1", QStringLiteral("Agregar"));
  BitBtn2 = boton(this, "BitBtn2", QStringLiteral("Borrar"));
  BitBtn3 = boton(this, "BitBtn3", QStringLiteral("Modificar"));
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) derechos->addWidget(b);
  derecha->addLayout(derechos);
  listas->addLayout(izquierda);
  listas->addLayout(derecha);
  raiz->addLayout(listas, 1);
  // actualizaBotones sets these once a group is shown.
  bAddServ->setEnabled(false);
  bDelServ->setEnabled(false);

  connect(bNew, &QPushButton::clicked, this, [this] {
    // Agregar is offered only when the tree has groups, since it hangs the new group under the
    // current one.
    mAdd->setEnabled(Lista->topLevelItemCount() > 0);
    pmAdd->popup(bNew->mapToGlobal(QPoint(0, bNew->height())));
  });
  // With no current group claveActual gives -1, which becomes 0, the same as an independent group.
  connect(mAdd, &QAction::triggered, this, [this] { empiezaAlta(std::max(0, claveActual())); });
  connect(mAddInd, &QAction::triggered, this, [this] { empiezaAlta(0); });
  connect(bEdit, &QPushButton::clicked, this, &Tfsis_diseno::bEditClick);
  connect(bSave, &QPushButton::clicked, this, &Tfsis_diseno::bSaveClick);
  connect(bCancel, &QPushButton::clicked, this, &Tfsis_diseno::bCancelClick);
  connect(bDel, &QPushButton::clicked, this, &Tfsis_diseno::bDelClick);
  connect(bAddServ, &QPushButton::clicked, this, &Tfsis_diseno::bAddServClick);
  connect(bDelServ, &QPushButton::clicked, this, &Tfsis_diseno::bDelServClick);
  connect(BitBtn1, &QPushButton::clicked, this, &Tfsis_diseno::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tfsis_diseno::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &Tfsis_diseno::BitBtn3Click);
  connect(Lista, &QTreeWidget::currentItemChanged, this, [this] { ListaChange(); });
  // Changing the module row refills only the rights grid.
  connect(cxGrid1, &QTableWidget::currentCellChanged, this, [this] { llenaDerechos(); });
}

void Tfsis_diseno::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  // The access word and the tree load only on the first show.
  if (!FirstTime) return;
  FirstTime = false;
  Acceso = comun::Sesion::actual().Accesos[static_cast<std::size_t>(std::clamp(vista::tagDe(this), 0, comun::kModulos - 1))];
  cargaArbol(-1);
}

void Tfsis_diseno::cargaArbol(int seleccion) {
  {
    // The blocker lives only in this block, so filling and selecting run no ListaChange until the
    // single call after it.
    const QSignalBlocker bloqueo(Lista);
    const QMap<int, QTreeWidgetItem*> nodos = LlenaArbolGrupos(*Lista, store_.Grupos());
    Lista->sortItems(0, Qt::AscendingOrder);
    // A seleccion of -1, or a key not in the tree, falls back to the first top-level group.
    QTreeWidgetItem* elegido = nodos.value(seleccion, nullptr);
    if (!elegido && Lista->topLevelItemCount() > 0) elegido = Lista->topLevelItem(0);
    if (elegido) {
      Lista->setCurrentItem(elegido);
      // Only the direct parent is expanded.
      if (elegido->parent()) elegido->parent()->setExpanded(true);
    }
  }
  ListaChange();
}

void Tfsis_diseno::ListaChange() {
  QTreeWidgetItem* n = Lista->currentItem();
  Edit1->setText(n ? n->data(0, kRolClave).toString() : QString());
  Edit2->setText(n ? n->text(0) : QString());
  actualizaBotones();
}

int Tfsis_diseno::claveActual() const {
  const QTreeWidgetItem* n = Lista->currentItem();
  return n ? n->data(0, kRolClave).toInt() : -1;
}
int Tfsis_diseno::tagActual() const { return numeroEn(cxGrid1); }
int Tfsis_diseno::lugarActual() const { return numeroEn(cxGrid2); }

void Tfsis_diseno::actualizaBotones() {
  const bool editando = Adding || Editing2;
  const int clave = claveActual();
  // While adding or editing, both grids are emptied and the tree is disabled below, so the current
  // group cannot change mid-edit.
  if (editando || clave < 0) {
    cxGrid1->setRowCount(0);
    cxGrid2->setRowCount(0);
  } else {
    llenaModulos();
  }
  // Botones decides from the access word, the edit state, whether the tree has groups, whether a
  // group is current and whether it has modules. That last count is read after llenaModulos has
  // refilled cxGrid1.
  const BotonesDiseno b = Botones({Acceso, editando, Lista->topLevelItemCount() > 0, clave >= 0,
                                   cxGrid1->rowCount() > 0});
  bNew->setEnabled(b.nuevo);
  bEdit->setEnabled(b.modificar);
  bDel->setEnabled(b.borrar);
  bSave->setEnabled(b.guardar);
  bCancel->setEnabled(b.cancelar);
  bAddServ->setEnabled(b.agregaModulo);
  bDelServ->setEnabled(b.quitaModulo);
  // The title is editable only when Botones allows it.
  Edit2->setReadOnly(!b.tituloEditable);
  Lista->setEnabled(!editando);
}

void Tfsis_diseno::llenaModulos() {
  // Module rows show tag then title, and the current module's rights follow.
  llena(cxGrid1, store_.ModulosDe(claveActual()), [](const ModuloMenu& m) { return std::pair{m.tag, m.titulo}; });
  llenaDerechos();
}

void Tfsis_diseno::llenaDerechos() {
  const int tag = tagActual();
  // With no module row the rights grid is emptied.
  if (tag < 0) {
    cxGrid2->setRowCount(0);
    return;
  }
  llena(cxGrid2, store_.DerechosDe(tag), [](const Derecho& d) { return std::pair{d.lugar, d.titulo}; });
}

void Tfsis_diseno::empiezaAlta(int depende) {
  Depende = depende;
  Adding = true;
  actualizaBotones();
  // Edit1 shows the store's next key while Edit2 takes the new title.
  Edit1->setText(QString::number(store_.SiguienteClave()));
  Edit2->setFocus();
}

void Tfsis_diseno::bEditClick() {
  Editing2 = true;
  actualizaBotones();
  Edit2->setFocus();
}

void Tfsis_diseno::bSaveClick() {
  if (Edit2->text().trimmed().isEmpty()) {
    comun::Mensaje(QStringLiteral("Debe escribir un título para el menú"), QStringLiteral("Aviso del sistema"),
                   comun::caja::informacion);
    return;
  }
  // A new child group reloads the tree on the current group, while a new independent group reloads
  // it on the new key.
  int seleccion = claveActual();
  try {
    if (Adding) {
      const int nueva = store_.AgregaGrupo(Edit2->text(), Depende);
      if (Depende == 0) seleccion = nueva;
    } else {
      store_.RetitulaGrupo(claveActual(), Edit2->text());
    }
  } catch (const comun::Rechazo& r) {
    muestra(r);
  }
  // The edit state ends even after a Rechazo, and the tree is reloaded from the store.
  Adding = Editing2 = false;
  cargaArbol(seleccion);
}

void Tfsis_diseno::bCancelClick() {
  Adding = Editing2 = false;
  // ListaChange restores both fields from the current group and refills the grids.
  ListaChange();
}

void Tfsis_diseno::bDelClick() {
  QTreeWidgetItem* n = Lista->currentItem();
  if (!n) return;
  // Deletion goes ahead only on Sí.
  if (comun::Mensaje(QStringLiteral("¿Desea borrar \"") + n->text(0) + QStringLiteral("\"?"), QStringLiteral("Borrar"),
                     comun::caja::siNoNo) != comun::kSi)
    return;
  try {
    store_.BorraGrupo(claveActual());
  } catch (const comun::Rechazo& r) {
    muestra(r);
  }
  // After a delete the tree reloads on its first group.
  cargaArbol(-1);
}

void Tfsis_diseno::bAddServClick() {
  datos::MemTable mTags;
  mTags.addField(QStringLiteral("Tag"), datos::TipoCampo::String, 10);
  mTags.addField(QStringLiteral("Titulo"), datos::TipoCampo::String, 100);
  // Every module from 1 to 133 is offered, titled or not.
  for (int m = 1; m <= 133; ++m) mTags.appendRecord({QString::number(m), TitulosModulo(m)});
  mTags.first();
  comun::ColumnasLista = {QStringLiteral("tag,,&Tag,70"), QStringLiteral("titulo,,Tit&ulo,300")};
  if (comun::MuestraLista(mTags, QStringLiteral("Lista de módulos"), {}, 0, -1) == comun::kListaAceptada) {
    try {
      // After acceptance the table's current record is the chosen module.
      store_.AgregaModulo(claveActual(), mTags.asInteger(QStringLiteral("Tag")), mTags.asString(QStringLiteral("Titulo")));
    } catch (const comun::Rechazo& r) {
      muestra(r);
    }
  }
  // actualizaBotones refills cxGrid1 and the buttons.
  actualizaBotones();
}

void Tfsis_diseno::bDelServClick() {
  if (comun::Mensaje(QStringLiteral("¿Desea borrar el módulo de la lista?"), QStringLiteral("Borrar"), 4 + 256) !=
      comun::kSi)
    return;
  try {
    store_.QuitaModulo(claveActual(), tagActual());
  } catch (const comun::Rechazo& r) {
    muestra(r);
  }
  actualizaBotones();
}

QString Tfsis_diseno::pideNombre() {
  TfCheckButton dlg(this);
  // Cancelar yields an empty string, which callers treat as nothing to do.
  return vista::Dialogos::actual().modal(dlg) == QDialog::Accepted ? dlg.vValor->text() : QString();
}

void Tfsis_diseno::BitBtn1Click() {
  const int tag = tagActual();
  // Nothing happens without a module row.
  if (tag < 0) return;
  const QString nombre = pideNombre();
  if (!nombre.isEmpty()) {
    try {
      store_.AgregaDerecho(tag, nombre);
    } catch (const comun::Rechazo& r) {
      muestra(r);
    }
  }
  llenaDerechos();
}

void Tfsis_diseno::BitBtn2Click() {
  const int tag = tagActual();
  const int lugar = lugarActual();
  // Both a module and a right must be selected.
  if (tag < 0 || lugar < 0) return;
  try {
    store_.BorraDerecho(tag, lugar);
  } catch (const comun::Rechazo& r) {
    muestra(r);
  }
  // The rights grid is refreshed even when the delete failed.
  llenaDerechos();
}

void Tfsis_diseno::BitBtn3Click() {
  const int tag = tagActual();
  const int lugar = lugarActual();
  if (tag < 0 || lugar < 0) return;
  const QString nombre = pideNombre();
  if (!nombre.isEmpty()) {
    try {
      store_.RetitulaDerecho(tag, lugar, nombre);
    } catch (const comun::Rechazo& r) {
      muestra(r);
    }
  }
  // The refill shows the new name, or the store's unchanged one after a Rechazo.
  llenaDerechos();
}

}  // namespace seguridad
