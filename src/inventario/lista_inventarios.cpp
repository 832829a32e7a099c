/*
 * The list window of count documents, built on ListaDocumentos with five status choices and an
 * extra search by the ERP folio. Loading goes through ListaInventariosStore on the session's view
 * transaction, with a filter taken from the chosen status, period and warehouse. The list is also
 * the count window's ContextoListaConteo: filaActual and mueve read and move mInventarios' current
 * row, and elegidos reads mSeleccionados, which reuneSeleccionados refills from the ticked rows
 * just before a new or combined count opens. Every count window opened is kept in abiertas_ and
 * deleted with the list.
 */
#include "inventario/lista_inventarios.h"

#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "comun/sesion.h"
#include "inventario/lista_inventarios_store.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/tag.h"

#include <QAction>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>

namespace inventario {

namespace {

// Module number for the permission checks, asked with mask 0x2 to open a count and 0x4 to start
// one.
constexpr int kModulo = 132;

using vista::componente;

}  // namespace

TfListaInventarios::TfListaInventarios(QWidget* owner) : ListaDocumentos(owner, OpcionesEstatus()) {
  setObjectName(QStringLiteral("fListaInventarios"));
  setWindowTitle(QStringLiteral("Quolmera "));
  // Fields in the order elegidos reads them by position: 0 ID, 1 Folio, 2 Almacen_ID, then the
  // warehouse name.
  mSeleccionados = new datos::MemTable(this);
  mSeleccionados->setObjectName(QStringLiteral("mSeleccionados"));
  mSeleccionados->addField(QStringLiteral("ID"), datos::TipoCampo::Integer);
  mSeleccionados->addField(QStringLiteral("Folio"), datos::TipoCampo::String, 20);
  mSeleccionados->addField(QStringLiteral("Almacen_ID"), datos::TipoCampo::Integer);
  mSeleccionados->addField(QStringLiteral("Almacen"), datos::TipoCampo::String, 20);
  construye({{"mPendientes", 1}, {"mNormales", 2}, {"mCancelados", 3}, {"mAplicados", 4}, {"mTodosEstatus", 0}}, 1);
  // The status items exist only after construye, so they are looked up by tag here.
  mPendientes = itemEstatus(1);
  mNormales = itemEstatus(2);
  mCancelados = itemEstatus(3);
  mAplicados = itemEstatus(4);
  mTodosEstatus = itemEstatus(0);
}

TfListaInventarios::~TfListaInventarios() {
  // A count window left alive by the article picker reads this list: it
  // may not outlive it.
  for (const QPointer<Tfinv_mov>& v : abiertas_) delete v.data();
}

void TfListaInventarios::creaCampos(datos::MemTable& m) { ListaInventariosStore::CreaCampos(m); }

QList<datos::ColumnaModelo> TfListaInventarios::columnas() const {
  // The tick column has no caption; an empty one would fall back to the field's name.
  return {{QStringLiteral("Seleccion"), QStringLiteral(" "), true},
          {QStringLiteral("Folio"), QStringLiteral("Folio")},
          {QStringLiteral("Fecha"), QStringLiteral("Fecha")},
          {QStringLiteral("Sucursal"), QStringLiteral("Sucursal")},
          {QStringLiteral("Almacén"), QStringLiteral("Almacén")},
          {QStringLiteral("Estatus"), QStringLiteral("Estatus")},
          {QStringLiteral("Usuario"), QStringLiteral("Usuario")},
          {QStringLiteral("Folio_Microsip"), QStringLiteral("Folio Microsip")}};
}

// Widths in the order of columnas(), the tick column first.
QList<int> TfListaInventarios::anchos() const { return {24, 110, 170, 180, 200, 100, 120, 120}; }

void TfListaInventarios::agregaBusquedas(QHBoxLayout* panel, QWidget* padre) {
  rFolioM = componente<QRadioButton>(padre, "rFolioM", QStringLiteral("& Folio Microsip"));
  vista::fijaTag(rFolioM, 11);
  connect(rFolioM, &QRadioButton::clicked, this, [this] { eligeBusqueda(campo_lista::Folio_Microsip); });
  panel->addWidget(rFolioM);
}

const shell::OpcionEstatus* TfListaInventarios::opcionGuardada(const QString& valor) const {
  // OpcionGuardada returns a reference, so the pointer given back is never null.
  return &OpcionGuardada(valor);
}

QString TfListaInventarios::textoFecha(int fila) const {
  return shell::TextoFechaLista(mInventarios->valueAt(fila, campo_lista::Fecha).toDateTime());
}

FiltroLista TfListaInventarios::filtro() const {
  FiltroLista f;
  f.estatus = cEstatus;
  f.periodo = periodoElegido();
  f.almacen = almacenElegido();
  return f;
}

void TfListaInventarios::cargaFilas() {
  comun::Sesion& s = comun::Sesion::actual();
  ListaInventariosStore(s.fbDatabase, s.fbViewTrans).Carga(*mInventarios, filtro());
}

// --- what the count window reads ---------------------------------------------------

FilaConteo TfListaInventarios::filaDe(const datos::MemTable& m) {
  FilaConteo f;
  // With no current row the default FilaConteo goes back.
  if (m.recNo() < 0) return f;
  f.ID = m.asInteger(QStringLiteral("ID"));
  f.Folio = m.asString(QStringLiteral("Folio"));
  f.Folio_Completo = m.asString(QStringLiteral("Folio_Completo"));
  f.Almacen = m.asInteger(QStringLiteral("Almacen_ID"));
  f.Descripcion = m.asString(QStringLiteral("Descripcion"));
  // The count's own date: the window saves what it shows, and showing the
  // creation moment would overwrite the date the user gave the count.
  f.Fecha = m.value(QStringLiteral("Fecha_Documento")).toDate();
  f.Sucursal_Id = m.asInteger(QStringLiteral("Sucursal_Id"));
  // The ERP id is stored as text; an empty or non-numeric value turns into 0.
  f.ID_Microsip = m.asString(QStringLiteral("ID_Microsip")).toInt();
  f.Estatus = m.asString(QStringLiteral("Estatus"));
  return f;
}

FilaConteo TfListaInventarios::filaActual() const { return filaDe(*mInventarios); }

std::vector<FilaConteo> TfListaInventarios::elegidos() const {
  std::vector<FilaConteo> r;
  for (int i = 0; i < mSeleccionados->recordCount(); ++i) {
    FilaConteo f;
    f.ID = mSeleccionados->valueAt(i, 0).toInt();
    f.Folio = mSeleccionados->valueAt(i, 1).toString();
    f.Almacen = mSeleccionados->valueAt(i, 2).toInt();
    // Every chosen count is handed to the count window as Pendiente.
    f.Estatus = QStringLiteral("Pendiente");
    r.push_back(f);
  }
  return r;
}

bool TfListaInventarios::mueve(int paso) {
  const int destino = mInventarios->recNo() + paso;
  // Moving fails with no current row or past either end: from row 0 a step of -1 gives -1 and
  // nothing moves.
  if (mInventarios->recNo() < 0 || destino < 0 || destino >= mInventarios->recordCount()) return false;
  mInventarios->goTo(destino);
  return true;
}

// --- opening a count ----------------------------------------------------------------

void TfListaInventarios::bOpenClick() {
  // An empty list opens nothing.
  if (mInventarios->isEmpty()) return;
  if (!comun::TienePermiso(kModulo, 0x2, QStringLiteral("consultar un inventario."))) return;
  muestraConteo(ModoConteo::Abrir);
}

void TfListaInventarios::dxBarButton8Click() {
  if (!comun::TienePermiso(kModulo, 0x4, QStringLiteral("hacer un nuevo inventario."))) return;
  if (!reuneSeleccionados()) return;
  // Two or more selected rows are combined into one count; fewer opens a new count.
  muestraConteo(mSeleccionados->recordCount() >= 2 ? ModoConteo::Combinar : ModoConteo::Nuevo);
}

// Only the ticked rows the list shows are taken (and counted): a tick
// hidden by the search would otherwise join a combination the user cannot see.
bool TfListaInventarios::reuneSeleccionados() {
  // The previous selection goes first, so only this click's ticks are handed on.
  mSeleccionados->emptyTable();
  Seleccion s;
  try {
    s = ReuneSeleccion(FilasMostradas(*mInventarios));
  } catch (const std::exception& e) {
    AvisoSistema(QStringLiteral("No fue posible calcular los elementos seleccionados: ") + comun::TextoExcepcion(e));
    // After this warning the table stays empty and true lets the count window open anyway.
    return true;
  }
  if (!s.rechazo.isEmpty()) {
    // A rejection message stops the count window from opening.
    AvisoSistema(s.rechazo);
    return false;
  }
  for (const FilaMarcada& f : s.elegidas) mSeleccionados->appendRecord({f.ID, f.Folio, f.Almacen_ID, f.Almacen});
  return true;
}

void TfListaInventarios::muestraConteo(ModoConteo modo) {
  // A count window still with the article picker has cleared PrimeraVez;
  // the new window loads its document only while it is set.
  PrimeraVez = true;
  try {
    // If creating the window throws, the error is shown and nothing else changes.
    finv_mov_ = shell::TMForm::Crea<Tfinv_mov>(modo, this, nullptr);
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
    return;
  }
  // Pointers of closed windows are dropped first, so the list holds only live windows.
  abiertas_.removeAll(nullptr);
  abiertas_.append(finv_mov_);
  if (modo != ModoConteo::Abrir) {
    finv_mov_->bSaveClose->setEnabled(true);
    finv_mov_->bEdit->setChecked(true);  // edit mode, as SetButtons sets it
  }
  vista::Dialogos::actual().modal(*finv_mov_);
  // After the modal run the window may be gone; data() is then null and PrimeraV is not read.
  trasModal(finv_mov_.data(), finv_mov_ && finv_mov_->PrimeraV);
}

}  // namespace inventario
