/*
 * Builds the "Filtros" dialog and the action that uses it to return the storable articles a count
 * does not hold yet. The dialog keeps three in-memory tables, for lines, groups and classifiers,
 * each feeding one lookup combo. The tables are refilled from HerramientasConteoStore each time
 * the program shows the dialog. AgregarNoContados first checks edit mode, the count's lines and
 * its state, then runs the dialog modally. Only when the dialog was accepted with Carga set does
 * it pass the chosen filter and the IDs already present to NoContados.
 */
#include "inventario/filtro_linea.h"

#include "comun/mensaje.h"
#include "inventario/acciones_conteo.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/lookup_combo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace inventario {
namespace {

using vista::componente;

// Creates a two-column table owned by padre: an integer key field and a string field of length
// largo. The constructor passes the same field names to the combos' setLookup, so the two must
// match.
datos::MemTable* tabla(QObject* padre, const QString& nombre, const QString& id, const QString& texto, int largo) {
  auto* t = new datos::MemTable(padre);
  t->setObjectName(nombre);
  t->addField(id, datos::TipoCampo::Integer);
  t->addField(texto, datos::TipoCampo::String, largo);
  return t;
}

// Replaces every row of t with one row per element (id, then name) in the order given. An empty
// list leaves the table empty.
void llena(datos::MemTable& t, const std::vector<ElementoLista>& elementos) {
  std::vector<datos::Fila> filas;
  filas.reserve(elementos.size());
  for (const ElementoLista& e : elementos) filas.push_back({e.id, e.nombre});
  t.emptyTable();
  t.appendRecords(std::move(filas));
}

// The chosen key; -1 (the lists' empty value) when nothing is chosen.
int elegido(const vista::LookupCombo* c) {
  const QVariant v = c->keyValue();
  return v.isValid() ? v.toInt() : -1;
}

}  // namespace

Tffiltro_linea::Tffiltro_linea(comun::Sesion& sesion, QWidget* owner) : QDialog(owner), sesion_(sesion) {
  setObjectName(QStringLiteral("ffiltro_linea"));
  setWindowTitle(QStringLiteral("Filtros"));
  setFixedSize(360, 256);
  auto* g = new QGridLayout(this);
  RBTodos = componente<QRadioButton>(this, QStringLiteral("RBTodos"));
  RBTodos->setText(QStringLiteral("Todos los artículos "));
  // Starts on every article, so the dialog can be accepted without touching a list.
  RBTodos->setChecked(true);
  RBLinea = componente<QRadioButton>(this, QStringLiteral("RBLinea"));
  RBLinea->setText(QStringLiteral("Lineas"));
  RBGrupo = componente<QRadioButton>(this, QStringLiteral("RBGrupo"));
  RBGrupo->setText(QStringLiteral("Grupos"));
  RBClasificadores = componente<QRadioButton>(this, QStringLiteral("RBClasificadores"));
  RBClasificadores->setText(QStringLiteral("Clasificadores"));
  mLineas = tabla(this, QStringLiteral("mLineas"), QStringLiteral("ID"), QStringLiteral("Nombre"), 20);
  mGrupos = tabla(this, QStringLiteral("mGrupos"), QStringLiteral("ID_GRUPO"), QStringLiteral("NOMBRE"), 50);
  mClasif = tabla(this, QStringLiteral("mClasif"), QStringLiteral("ID_CLASIF"), QStringLiteral("NOMBRE"), 50);
  vlinea = componente<vista::LookupCombo>(this, QStringLiteral("vlinea"));
  vlinea->setLookup(mLineas, QStringLiteral("ID"), QStringLiteral("Nombre"));
  vlinea->setEmptyText(QStringLiteral("< Seleccione una Línea >"));
  cbGrupo = componente<vista::LookupCombo>(this, QStringLiteral("cbGrupo"));
  cbGrupo->setLookup(mGrupos, QStringLiteral("ID_GRUPO"), QStringLiteral("NOMBRE"));
  cbGrupo->setEmptyText(QStringLiteral(" < Seleccione un grupo >"));
  cbClasificador = componente<vista::LookupCombo>(this, QStringLiteral("cbClasificador"));
  cbClasificador->setLookup(mClasif, QStringLiteral("ID_CLASIF"), QStringLiteral("NOMBRE"));
  cbClasificador->setEmptyText(QStringLiteral("<  Selecione un clasificador  >"));
  BtAceptar = componente<QPushButton>(this, QStringLiteral("BtAceptar"));
  BtAceptar->setText(QStringLiteral("&Aceptar"));
  BtCancelar = componente<QPushButton>(this, QStringLiteral("BtCancelar"));
  BtCancelar->setText(QStringLiteral("&Cancelar"));
  g->addWidget(RBTodos, 0, 0, 1, 2);
  g->addWidget(RBLinea, 1, 0);
  g->addWidget(vlinea, 1, 1);
  g->addWidget(RBGrupo, 2, 0);
  g->addWidget(cbGrupo, 2, 1);
  g->addWidget(RBClasificadores, 3, 0);
  g->addWidget(cbClasificador, 3, 1);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BtAceptar);
  botones->addWidget(BtCancelar);
  g->addLayout(botones, 4, 0, 1, 2);
  connect(BtAceptar, &QPushButton::clicked, this, &Tffiltro_linea::BtAceptarClick);
  connect(BtCancelar, &QPushButton::clicked, this, &Tffiltro_linea::BtCancelarClick);
}

// Spontaneous show events come from the window system, for example when a minimized dialog is
// restored. Only the program's own show reloads the lists, so such a return does not wipe a choice
// already made.
void Tffiltro_linea::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tffiltro_linea::FormShow() {
  // Each list is read by its own query through a store on the dialog's session.
  HerramientasConteoStore store(sesion_);
  llena(*mLineas, store.Lineas());
  llena(*mGrupos, store.Grupos());
  llena(*mClasif, store.Clasificadores());
  // The lists open with nothing chosen.
  for (vista::LookupCombo* c : {vlinea, cbGrupo, cbClasificador}) c->setKeyValue(QVariant());
}

// The first checked radio among line, group and classifier decides the filter. Otherwise the
// default-constructed FiltroNoContados is returned.
FiltroNoContados Tffiltro_linea::filtro() const {
  if (RBLinea->isChecked()) return {FiltroNoContados::Linea, elegido(vlinea)};
  if (RBGrupo->isChecked()) return {FiltroNoContados::Grupo, elegido(cbGrupo)};
  if (RBClasificadores->isChecked()) return {FiltroNoContados::Clasificador, elegido(cbClasificador)};
  return {};
}

void Tffiltro_linea::BtAceptarClick() {
  const FiltroNoContados f = filtro();
  // Example: RBGrupo is checked and cbGrupo is still empty, so the filter is {Grupo, -1}.
  // "Seleccione un grupo." is shown, the dialog stays open and Carga keeps its value.
  if (f.tipo != FiltroNoContados::Todos && f.id == -1) {
    AvisoSistema(f.tipo == FiltroNoContados::Linea   ? QStringLiteral("Seleccione una línea.")
                 : f.tipo == FiltroNoContados::Grupo ? QStringLiteral("Seleccione un grupo.")
                                                     : QStringLiteral("Seleccione un clasificador."));
    return;
  }
  // Carga is set before accept(), so the caller reads it once the modal run returns.
  Carga = true;
  accept();
}

void Tffiltro_linea::BtCancelarClick() {
  Carga = false;
  reject();
}

std::vector<ArticuloCaptura> AgregarNoContados(comun::Sesion& sesion, const DocumentoConteo& doc,
                                               const std::vector<LineaConteo>& lineas, const PedidoNoContados& pedido,
                                               QWidget* owner) {
  // Outside edit mode nothing is shown and nothing is added.
  if (!pedido.editando) return {};
  const std::vector<const LineaConteo*> conArticulo = LineasConArticulo(lineas);
  if (conArticulo.empty()) {
    comun::MensajeTipo(QStringLiteral("El inventario no tiene artículos"), QStringLiteral("Error"));
    return {};
  }
  // A cancelled, applied or sent count is refused, each with its own message. Every other state
  // goes on to the dialog.
  switch (doc.Estado) {
    case EstadoConteo::Cancelado: AvisoSistema(QStringLiteral("No es posible guardar un inventario cancelado")); return {};
    case EstadoConteo::Aplicado: AvisoSistema(QStringLiteral("No es posible guardar un inventario aplicado")); return {};
    case EstadoConteo::Enviado: AvisoSistema(QStringLiteral("Este inventario ya se envió")); return {};
    default: break;
  }
  Tffiltro_linea dialogo(sesion, owner);
  // Both must hold: closing by any other path than "&Aceptar" leaves Carga false.
  if (vista::Dialogos::actual().modal(dialogo) != QDialog::Accepted || !dialogo.Carga) return {};
  // Article IDs already in the count. NoContados skips every ID in this set.
  QSet<int> presentes;
  for (const LineaConteo* l : conArticulo) presentes.insert(l->ID_Articulo);
  return HerramientasConteoStore(sesion).NoContados(dialogo.filtro(), pedido.almacen, std::move(presentes),
                                                    pedido.sinExistencia);
}

}  // namespace inventario
