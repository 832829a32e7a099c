/*
 * The list window of inventory movements, built on ListaDocumentos with three status choices keyed
 * on the cancelled flag and a Concepto box that narrows the list to entries or exits. Loading goes
 * through ListaMovimientosStore on the view transaction, and a change in the box reloads through
 * SetDate. The movement window reads the current row through filaActual and steps through mueve;
 * each one opened is kept in abiertas_ and deleted with the list.
 */
#include "inventario/lista_movimientos.h"

#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/dialogos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace inventario {
namespace {

constexpr int kModulo = 131;

}  // namespace

const std::vector<shell::OpcionEstatus>& OpcionesEstatusMovimientos() {
  // Each option is tag, code and caption; the code goes to the store as the cancelled filter: 'O'
  // every row, 'S' cancelled, 'N' applied.
  static const std::vector<shell::OpcionEstatus> opciones{
      {0, u'O', QStringLiteral("Todos")},
      {3, u'S', QStringLiteral("Cancelados")},
      {4, u'N', QStringLiteral("Aplicados")},
  };
  return opciones;
}

const shell::OpcionEstatus* OpcionGuardadaMovimientos(const QString& valor) {
  // A blank saved value means no saved option.
  if (valor.trimmed().isEmpty()) return nullptr;
  const int tag = valor.trimmed().toInt();
  for (const shell::OpcionEstatus& o : OpcionesEstatusMovimientos())
    if (o.tag == tag) return &o;
  return &OpcionesEstatusMovimientos().front();
}

TfListaMovimientos::TfListaMovimientos(QWidget* owner) : ListaDocumentos(owner, OpcionesEstatusMovimientos()) {
  setObjectName(QStringLiteral("fListaMovimientos"));
  setWindowTitle(QStringLiteral("Lista de movimientos de inventario."));
  // The status items exist only after construye, so they are looked up by tag here.
  construye({{"mCancelados", 3}, {"mAplicados", 4}, {"mTodosEstatus", 0}}, 0);
  mCancelados = itemEstatus(3);
  mAplicados = itemEstatus(4);
  mTodosEstatus = itemEstatus(0);
}

TfListaMovimientos::~TfListaMovimientos() {
  // QPointer yields null for a window already destroyed, and deleting null does nothing.
  for (const QPointer<Tfinv_movimientos>& v : abiertas_) delete v.data();
}

void TfListaMovimientos::creaCampos(datos::MemTable& m) { ListaMovimientosStore::CreaCampos(m); }

QList<datos::ColumnaModelo> TfListaMovimientos::columnas() const {
  return {{QStringLiteral("Folio"), QStringLiteral("Folio")},
          {QStringLiteral("Fecha"), QStringLiteral("Fecha")},
          {QStringLiteral("Almacén"), QStringLiteral("Almacén")},
          {QStringLiteral("Estatus"), QStringLiteral("Estatus")},
          {QStringLiteral("Usuario"), QStringLiteral("Usuario")},
          {QStringLiteral("Concepto"), QStringLiteral("Naturaleza concepto")},
          {QStringLiteral("Concepto_Nombre"), QStringLiteral("Concepto")}};
}

QList<int> TfListaMovimientos::anchos() const { return {110, 120, 200, 100, 120, 150, 220}; }

void TfListaMovimientos::agregaABarra(QHBoxLayout* barra, QWidget* padre) {
  auto* l = new QLabel(QStringLiteral("Concepto"), padre);
  l->setObjectName(QStringLiteral("lConcepto"));
  vConcepto = new QComboBox(padre);
  vConcepto->setObjectName(QStringLiteral("vConcepto"));
  // The item index is the filter: 1 narrows to "E", 2 to "S", 0 leaves every concept.
  vConcepto->addItems({QStringLiteral("Todos"), QStringLiteral("Entrada"), QStringLiteral("Salida")});
  connect(vConcepto, &QComboBox::currentIndexChanged, this, &TfListaMovimientos::vConceptoChange);
  barra->addWidget(l);
  barra->addWidget(vConcepto);
}

void TfListaMovimientos::antesDeCargar() {
  const QSignalBlocker quieto(vConcepto);
  vConcepto->setCurrentIndex(0);
}

void TfListaMovimientos::vConceptoChange() {
  // While the window closes, a change in the box neither resizes nor reloads.
  if (Closing) return;
  // The box is sized to its current text plus three letters' room, the icon width and 24 pixels.
  vConcepto->setFixedWidth(vConcepto->fontMetrics().horizontalAdvance(vConcepto->currentText() + QStringLiteral("AAA")) +
                           vConcepto->iconSize().width() + 24);
  SetDate();
}

const shell::OpcionEstatus* TfListaMovimientos::opcionGuardada(const QString& valor) const {
  return OpcionGuardadaMovimientos(valor);
}

void TfListaMovimientos::cargaFilas() {
  FiltroMovimientos f;
  f.periodo = periodoElegido();
  // The status choice's code is the cancelled flag itself.
  f.cancelado = cEstatus;
  f.almacen = almacenElegido();
  if (vConcepto->currentIndex() == 1) f.naturaleza = QStringLiteral("E");
  if (vConcepto->currentIndex() == 2) f.naturaleza = QStringLiteral("S");
  // The movement window's writes are units of work that commit before the
  // list reloads: the view transaction sees them.
  comun::Sesion& s = comun::Sesion::actual();
  ListaMovimientosStore(s.fbDatabase, s.fbViewTrans).Carga(*mInventarios, f);
}

QString TfListaMovimientos::textoFecha(int fila) const {
  // Only the date part of the stored moment is shown.
  return TextoFechaMovimiento(mInventarios->valueAt(fila, campo_mov::Fecha).toDateTime().date());
}

FilaMovimiento TfListaMovimientos::filaActual() const {
  const datos::MemTable& m = *mInventarios;
  FilaMovimiento f;
  if (m.recNo() < 0) return f;
  f.ID = m.asInteger(QStringLiteral("ID"));
  f.Folio = m.asString(QStringLiteral("Folio"));
  f.Folio_Completo = m.asString(QStringLiteral("Folio_Completo"));
  f.Almacen_ID = m.asInteger(QStringLiteral("Almacen_ID"));
  f.Almacen_Destino = m.asInteger(QStringLiteral("Almacen_Destino"));
  f.Descripcion = m.asString(QStringLiteral("Descripcion"));
  // The movement's date is handed on without its time.
  f.Fecha = m.value(QStringLiteral("Fecha")).toDateTime().date();
  f.Concepto = m.asString(QStringLiteral("Concepto"));
  f.Concepto_ID = m.asInteger(QStringLiteral("Concepto_ID"));
  f.Concepto_Nombre = m.asString(QStringLiteral("Concepto_Nombre"));
  f.Sucursal_Id = m.asInteger(QStringLiteral("Sucursal_Id"));
  f.Estatus = m.asString(QStringLiteral("Estatus"));
  return f;
}

bool TfListaMovimientos::mueve(int paso) {
  const int destino = mInventarios->recNo() + paso;
  // Moving fails with no current row or past either end: from the last row a step of 1 moves
  // nothing.
  if (mInventarios->recNo() < 0 || destino < 0 || destino >= mInventarios->recordCount()) return false;
  mInventarios->goTo(destino);
  return true;
}

void TfListaMovimientos::bOpenClick() {
  if (mInventarios->isEmpty()) return;
  if (!comun::TienePermiso(kModulo, 0x2, QStringLiteral("consultar un inventario."))) return;
  muestraMovimiento(false);
}

void TfListaMovimientos::dxBarButton8Click() {
  if (!comun::TienePermiso(kModulo, 0x4, QStringLiteral("hacer un nuevo inventario."))) return;
  muestraMovimiento(true);
}

void TfListaMovimientos::muestraMovimiento(bool nuevo) {
  // Set again before each window, which loads its document only while it is set.
  PrimeraVez = true;
  try {
    // If creating the window throws, the error is shown and nothing else changes.
    finv_movimientos_ = shell::TMForm::Crea<Tfinv_movimientos>(this, nullptr);
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
    return;
  }
  // Pointers of closed windows are dropped first, so the list holds only live windows.
  abiertas_.removeAll(nullptr);
  abiertas_.append(finv_movimientos_);
  if (nuevo) {
    finv_movimientos_->doc.Nuevo = true;
    finv_movimientos_->bSaveClose->setEnabled(true);
    {
      // bEdit is checked with its signals blocked, and SetButtons(true) then sets edit mode
      // directly.
      const QSignalBlocker b(finv_movimientos_->bEdit);
      finv_movimientos_->bEdit->setChecked(true);
    }
    finv_movimientos_->SetButtons(true);
  }
  vista::Dialogos::actual().modal(*finv_movimientos_);
  // After the modal run the window may be gone; data() is then null and PrimeraV is not read.
  trasModal(finv_movimientos_.data(), finv_movimientos_ && finv_movimientos_->PrimeraV);
}

}  // namespace inventario
