#include "inventario/acciones_conteo.h"

#include "comun/mensaje.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "plataforma/vista/dialogos.h"

#include <QHash>

namespace inventario {
namespace {

const QString kSinArticulos = QStringLiteral("El inventario no tiene artículos");

void llama(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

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
  switch (doc.Estado) {
    case EstadoConteo::Aplicado: AvisoSistema(QStringLiteral("No es posible enviar un inventario aplicado")); return false;
    case EstadoConteo::Cancelado: AvisoSistema(QStringLiteral("No es posible enviar un inventario cancelado")); return false;
    case EstadoConteo::Enviado: AvisoSistema(QStringLiteral("El inventario ya fue enviadó")); return false;
    default: break;
  }
  // The grid's blank typing line is not a counted article.
  if (LineasConArticulo(lineas).empty()) {
    comun::MensajeTipo(kSinArticulos, QStringLiteral("Error"));
    return false;
  }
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
  llama(ganchos_.cerrar);
  AvisoSistema(QStringLiteral("El inventario físico se envió con exito"));
  return true;
}

bool AccionesConteo::envia(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  if (doc.Combinado) return envio_.InsertarInventarioCombinado(doc, lineas);
  if (doc.Editado) {
    // Saved first; Nuevo is cleared on success, so a retry after a failed
    // send rewrites the stored count instead of storing it again.
    const bool guardado = doc.Nuevo ? store_.GuardarInventario(doc, lineas) : store_.ActualizarInventario(doc, lineas);
    if (!guardado) return false;
    doc.Guardado = true;
    doc.Editado = false;
    doc.PrimeraV = true;
    doc.Nuevo = false;
  }
  return envio_.InsertarInventario(doc);
}

bool AccionesConteo::Guardar(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas, bool yNuevo) {
  if (doc.Combinado || !doc.Editado) return false;
  if (LineasConArticulo(lineas).empty()) {
    comun::MensajeTipo(kSinArticulos, QStringLiteral("Error"));
    return false;
  }
  if (doc.Estado == EstadoConteo::Cancelado) {
    AvisoSistema(QStringLiteral("No es posible guardar un inventario cancelado"));
    return false;
  }
  if (doc.Estado == EstadoConteo::Aplicado) {
    AvisoSistema(QStringLiteral("No es posible guardar un inventario aplicado"));
    return false;
  }
  if (doc.Estado == EstadoConteo::Enviado) {
    if (!store_.ActualizarInventarioMicrosip(doc, lineas)) return false;
    terminaGuardado(doc);
    return true;
  }
  if (!guarda(doc, lineas)) return false;
  if (!yNuevo) {
    terminaGuardado(doc);
    return true;
  }
  doc.Nuevo = true;
  doc.Guardado = true;
  llama(ganchos_.nuevo);
  return true;
}

bool AccionesConteo::guarda(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  // GuardarInventario reads the local folio itself and leaves it in doc.Folio.
  return doc.Nuevo ? store_.GuardarInventario(doc, lineas) : store_.ActualizarInventario(doc, lineas);
}

void AccionesConteo::terminaGuardado(DocumentoConteo& doc) {
  doc.Guardado = true;
  doc.Editado = false;
  doc.PrimeraV = true;
  llama(ganchos_.cerrar);
  imprime(doc);
}

void AccionesConteo::imprime(const DocumentoConteo& doc) {
  if ((acceso_ & kDerechoImprimir) && ganchos_.imprimir) ganchos_.imprimir(doc.ID_Elegido);
}

}  // namespace inventario
