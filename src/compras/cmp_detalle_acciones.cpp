// The purchase editor's actions on the document as a whole: "Modificar"
// behind the row lock and the integration and credit rules, "Cancelar la
// compra", "Arriba"/"Abajo", "Nuevo" and "Imprimir".

#include "compras/acciones_compra.h"
#include "compras/acciones_compra_store.h"
#include "compras/cmp_detalle.h"
#include "compras/pagina_cfd.h"
#include "compras/panel_lineas.h"
#include "comun/folios.h"
#include "comun/imprimir_reporte1.h"
#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace compras {

namespace {

constexpr int kModulo = 129;
const QString kAviso = QStringLiteral("Aviso del sistema");
const QString kCambiadoEnOtra = QStringLiteral(
    "Otro usuario guardó cambios en el documento desde que se mostró; se muestra de nuevo como está guardado. "
    "Oprima \"Modificar\" para editarlo.");

void avisa(const QString& texto, const QString& titulo = kAviso) {
  comun::Mensaje(texto, titulo, comun::caja::informacion);
}

}  // namespace

void Tfcmp_detalle::conectaAcciones() {
  connect(bEdit, &QToolButton::clicked, this, &Tfcmp_detalle::bEditClick);
  // However the toggle goes up (a save releases it too), the stored document
  // is no longer being edited, and "Modificar" may be pressed again.
  connect(bEdit, &QToolButton::toggled, this, [this](bool abajo) {
    if (!abajo) Editando = false;
  });
  connect(bCancelar, &QToolButton::clicked, this, &Tfcmp_detalle::bCancelarClick);
  connect(bUp, &QToolButton::clicked, this, [this] { mueve(-1); });
  connect(bDown, &QToolButton::clicked, this, [this] { mueve(1); });
  connect(bNew, &QToolButton::clicked, this, &Tfcmp_detalle::bNewClick);
  connect(bImprimir, &QToolButton::clicked, this, &Tfcmp_detalle::bImprimirClick);
  connect(bElaboraR, &QAction::triggered, this, &Tfcmp_detalle::bElaboraRClick);
  connect(bElaboraCM, &QAction::triggered, this, &Tfcmp_detalle::bElaboraCMClick);
}

// --- the integration rule -----------------------------------------------------------

bool Tfcmp_detalle::RevisarCreditos(int documento) { return AccionesCompraStore(sesion_).RevisarCreditos(documento); }

QString Tfcmp_detalle::revisaIntegracion(bool& creditos) {
  AccionesCompraStore store(sesion_);
  enc_.sInteg_in_cm = store.RegistroVista(QStringLiteral("INTEG_IN_CM"));
  sInteg_cp_cm = store.RegistroVista(QStringLiteral("INTEG_CP_CM"));
  // The stored document itself: after a save FolioX may still name the one it was made from.
  const int documento = Id_Doc() != 0 ? Id_Doc() : FolioX;
  iIntegIN = store.DocumentosIntegrados(documento, QStringLiteral("IN"));
  iIntegCP = store.DocumentosIntegrados(documento, QStringLiteral("CP"));
  creditos = RevisarCreditos(documento);
  if (creditos) return QStringLiteral("El documento tiene creditos aplicados, No es posible modificarlo.");
  const bool ligada = enc_.bTieneLigs && (enc_.sLigaTD == QLatin1String("R") || enc_.sLigaTD == QLatin1String("O"));
  if (ligada) {
    iIDDOCF = DocumentoIntegrado(
        {enc_.TipoDcto, enc_.bTieneLigs, enc_.sLigaTD, documento, iIDdocdest, iIDDOCF});
    iIntegIN = store.DocumentosIntegrados(iIDDOCF, QStringLiteral("IN"));
  }
  return IntegracionCompra({enc_.TipoDcto, bNoALmac, enc_.sInteg_in_cm, sInteg_cp_cm, iIntegIN, iIntegCP});
}

bool Tfcmp_detalle::ValidarIntegracion() {
  bool creditos = false;
  const QString rechazo = revisaIntegracion(creditos);
  if (rechazo.isEmpty()) return true;
  avisa(rechazo);
  if (creditos) {
    ModoEdicion(false);
    vFolio->setReadOnly(true);
    if (auto* d = findChild<QLineEdit*>(QStringLiteral("vDescExtra"))) d->setReadOnly(true);
    bCredApl = true;
  }
  bEdit->setChecked(false);
  return false;
}

// --- edit mode ---------------------------------------------------------------------

void Tfcmp_detalle::sueltaBloqueo() {
  candado_.Suelta();
  bloqueo_.reset();
}

void Tfcmp_detalle::retomaBloqueo() {
  // A refused save let the lock go inside its unit of work; the edit goes
  // on, so the row is held again. Moved meanwhile, it is left free: the
  // next save's check refuses what another station changed.
  if (!bloqueo_ || candado_.tomado()) return;
  try {
    if (candado_.Bloquea(Id_Doc()) == *bloqueo_) return;
  } catch (const comun::Rechazo&) {
    return;
  }
  candado_.Suelta();
}

void Tfcmp_detalle::sueltaEdicion() {
  bEdit->setChecked(false);
  // The check of a lock released goes with it; that of a document being
  // made from another stays for when the toggle is pressed again.
  if (bloqueo_) VerificaAlGuardar = nullptr;
  sueltaBloqueo();
  Editando = false;
  panel_->setEditando(false);
  // An invoice imported or deleted in this edit was for its save: given up
  // with the edit, the page shows the stored one again, and a later import
  // or delete in view starts from it.
  if (XmlPorGuardar) {
    XmlPorGuardar.reset();
    tsCFD->Recarga(Id_Doc());
  }
}

void Tfcmp_detalle::bEditClick() {
  // The toggle is down already when a press asks for edit mode.
  if (!bEdit->isChecked()) {
    sueltaEdicion();
    return;
  }
  if (Id_Doc() == 0) {
    // A document never stored holds no row to lock.
    Editando = true;
    panel_->setEditando(true);
    if (mRelacion->recordCount() > 0) Change = true;
    return;
  }
  const int id = Id_Doc();
  try {
    bloqueo_ = candado_.Bloquea(id, comun::FormateaFolio(vFolio->text().trimmed(), 9));
  } catch (const comun::Rechazo& r) {
    comun::MuestraRechazo(r);
    bEdit->setChecked(false);
    return;
  }
  // Every refusal from here on frees the row at once.
  const auto rehusa = [this](const QString& texto) {
    sueltaBloqueo();
    if (!texto.isEmpty()) avisa(texto);
    bEdit->setChecked(false);
  };
  // Saved by another station since this window read it: editing what is
  // shown would write the older document back over that save.
  if (cargado_ && *bloqueo_ != *cargado_) {
    rehusa(kCambiadoEnOtra);
    recargaDocumento();
    return;
  }
  try {
    if (!ValidarIntegracion() || Editando) {
      rehusa({});
      return;
    }
    // The status as it is under the lock, not as it was loaded.
    const QString rechazo = RechazoEdicion(enc_.TipoDcto, bloqueo_->estatus, enc_.ligadaARecepcion());
    if (!rechazo.isEmpty()) {
      rehusa(rechazo);
      return;
    }
    const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
    if (!comun::TienePermiso(kModulo, t.modificar, t.accionModificar)) {
      rehusa({});
      return;
    }
  } catch (const std::exception& e) {
    sueltaBloqueo();
    bEdit->setChecked(false);
    comun::MensajeErrorDatos(e);
    return;
  }
  Editando = true;
  // A print after this edit saves what is on screen, even after an earlier save.
  Guardando = false;
  bEdit->setChecked(true);
  vFactura->setReadOnly(enc_.esOrden());
  bElaboraCM->setEnabled(false);
  bElaboraR->setEnabled(false);
  ModoEdicion(true);
  if (mRelacion->recordCount() > 0 && Nvo) Change = true;
  // The save rewrites the locked row: its check hands the lock over to the
  // save's unit of work, and refuses what another station changed meanwhile
  // and what the integration now forbids.
  const EstadoBloqueo visto = *bloqueo_;
  VerificaAlGuardar = [this, id, visto] {
    candado_.Verifica(id, visto);
    if (Nvo) return;
    bool creditos = false;
    const QString rechazo = revisaIntegracion(creditos);
    if (creditos) bCredApl = true;
    if (!rechazo.isEmpty()) throw comun::Rechazo::Aviso(rechazo);
  };
}

void Tfcmp_detalle::recargaDocumento() {
  mNumSeries.clear();
  bMdet = false;
  CargaDocumento();
  if (isHidden()) return;  // gone meanwhile: the window closed
  PreparaTipo();
  panel_->lineas().CalculaTotales();
  panel_->muestraRecibidas(enc_.TipoDcto == QLatin1String("O") && estatus == QLatin1String("P"));
}

bool Tfcmp_detalle::CancelaEdicion() {
  if (!bEdit->isChecked()) return true;
  if (comun::Mensaje(QStringLiteral("¿Desea cancelar la edición de la compra?"), QStringLiteral("Advertencia"),
                     comun::caja::siNoNo) != comun::kSi)
    return false;
  sueltaEdicion();
  return true;
}

// --- cancelling --------------------------------------------------------------------

void Tfcmp_detalle::bCancelarClick() {
  if (Editando || Id_Doc() == 0) return;
  const QString rechazo = RechazoCancelacion(estatus);
  if (!rechazo.isEmpty()) {
    avisa(rechazo);
    if (estatus != QLatin1String("C")) bEdit->setChecked(false);
    return;
  }
  const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
  if (!comun::TienePermiso(kModulo, t.cancelar, t.accionCancelar)) return;
  if (comun::Mensaje(QStringLiteral("¿Desea cancelar el documento?"), QStringLiteral("Cancelar"), comun::caja::siNoNo) !=
      comun::kSi)
    return;
  try {
    AccionesCompraStore(sesion_).Cancela(Id_Doc());
  } catch (const comun::Rechazo& r) {
    comun::MuestraRechazo(r);
    return;
  }
  ContextoCompras* lista = lista_;
  // Nothing is being edited any more: the window closes without asking.
  panel_->setEditando(false);
  bEdit->setChecked(false);
  close();
  if (lista) lista->recarga();
}

// --- moving along the list -----------------------------------------------------------

void Tfcmp_detalle::muestraPaginaCfd(bool si) {
  for (int i = 0; i < paginas->count(); ++i)
    if (paginas->tabText(i) == QLatin1String("CFD")) paginas->setTabVisible(i, si);
}

void Tfcmp_detalle::muestraOtrosDatos(bool si) {
  const int i = paginas->indexOf(findChild<QWidget*>(QStringLiteral("tsOtros")));
  if (i >= 0) paginas->setTabVisible(i, si);
}

void Tfcmp_detalle::consulta() {
  bListaArt->setEnabled(false);
  panel_->setEditando(false);
  for (QLineEdit* w : {vFolio, vProv, vFactura}) w->setReadOnly(true);
  vObs->setReadOnly(true);
  vFecha->setEnabled(false);
  vMonedas->setEnabled(true);
}

void Tfcmp_detalle::mueve(int paso) {
  // Opened without a list there is nowhere to move: the edit is not offered up for nothing.
  if (!lista_ || !CancelaEdicion()) return;
  Editando = false;
  // Past either end the list stays where it is: that document is loaded again.
  const FilaCompra fila = lista_->mueve(paso).value_or(lista_->filaActual());
  if (fila.folio.trimmed().isEmpty()) return;
  muestraPaginaCfd(true);
  bElaboraCM->setEnabled(true);
  bElaboraR->setEnabled(true);
  vFolio->setText(fila.folio);
  FolioX = fila.docto_cm_id;
  enc_.TipoDcto = enc_.TipoDctoA = fila.Tipo;
  setWindowTitle(CaptionTipo(fila.Tipo));
  // The window now shows that stored document: nothing of the previous one's links, lots or invoice goes along.
  Nvo = false;
  olvidaCadena();
  mNumSeries.clear();
  bMdet = false;
  XmlPorGuardar.reset();
  sFolioDoc = fila.folio;
  sTipoDoc = fila.Tipo;
  consulta();
  CargaDocumento();
  if (isHidden()) return;  // not found: the window closed
  FechaFol = vFecha->date().startOfDay();
  PreparaTipo();
  panel_->lineas().CalculaTotales();
  panel_->muestraRecibidas(fila.Tipo == QLatin1String("O") && estatus == QLatin1String("P"));
  muestraPaginaCfd(fila.Tipo == QLatin1String("C"));
}

// --- a new document ------------------------------------------------------------------

void Tfcmp_detalle::bNewClick() {
  const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
  // The user's own rights decide: no other user is offered here.
  if (!comun::TieneTodos(Acceso, t.nuevo)) {
    avisa(t.sinNuevo);
    return;
  }
  if (comun::Mensaje(QStringLiteral("¿Desea iniciar una ") + t.clase + QStringLiteral(" nueva?"),
                     QStringLiteral("Nueva ") + t.clase, comun::caja::siNoNo) != comun::kSi)
    return;
  sueltaBloqueo();
  NuevoDocumento(true);
}

// --- printing --------------------------------------------------------------------------

void Tfcmp_detalle::CantidadLetra() {
  try {
    AccionesCompraStore(sesion_).CantidadLetra(Id_Doc());
  } catch (const comun::Rechazo& r) {
    comun::MuestraRechazo(r);  // the print goes on without it
  }
}

void Tfcmp_detalle::bImprimirClick() {
  const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
  if (!comun::TienePermiso(kModulo, t.imprimir, t.accionImprimir)) return;
  if ((Modificado() || bEdit->isChecked()) && !Guardando && !GuardaDocumento()) return;
  if (Id_Doc() == 0) return;  // nothing stored to print
  LineasCompra& lineas = panel_->lineas();
  const int linea = lineas.actual();
  panel_->setUpdatesEnabled(false);
  {
    vista::CursorEspera espera;
    comun::TfImprimirReporte1 d(this);
    d.Sistema = QStringLiteral("Inventarios");
    d.Ventana = QStringLiteral("Compras");
    d.Documento = QStringLiteral("Compra ") + vFolio->text();
    d.FolderID = FolderID;
    d.ID = Id_Doc();
    // A unit of its own, committed before the dialog: the report reads it through another transaction.
    CantidadLetra();
    if (vista::Dialogos::actual().modal(d) == 1) {
      try {
        AccionesCompraStore(sesion_).MarcaEmitida(Id_Doc());
      } catch (const std::exception&) {
        // The form was printed all the same; the flag stays as it was.
      }
    }
  }
  if (linea >= 0 && linea < lineas.filas()) lineas.setActual(linea);
  panel_->setUpdatesEnabled(true);
}

}  // namespace compras
