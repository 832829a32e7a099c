#include "inventario/acciones_conteo.h"

#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "plataforma/vista/dialogos.h"

#include <QHash>

#include <algorithm>

namespace inventario {
namespace {

const QString kSinArticulos = QStringLiteral("El inventario no tiene artículos");

// Rights of module 132 asked by the window's own actions. "Guardar y nuevo"
// leaves the window on a new count, which the list lets begin only with
// "Nuevo"; deleting a count takes it away further than cancelling it, so it
// needs "Cancelar".
constexpr int kModuloConteos = 132;
constexpr std::uint32_t kDerechoNuevo = 0x4;
constexpr std::uint32_t kDerechoCancelar = 0x10;

// The window's rights word decides first; without the right another user
// may authorise this one action.
bool derecho(std::uint32_t acceso, std::uint32_t mascara, const QString& accion) {
  return comun::TieneTodos(acceso, mascara) || comun::TienePermiso(kModuloConteos, mascara, accion);
}

void llama(const std::function<void()>& f) {
  if (f) f();
}

// Shows a refusal; an empty one (nothing to do) shows nothing.
void muestra(const comun::Rechazo& r) {
  if (!r.texto().isEmpty()) comun::MuestraRechazo(r);
}

template <class F>
bool intenta(F&& pasos) {
  return IntentaMostrando(pasos);
}

// The status refusal of `accion`, shown; true when the action may go on.
bool permite(const DocumentoConteo& doc, AccionConteo accion) {
  if (const auto r = CicloConteo::RechazoDe(doc.Estado, accion)) {
    muestra(*r);
    return false;
  }
  return true;
}

bool sinLineas(const std::vector<LineaConteo>& lineas) {
  // The grid's blank typing line is not a counted article.
  if (!LineasConArticulo(lineas).empty()) return false;
  comun::MensajeTipo(kSinArticulos, QStringLiteral("Error"));
  return true;
}

bool enLaCombinacion(const DocumentoConteo& doc) {
  return std::find(doc.IDs.begin(), doc.IDs.end(), doc.ID_Elegido) != doc.IDs.end();
}

}  // namespace

bool IntentaMostrando(const std::function<void()>& pasos) {
  try {
    pasos();
    return true;
  } catch (const comun::Rechazo& r) {
    muestra(r);
    return false;
  }
}

void AvisoSistema(const QString& texto) {
  comun::Mensaje(texto, QStringLiteral("Aviso del sistema"), comun::caja::informacion);
}

AccionesConteo::AccionesConteo(ConteoStore& store, EnvioConteo& envio, std::uint32_t acceso, GanchosVentana ganchos)
    : store_(store), envio_(envio), acceso_(acceso), ganchos_(std::move(ganchos)) {}

QString AccionesConteo::ArticuloConDosClaves(const std::vector<LineaConteo>& lineas) {
  QHash<int, QString> claves;
  for (const LineaConteo* l : LineasConArticulo(lineas)) {
    auto it = claves.constFind(l->ID_Articulo);
    if (it != claves.cend() && *it != l->Clave) return l->Nombre;
    claves.insert(l->ID_Articulo, l->Clave);
  }
  return {};
}

bool AccionesConteo::RevisaEnvio(const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  if (!permite(doc, AccionConteo::Enviar) || sinLineas(lineas)) return false;
  if (const QString nombre = ArticuloConDosClaves(lineas); !nombre.isEmpty()) {
    vista::Dialogos::actual().dialogoEstandar(
        QStringLiteral("El Artículo ") + nombre +
            QStringLiteral(" Se encuentra mas de una vez en la lista con diferente clave, Verifique que la clave en "
                           "todas las partidas del artículo sea la misma."),
        vista::TipoDialogo::Aviso, 0);
    return false;
  }
  return true;
}

bool AccionesConteo::EnviarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  if (!RevisaEnvio(doc, lineas) || !envia(doc, lineas)) return false;
  doc.Guardado = true;
  llama(ganchos_.cerrar);
  AvisoSistema(QStringLiteral("El inventario físico se envió con exito"));
  return true;
}

// Two units of work when the window was edited: the save commits before the
// send begins, so a failed send leaves the count stored as pending and a
// retry rewrites it instead of storing it again.
bool AccionesConteo::envia(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  if (doc.Combinado) return intenta([&] { envio_.InsertarInventarioCombinado(doc, lineas); });
  if (doc.Editado) {
    if (!intenta([&] { guarda(doc, lineas); })) return false;
    doc.Guardado = true;
    doc.Editado = false;
  }
  return intenta([&] { envio_.InsertarInventario(doc); });
}

bool AccionesConteo::Guardar(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas, bool yNuevo) {
  if (doc.Combinado || !doc.Editado) return false;
  if (yNuevo && !derecho(acceso_, kDerechoNuevo, QStringLiteral("hacer un nuevo inventario."))) return false;
  if (sinLineas(lineas) || !permite(doc, AccionConteo::Guardar)) return false;
  if (doc.Estado == EstadoConteo::Enviado) {
    if (!intenta([&] { store_.ActualizarInventarioMicrosip(doc, lineas); })) return false;
    terminaGuardado(doc);
    return true;
  }
  if (!intenta([&] { guarda(doc, lineas); })) return false;
  if (!yNuevo) {
    terminaGuardado(doc);
    return true;
  }
  doc.Nuevo = true;
  doc.Guardado = true;
  llama(ganchos_.nuevo);
  return true;
}

void AccionesConteo::guarda(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  // GuardarInventario reads the local folio itself and leaves it in doc.Folio.
  if (doc.Nuevo)
    store_.GuardarInventario(doc, lineas);
  else
    store_.ActualizarInventario(doc, lineas);
}

void AccionesConteo::terminaGuardado(DocumentoConteo& doc) {
  doc.Guardado = true;
  doc.Editado = false;
  llama(ganchos_.cerrar);
  imprime(doc);
}

void AccionesConteo::imprime(const DocumentoConteo& doc) {
  if ((acceso_ & kDerechoImprimir) && ganchos_.imprimir) ganchos_.imprimir(doc.ID_Elegido);
}

bool AccionesConteo::Cancelar(DocumentoConteo& doc) {
  if (doc.ID_Elegido == 0 || !permite(doc, AccionConteo::Cancelar) || doc.Combinado) return false;
  // Any answer but No goes on. Nothing is pending while the user answers.
  if (comun::Mensaje(QStringLiteral("¿Desea cancelar el inventario?"), QStringLiteral("Cancelar"),
                     comun::caja::siNoNo) == comun::kNo)
    return false;
  doc.Editado = false;
  return intenta([&] { store_.Cancelar(doc); });
}

bool AccionesConteo::Eliminar(DocumentoConteo& doc) {
  // In a combination only a count that is really one of the combined ones
  // may go, never whatever row the list happens to show.
  if (doc.ID_Elegido == 0 || (doc.Combinado && !enLaCombinacion(doc))) return false;
  if (!permite(doc, AccionConteo::Eliminar)) return false;
  if (!derecho(acceso_, kDerechoCancelar, QStringLiteral("eliminar un inventario."))) return false;
  if (comun::Mensaje(QStringLiteral("¿Desea eliminar el documento?"), QStringLiteral("Eliminar"),
                     comun::caja::siNoSi) != comun::kSi)
    return false;
  if (!intenta([&] { store_.Eliminar(doc); })) return false;
  doc.Guardado = true;  // nothing is left to lose
  return true;
}

bool AccionesConteo::Imprimir(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  if (sinLineas(lineas)) return false;
  if (doc.Combinado) {
    // Only a count that is part of the combination is printed.
    if (!enLaCombinacion(doc) || !intenta([&] { envio_.InsertarInventarioCombinado(doc, lineas); })) return false;
    doc.Guardado = true;
    if (ganchos_.imprimir) ganchos_.imprimir(doc.ID_Elegido);
    llama(ganchos_.cerrar);
    return true;
  }
  if (doc.Estado == EstadoConteo::Nuevo || doc.Estado == EstadoConteo::Pendiente) {
    // What is printed is what was just stored.
    const bool guardado = intenta([&] {
      if (doc.Estado == EstadoConteo::Nuevo)
        store_.GuardarInventario(doc, lineas);
      else
        store_.ActualizarInventario(doc, lineas);
    });
    if (!guardado) return false;
    // Stored, and still being edited: a later save rewrites it.
    doc.Guardado = true;
    llama(ganchos_.guardado);
  }
  if (ganchos_.imprimir) ganchos_.imprimir(doc.ID_Elegido);
  return true;
}

}  // namespace inventario
