/*
 * Runs the movement window's tool-bar actions (save and close, save and new, print, cancel)
 * against a MovimientoStore, with every message shown from here. Each save goes through escribe,
 * which calls Revisa for that path's checks and then writes inside intenta, so a store exception
 * becomes a shown refusal and a false result. After each action the window is told what to do
 * through the optional GanchosMovimiento hooks. Printing a stored movement wraps the window's
 * print dialog between placing a print mark and removing it.
 */
#include "inventario/acciones_movimiento.h"

#include "comun/mensaje.h"
#include "inventario/acciones_conteo.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/dialogos.h"

#include <optional>

namespace inventario {
namespace {

// Hooks are optional: an empty std::function is skipped, since calling it would throw
// std::bad_function_call.
void llama(const std::function<void()>& f) {
  if (f) f();
}

// A failure that is not a refusal yet (a read outside a unit of work) is
// worded as the writes word theirs.
template <class F>
bool intenta(F&& pasos) {
  // A comun::Rechazo passes through unchanged; any other std::exception becomes a Rechazo built
  // with the movement texts, so IntentaMostrando only ever receives refusals. The bool returned is
  // IntentaMostrando's.
  return IntentaMostrando([&] {
    try {
      pasos();
    } catch (const comun::Rechazo&) {
      throw;
    } catch (const std::exception& e) {
      throw comun::Rechazo::De(e, TextosMovimiento());
    }
  });
}

// Shown by Revisa when an adjustment concept meets a costing method other than "C".
const QString kMetodoInvalido = QStringLiteral(
    "El concepto no es válido, Este concepto sólo se permite cuando se está manejando el método de costeo "
    "\"Costo promedio\"");

}  // namespace

// The store is held by reference and must outlive this object; acceso is a bit mask tested against
// derecho_mov flags.
AccionesMovimiento::AccionesMovimiento(MovimientoStore& store, std::uint32_t acceso, GanchosMovimiento ganchos)
    : store_(store), acceso_(acceso), ganchos_(std::move(ganchos)) {}

bool AccionesMovimiento::Revisa(const DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas,
                                CaminoGuardado camino, RevisionEscritura& revision) {
  // Each check lambda shows its own message and returns true when it refuses, so the || chains
  // below stop at, and show, only the first refusal.
  const auto sinLineas = [&] {
    if (!LineasEscritas(lineas).empty()) return false;
    comun::MensajeTipo(kSinArticulosMov, QStringLiteral("Error"));
    return true;
  };
  const auto cancelado = [&] {
    if (!doc.Cancelado) return false;
    AvisoSistema(kGuardarCancelado);
    return true;
  };
  const auto sinTipo = [&] {
    if (!doc.Naturaleza.isEmpty()) return false;
    AvisoSistema(kSinTipo);
    return true;
  };
  // The costing method is read before any path check. If that read itself fails, ok stays true and
  // metodo does not refuse.
  bool ok = true;
  intenta([&] {
    // Adjustments need the average cost.
    if (EsAjuste(doc.Concepto) && store_.MetodoCosteo() != QLatin1String("C")) ok = false;
  });
  const auto metodo = [&] {
    if (ok) return false;
    comun::MensajeTipo(kMetodoInvalido, QStringLiteral("Error"));
    return true;
  };
  // Cleared so nothing from an earlier call reaches the write.
  revision = {};
  // Save and new checks type, lines, method and cancellation, in that order, with no stock or
  // branch check, so revision keeps its cleared values.
  if (camino == CaminoGuardado::GuardarYNuevo) return !(sinTipo() || sinLineas() || metodo() || cancelado());
  if (sinLineas() || cancelado() || sinTipo()) return false;
  // The stock is checked by the write itself, against the stock of that moment.
  if (doc.Naturaleza == QLatin1String("S") && !intenta([&] { revision.existencia = !store_.AceptaSinExistencia(); }))
    return false;
  // On the other paths the method check comes after the stock setting is read.
  if (metodo()) return false;
  // Without branches in the ERP there is none to choose.
  if (doc.exstsuc && doc.Sucursal <= 0) {
    vista::Dialogos::actual().dialogoEstandar(QStringLiteral("Seleccione una sucursal"), vista::TipoDialogo::Aviso, 0);
    llama(ganchos_.sinSucursal);
    return false;
  }
  return true;
}

// False either when Revisa refuses or when the store throws. DecideSucursal runs before the write,
// and Nuevo chooses between an insert and a rewrite.
bool AccionesMovimiento::escribe(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas,
                                 CaminoGuardado camino) {
  RevisionEscritura revision;
  if (!Revisa(doc, lineas, camino, revision)) return false;
  return intenta([&] {
    store_.DecideSucursal(doc);
    if (doc.Nuevo)
      store_.GuardarInventario(doc, lineas, revision);
    else
      store_.ActualizarInventario(doc, lineas, revision);
  });
}

bool AccionesMovimiento::GuardarYCerrar(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas) {
  if (!escribe(doc, lineas, CaminoGuardado::GuardarYCerrar)) return false;
  doc.Editado = false;
  llama(ganchos_.cerrar);
  // Printing after the save happens only when acceso holds the Imprimir bit.
  if (acceso_ & derecho_mov::Imprimir) ImprimeGuardado(doc.ID_Elegido);
  return true;
}

bool AccionesMovimiento::GuardarYNuevo(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas) {
  if (!escribe(doc, lineas, CaminoGuardado::GuardarYNuevo)) return false;
  // The list reloads before the window is cleared. Nuevo and Guardado are set after both hooks, so
  // these flags are the last change made to the document.
  llama(ganchos_.recarga);
  llama(ganchos_.nuevo);
  doc.Nuevo = true;
  doc.Guardado = true;
  return true;
}

bool AccionesMovimiento::Imprimir(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas,
                                  bool editando) {
  // Checked here as well because a stored movement printed outside edit mode never reaches Revisa.
  if (LineasEscritas(lineas).empty()) {
    comun::MensajeTipo(kSinArticulosMov, QStringLiteral("Error"));
    return false;
  }
  // Printing a stored movement that is only being looked at writes nothing.
  if (doc.Nuevo || editando) {
    if (!escribe(doc, lineas, CaminoGuardado::Imprimir)) return false;
    doc.Editado = false;
    llama(ganchos_.recarga);
    llama(ganchos_.sueltaEdicion);
  }
  ImprimeGuardado(doc.ID_Elegido);
  return true;
}

void AccionesMovimiento::ImprimeGuardado(int id) {
  // The bookmark is committed before the dialog, so the template's
  // statement sees it; it goes once the dialog closes.
  std::optional<vista::CursorEspera> espera(std::in_place);
  // The wait cursor covers only the mark's insert. If that insert fails, the dialog never opens.
  // The mark's removal result is not checked.
  if (!intenta([&] { store_.MarcaImpresion(id); })) return;
  espera.reset();
  if (ganchos_.imprimir) ganchos_.imprimir(id);
  intenta([&] { store_.QuitaMarca(id); });
}

bool AccionesMovimiento::Cancelar(DocumentoMovimiento& doc) {
  // Silently false unless acceso holds Acceso or Nuevo, and the movement is stored (a positive
  // ID_Elegido and not Nuevo).
  if (!(acceso_ & (derecho_mov::Acceso | derecho_mov::Nuevo)) || doc.ID_Elegido <= 0 || doc.Nuevo) return false;
  if (doc.Cancelado) {
    comun::Mensaje(kYaCancelado, QStringLiteral("Aviso"), comun::caja::informacion);
    return false;
  }
  if (EsInventarioFisico(doc.Concepto)) {
    AvisoSistema(QStringLiteral("No es posible cancelar un movimiento de entrada o salida de inventario físico."));
    llama(ganchos_.sueltaEdicion);
    return false;
  }
  if (comun::Mensaje(QStringLiteral("¿Desea cancelar el inventario?"), QStringLiteral("Cancelar"),
                     comun::caja::siNoNo) == comun::kNo)
    return false;
  // The edit toggle and Editado are released before the store call, so they stay released even if
  // the cancellation fails.
  llama(ganchos_.sueltaEdicion);
  doc.Editado = false;
  // The store receives the current time from sistema::Ahora.
  if (!intenta([&] { store_.Cancelar(doc, sistema::Ahora()); })) {
    // Cancelled meanwhile elsewhere: the window shows it as it now is.
    if (intenta([&] { doc.Cancelado = store_.EstaCancelado(doc.ID_Elegido); }) && doc.Cancelado) return true;
    // The re-read failed, or the movement is still not cancelled.
    return false;
  }
  return true;
}

}  // namespace inventario
