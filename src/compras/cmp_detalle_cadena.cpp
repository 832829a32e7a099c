// Documents made from the one on screen: "Elaborar" → "Recepción" (from an
// order) and → "Compra" (from an order, a reception or a purchase). The
// window turns into the new document in edit mode, carrying the units still
// pending; the save writes it and its links.

#include "compras/acciones_compra.h"
#include "compras/cmp_detalle.h"
#include "compras/panel_lineas.h"
#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace compras {

namespace {

constexpr int kModulo = 129;
constexpr std::uint32_t kElaborarCompra = 0x10000;
constexpr std::uint32_t kElaborarRecepcion = 0x20000;
constexpr std::uint32_t kConsultarArticulos = 0x200000;

QString ajusteCompras(const char* nombre) {
  return LeeAjuste(comun::Sesion::actual(), QStringLiteral("ComprasHarnelo"), {}, QString::fromLatin1(nombre));
}

// The source as the window shows it: its status and the pending units of
// each stored line, which the save checks again under the source's lock.
OrigenCarga origenDe(int documento, const QString& estatus, const std::vector<LineaCompra>& lineas) {
  OrigenCarga o{documento, estatus, {}};
  for (const LineaCompra& l : lineas)
    if (l.Id_det > 0) o.pendientes.insert(l.Id_det, l.Cantidad - l.Recibido);
  return o;
}

// The save's check of a document made from `origen`: the source lines it still carries.
std::function<void()> verificaOrigen(comun::Sesion& sesion, const LineasCompra& lineas, OrigenCarga origen) {
  return [&sesion, &lineas, origen = std::move(origen)] {
    QList<int> llevadas;
    for (const LineaCompra& l : lineas.lineas())
      if (l.Id_det > 0) llevadas << l.Id_det;
    BloqueoCompra(sesion).VerificaOrigen(origen, llevadas);
  };
}

}  // namespace

void Tfcmp_detalle::olvidaCadena() {
  Change = false;
  bNVOChange = false;
  idAnterior = 0;
  iDLiga = 0;
  enc_.ChangeRecACom = false;
  enc_.borrarLineas = true;
  VerificaAlGuardar = nullptr;
  sueltaBloqueo();
}

void Tfcmp_detalle::CopiaPendientes() {
  panel_->muestraRecibidas(false);
  LineasCompra& l = panel_->lineas();
  l.mDetalle2 = l.lineas();
  l.carga(compras::CopiaPendientes(l.mDetalle2));
}

void Tfcmp_detalle::FolioRelacion() {
  if (enc_.bTieneLigs || mRelacion->isEmpty()) mRelacion->append();
  else mRelacion->edit();
  mRelacion->setValue(QStringLiteral("docto_fte_id"), FolioX);
  mRelacion->setValue(QStringLiteral("Documento"), sTipoDoc);
  mRelacion->setValue(QStringLiteral("Folio"), sFolioDoc);
  mRelacion->setValue(QStringLiteral("Fecha"), FechaFol.date());
  mRelacion->post();
}

void Tfcmp_detalle::CapturaSeguimiento() { panel_->lineas().CapturaSeguimiento(); }

void Tfcmp_detalle::edicionElaborada(bool listaSysdba) {
  bEdit->setChecked(true);
  bEdit->setEnabled(true);
  Editando = true;
  habilita(bSaveClose, true);
  habilita(bSaveNew, true);
  for (QToolButton* b : {bCancelar, bImprimir, bUp, bDown, bNew}) b->setEnabled(false);
  bListaArt->setEnabled(derecho(kConsultarArticulos) || (listaSysdba && sesion_.Usuario == QLatin1String("SYSDBA")));
  panel_->setEditando(true);
  vFolio->setReadOnly(true);
  vProv->setReadOnly(true);
  vFactura->setReadOnly(false);
  vObs->setReadOnly(false);
  vFecha->setEnabled(fechaEditable_);
  tHora->start();
  chb_impresa->setChecked(false);
  // New before the type is prepared, so that its series follows the setting of the new type.
  Nvo = true;
  enc_.Id_Doc = 0;
  PreparaTipo();
  if (panel_->lineas().filas() > 0) panel_->lineas().setActual(0);
}

void Tfcmp_detalle::bElaboraRClick() {
  if (!comun::TienePermiso(kModulo, kElaborarRecepcion, QStringLiteral("elaborar una recepción"))) return;
  if (enc_.TipoDcto == QLatin1String("C")) {
    comun::Mensaje(QStringLiteral("Este documento ya es un compra"), QStringLiteral("Aviso"), comun::caja::informacion);
    return;
  }
  if (enc_.TipoDcto == QLatin1String("R")) {
    comun::Mensaje(QStringLiteral("Este documento ya es una recepción"), QStringLiteral("Aviso"),
                   comun::caja::informacion);
    return;
  }
  bCambio = true;
  muestraOtrosDatos(false);
  const OrigenCarga origen = origenDe(FolioX, estatus, panel_->lineas().lineas());
  CopiaPendientes();
  enc_.TipoDctoA = QStringLiteral("O");
  enc_.TipoDcto = QStringLiteral("R");
  Serie = ajusteCompras("serieR");
  setWindowTitle(QStringLiteral("Recepción"));
  Change = true;
  idAnterior = FolioX;
  vFolio->clear();
  vFecha->setDate(sistema::Hoy());
  bElaboraR->setEnabled(false);
  bElaboraCM->setEnabled(false);
  iPendiente->hide();
  vFactura->show();
  Label5->show();
  edicionElaborada(true);
  muestraPaginaCfd(false);
  vMonedas->setEnabled(true);
  estatus = QStringLiteral("P");
  VerificaAlGuardar = verificaOrigen(sesion_, panel_->lineas(), origen);
  CapturaSeguimiento();
  if (!enc_.bTieneLigs) FolioRelacion();
}

void Tfcmp_detalle::bElaboraCMClick() {
  if (!comun::TienePermiso(kModulo, kElaborarCompra, QStringLiteral("elaborar una compra"))) return;
  setWindowTitle(QStringLiteral("Compra"));
  muestraOtrosDatos(false);
  bCambio = true;
  const OrigenCarga origen = origenDe(FolioX, estatus, panel_->lineas().lineas());
  CopiaPendientes();
  if (enc_.TipoDcto == QLatin1String("O") || enc_.TipoDcto == QLatin1String("R")) {
    enc_.TipoDctoA = enc_.TipoDcto;
    enc_.TipoDcto = QStringLiteral("C");
  }
  FolioRelacion();
  const bool deRecepcion = enc_.TipoDctoA == QLatin1String("R");
  if (deRecepcion) {
    // What the reception received is what is bought: the lines stay as they came.
    enc_.borrarLineas = false;
    vProv->setEnabled(false);
    bListaArt->setEnabled(false);
    CargaProveedor(QString::number(CveProv), true);
    enc_.bTieneLigs = false;
    enc_.ChangeRecACom = true;
  }
  Serie = ajusteCompras("serie");
  Change = true;
  idAnterior = FolioX;
  vFolio->clear();
  vFecha->setDate(sistema::Hoy());
  bElaboraCM->setEnabled(false);
  iPendiente->hide();
  Label5->setText(QStringLiteral("Factura:"));
  edicionElaborada(false);
  vFactura->clear();
  // The currency and extra discount of a reception's purchase are the reception's.
  vMonedas->setEnabled(!deRecepcion);
  if (auto* d = findChild<QLineEdit*>(QStringLiteral("vDescExtra"))) d->setReadOnly(deRecepcion);
  if (auto* t = findChild<QComboBox*>(QStringLiteral("vTipoDesc"))) t->setEnabled(!deRecepcion);
  estatus = QStringLiteral("N");
  VerificaAlGuardar = verificaOrigen(sesion_, panel_->lineas(), origen);
  CapturaSeguimiento();
}

}  // namespace compras
