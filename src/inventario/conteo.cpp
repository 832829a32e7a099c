/*
 * Holds the count's life cycle as plain functions: RechazoDe maps a state and an action to the
 * notice that refuses it, Exige throws that notice, and Tras gives the state an allowed action
 * leads to without checking it, so callers run Exige before Tras. DeEstatus turns a stored status
 * into a state, and two helpers pick the lines that have an article and the database error texts
 * for saving a count.
 */
#include "inventario/conteo.h"

namespace inventario {
namespace {

using comun::Rechazo;

// Cancelling and deleting word their refusals as the document's notices.
Rechazo avisoDocumento(const char* texto) { return Rechazo::Aviso(QString::fromUtf8(texto), QStringLiteral("Aviso")); }
Rechazo aviso(const char* texto) { return Rechazo::Aviso(QString::fromUtf8(texto)); }

}  // namespace

std::optional<Rechazo> CicloConteo::RechazoDe(EstadoConteo estado, AccionConteo accion) {
  using E = EstadoConteo;
  // Editing and saving are refused only for applied and cancelled counts, so a sent count can
  // still be edited and saved; cancelling and deleting pass only from Nuevo or Pendiente.
  switch (accion) {
    case AccionConteo::Editar:
      if (estado == E::Aplicado) return aviso("No es posible editar un inventario aplicado");
      if (estado == E::Cancelado) return aviso("No es posible editar un inventario cancelado");
      return std::nullopt;
    case AccionConteo::Guardar:
      if (estado == E::Cancelado) return aviso("No es posible guardar un inventario cancelado");
      if (estado == E::Aplicado) return aviso("No es posible guardar un inventario aplicado");
      return std::nullopt;
    case AccionConteo::Enviar:
      if (estado == E::Aplicado) return aviso("No es posible enviar un inventario aplicado");
      if (estado == E::Cancelado) return aviso("No es posible enviar un inventario cancelado");
      if (estado == E::Enviado) return aviso("El inventario ya fue enviadó");
      return std::nullopt;
    case AccionConteo::Cancelar:
      if (estado == E::Cancelado) return avisoDocumento("El documento ya está cancelado.");
      if (estado == E::Aplicado) return avisoDocumento("El documento ya fue aplicado.");
      if (estado == E::Enviado) return avisoDocumento("El documento ya fue enviado.");
      return std::nullopt;
    case AccionConteo::Eliminar:
      if (estado == E::Cancelado) return avisoDocumento("El documento está cancelado, No se puede eliminar.");
      if (estado == E::Aplicado) return avisoDocumento("El documento fue aplicado, No se puede eliminar.");
      if (estado == E::Enviado) return avisoDocumento("El documento fue enviado, No se puede eliminar.");
      return std::nullopt;
  }
  return std::nullopt;
}

void CicloConteo::Exige(EstadoConteo estado, AccionConteo accion) {
  if (auto r = RechazoDe(estado, accion)) throw *r;
}

// Example: Pendiente then Eliminar gives Nuevo, and a later Guardar gives Pendiente again, as for
// a count never stored.
EstadoConteo CicloConteo::Tras(EstadoConteo estado, AccionConteo accion) {
  switch (accion) {
    case AccionConteo::Editar: return estado;
    case AccionConteo::Guardar: return estado == EstadoConteo::Nuevo ? EstadoConteo::Pendiente : estado;
    case AccionConteo::Enviar: return EstadoConteo::Enviado;
    case AccionConteo::Cancelar: return EstadoConteo::Cancelado;
    case AccionConteo::Eliminar: return EstadoConteo::Nuevo;  // no longer stored
  }
  return estado;
}

EstadoConteo CicloConteo::DeEstatus(const QString& estatus) {
  // Any other text, empty included, reads as Pendiente; a stored status never yields Nuevo or
  // Aplicado here.
  if (estatus == kEnviado) return EstadoConteo::Enviado;
  if (estatus == kCancelado) return EstadoConteo::Cancelado;
  return EstadoConteo::Pendiente;
}

// The pointers point into lineas, so they hold only while that vector is not resized, moved or
// destroyed; lines whose article id is 0 or below are left out.
std::vector<const LineaConteo*> LineasConArticulo(const std::vector<LineaConteo>& lineas) {
  std::vector<const LineaConteo*> r;
  r.reserve(lineas.size());
  for (const LineaConteo& l : lineas)
    if (l.ID_Articulo > 0) r.push_back(&l);
  return r;
}

comun::TextosError TextosConteo(bool conDuplicado) {
  comun::TextosError t;
  t.llaveForanea = QStringLiteral("No se encontró un catálogo relacionado, vuelva a cargar la información");
  // Without conDuplicado the duplicate text keeps TextosError's default.
  if (conDuplicado) t.duplicado = QStringLiteral("Ya existe un documento con el mismo folio.");
  return t;
}

}  // namespace inventario
