// The edit's actions on the document as a whole: "Modificar" behind the
// row lock and the integration and credit rules, "Cancelar la compra",
// "Arriba"/"Abajo", "Nuevo" and "Imprimir".

#include "compras/acciones_compra.h"
#include "compras/acciones_compra_store.h"
#include "compras/edicion_compra.h"
#include "compras/lineas_compra.h"
#include "comun/folios.h"
#include "comun/permisos.h"
#include "comun/sesion.h"

namespace compras {

namespace {

const QString kCambiadoEnOtra = QStringLiteral(
    "Otro usuario guardó cambios en el documento desde que se mostró; se muestra de nuevo como está guardado. "
    "Oprima \"Modificar\" para editarlo.");

// A failure of the statements behind a command, worded as the database's errors are.
comun::Rechazo errorDatos(const std::exception& e) {
  const comun::AvisoError a = comun::TextoErrorDatos(e);
  return {comun::Rechazo::Tipo::Error, a.texto, a.titulo};
}

}  // namespace

void EdicionCompra::PulsaModificar(bool abajo) {
  if (!abajo) {
    SueltaEdicion();
    return;
  }
  bool recarga = false;
  if (const auto r = Modifica(recarga)) vista_.avisa(*r);
  vista_.refleja();
  if (recarga) Recarga();
}

void EdicionCompra::SueltaEdicion() {
  if (sueltaEdicion()) vista_.recargaCfd(enc_.Id_Doc);
  vista_.refleja();
}

bool EdicionCompra::CancelaEdicion() {
  if (!c_.editar) return true;
  if (!vista_.confirma(QStringLiteral("¿Desea cancelar la edición de la compra?"), QStringLiteral("Advertencia")))
    return false;
  SueltaEdicion();
  return true;
}

void EdicionCompra::Cancelar() {
  std::optional<comun::Rechazo> aviso;
  const bool cancelado = Cancela(aviso);
  if (aviso) vista_.avisa(*aviso);
  vista_.refleja();
  if (!cancelado) return;
  ContextoCompras* lista = lista_;
  vista_.cierra();
  if (lista) lista->recarga();
}

void EdicionCompra::Mover(int paso) {
  // Opened without a list there is nowhere to move: the edit is not offered up for nothing.
  if (!lista_ || !CancelaEdicion() || !Mueve(paso)) return;
  if (!CargaDocumento()) return;  // not found: the window closed
  entregado_.FechaFol = vista_.cajas().fecha.startOfDay();
  PreparaTipo();
  lineas_->CalculaTotales();
  c_.recibidas = ordenPendiente();
  vista_.refleja();
}

void EdicionCompra::Nuevo() {
  std::optional<comun::Rechazo> aviso;
  if (PideNuevo(aviso)) NuevoDocumento(true);
  else if (aviso) vista_.avisa(*aviso);
}

void EdicionCompra::Imprimir() {
  const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
  if (!vista_.permiso(t.imprimir, t.accionImprimir)) return;
  if (ImprimirGuarda() && !GuardaDocumento()) return;
  if (enc_.Id_Doc == 0) return;  // nothing stored to print
  const int linea = lineas_->actual();
  vista_.congela(true, true);
  CantidadLetra();
  if (vista_.imprime(QStringLiteral("Compra ") + vista_.cajas().folio, FolderID_, enc_.Id_Doc) == 1) MarcaEmitida();
  if (linea >= 0 && linea < lineas_->filas()) lineas_->setActual(linea);
  vista_.congela(false, true);
}

// --- edit mode -------------------------------------------------------------------------------

void EdicionCompra::SueltaBloqueo() {
  candado_.Suelta();
  bloqueo_.reset();
}

void EdicionCompra::retomaBloqueo() {
  // A refused save let the lock go inside its unit of work; the edit goes
  // on, so the row is held again. Moved meanwhile, it is left free: the
  // next save's check refuses what another station changed.
  if (!bloqueo_ || candado_.tomado()) return;
  try {
    if (candado_.Bloquea(enc_.Id_Doc) == *bloqueo_) return;
  } catch (const comun::Rechazo&) {
    return;
  }
  candado_.Suelta();
}

bool EdicionCompra::sueltaEdicion() {
  c_.editar = false;
  // The check of a lock released goes with it; that of a document being
  // made from another stays for when the toggle is pressed again.
  if (bloqueo_) VerificaAlGuardar_ = nullptr;
  SueltaBloqueo();
  Editando_ = false;
  editaLineas(false);
  // An invoice imported or deleted in this edit was for its save: given up
  // with the edit, the page shows the stored one again, and a later import
  // or delete in view starts from it.
  if (!XmlPorGuardar_) return false;
  XmlPorGuardar_.reset();
  return true;
}

std::optional<comun::Rechazo> EdicionCompra::Modifica(bool& recarga) {
  recarga = false;
  if (enc_.Id_Doc == 0) {
    // A document never stored holds no row to lock.
    c_.editar = true;
    Editando_ = true;
    editaLineas(true);
    if (!cadena_.mRelacion.empty()) cadena_.Change = true;
    return std::nullopt;
  }
  const int id = enc_.Id_Doc;
  try {
    bloqueo_ = candado_.Bloquea(id, comun::FormateaFolio(folio_.trimmed(), 9));
  } catch (const comun::Rechazo& r) {
    c_.editar = false;
    return r;
  }
  // Every refusal from here on frees the row at once.
  const auto rehusa = [this](std::optional<comun::Rechazo> r) {
    SueltaBloqueo();
    c_.editar = false;
    return r;
  };
  // Saved by another station since this window read it: editing what is
  // shown would write the older document back over that save.
  if (cargado_ && *bloqueo_ != *cargado_) {
    recarga = true;
    return rehusa(comun::Rechazo::Aviso(kCambiadoEnOtra));
  }
  try {
    if (auto r = ValidarIntegracion()) return rehusa(r);
    if (Editando_) return rehusa(std::nullopt);
    // The status as it is under the lock, not as it was loaded.
    const QString rechazo = RechazoEdicion(enc_.TipoDcto, bloqueo_->estatus, enc_.ligadaARecepcion());
    if (!rechazo.isEmpty()) return rehusa(comun::Rechazo::Aviso(rechazo));
    const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
    if (!vista_.permiso(t.modificar, t.accionModificar)) return rehusa(std::nullopt);
  } catch (const std::exception& e) {
    return rehusa(errorDatos(e));
  }
  Editando_ = true;
  // A print after this edit saves what is on screen, even after an earlier save.
  Guardando_ = false;
  c_.editar = true;
  c_.factura = !enc_.esOrden();
  c_.elaboraCM = c_.elaboraR = false;
  ModoEdicion(true);
  if (!cadena_.mRelacion.empty() && Nvo_) cadena_.Change = true;
  // The save rewrites the locked row: its check hands the lock over to the
  // save's unit of work, and refuses what another station changed meanwhile
  // and what the integration now forbids.
  const EstadoBloqueo visto = *bloqueo_;
  VerificaAlGuardar_ = [this, id, visto] {
    candado_.Verifica(id, visto);
    if (Nvo_) return;
    bool creditos = false;
    const QString rechazo = revisaIntegracion(creditos);
    if (creditos) bCredApl_ = true;
    if (!rechazo.isEmpty()) throw comun::Rechazo::Aviso(rechazo);
  };
  return std::nullopt;
}

// --- the integration rule -----------------------------------------------------------------

bool EdicionCompra::RevisarCreditos(int documento) { return AccionesCompraStore(s_).RevisarCreditos(documento); }

QString EdicionCompra::revisaIntegracion(bool& creditos) {
  AccionesCompraStore store(s_);
  enc_.sInteg_in_cm = IntegracionDesdeLetra(store.RegistroVista(QStringLiteral("INTEG_IN_CM")));
  sInteg_cp_cm_ = IntegracionDesdeLetra(store.RegistroVista(QStringLiteral("INTEG_CP_CM")));
  // The stored document itself: after a save FolioX may still name the one it was made from.
  const int documento = enc_.Id_Doc != 0 ? enc_.Id_Doc : FolioX_;
  iIntegIN_ = store.DocumentosIntegrados(documento, QStringLiteral("IN"));
  iIntegCP_ = store.DocumentosIntegrados(documento, QStringLiteral("CP"));
  creditos = RevisarCreditos(documento);
  if (creditos) return QStringLiteral("El documento tiene creditos aplicados, No es posible modificarlo.");
  const bool ligada = enc_.bTieneLigs &&
                      (enc_.sLigaTD == TipoDocumento::Recepcion || enc_.sLigaTD == TipoDocumento::Orden);
  if (ligada) {
    cadena_.iIDDOCF = DocumentoIntegrado(
        {enc_.TipoDcto, enc_.bTieneLigs, enc_.sLigaTD, documento, cadena_.iIDdocdest, cadena_.iIDDOCF});
    iIntegIN_ = store.DocumentosIntegrados(cadena_.iIDDOCF, QStringLiteral("IN"));
  }
  return IntegracionCompra({enc_.TipoDcto, bNoALmac_, enc_.sInteg_in_cm, sInteg_cp_cm_, iIntegIN_, iIntegCP_});
}

std::optional<comun::Rechazo> EdicionCompra::ValidarIntegracion() {
  bool creditos = false;
  const QString rechazo = revisaIntegracion(creditos);
  if (rechazo.isEmpty()) return std::nullopt;
  if (creditos) {
    ModoEdicion(false);
    c_.folio = false;
    c_.descExtra = false;
    bCredApl_ = true;
  }
  c_.editar = false;
  return comun::Rechazo::Aviso(rechazo);
}

// --- cancelling, a new document, printing ------------------------------------------------------

bool EdicionCompra::Cancela(std::optional<comun::Rechazo>& aviso) {
  if (Editando_ || enc_.Id_Doc == 0) return false;
  const QString rechazo = RechazoCancelacion(estatus_);
  if (!rechazo.isEmpty()) {
    if (estatus_ != EstatusCompra::Cancelada) c_.editar = false;
    aviso = comun::Rechazo::Aviso(rechazo);
    return false;
  }
  const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
  if (!vista_.permiso(t.cancelar, t.accionCancelar)) return false;
  if (!vista_.confirma(QStringLiteral("¿Desea cancelar el documento?"), QStringLiteral("Cancelar"))) return false;
  try {
    AccionesCompraStore(s_).Cancela(enc_.Id_Doc);
  } catch (const comun::Rechazo& r) {
    aviso = r;
    return false;
  }
  // Nothing is being edited any more: the window closes without asking.
  editaLineas(false);
  c_.editar = false;
  return true;
}

bool EdicionCompra::PideNuevo(std::optional<comun::Rechazo>& aviso) {
  const AccionesTipo& t = AccionesDe(enc_.TipoDcto);
  // The user's own rights decide: no other user is offered here.
  if (!comun::TieneTodos(acceso_, t.nuevo)) {
    aviso = comun::Rechazo::Aviso(t.sinNuevo);
    return false;
  }
  if (!vista_.confirma(QStringLiteral("¿Desea iniciar una ") + t.clase + QStringLiteral(" nueva?"),
                           QStringLiteral("Nueva ") + t.clase))
    return false;
  SueltaBloqueo();
  return true;
}

void EdicionCompra::CantidadLetra() {
  try {
    // A unit of its own, committed before the dialog: the report reads it through another transaction.
    AccionesCompraStore(s_).CantidadLetra(enc_.Id_Doc);
  } catch (const comun::Rechazo& r) {
    vista_.avisa(r);  // the print goes on without it
  }
}

void EdicionCompra::MarcaEmitida() {
  try {
    AccionesCompraStore(s_).MarcaEmitida(enc_.Id_Doc);
  } catch (const std::exception&) {
    // The form was printed all the same; the flag stays as it was.
  }
}

}  // namespace compras
