/*
 * Runs an article's save checks in a fixed order and returns the first failure, with the page,
 * control and, for grids, the row and field the editor focuses; nullopt when all pass. The general
 * page's fields come first, then duplicate main keys, then repeated price lists, then each level
 * row. The name and both units are trimmed in place before they are tested, so the caller gets the
 * trimmed values back even when a check fails.
 */
#include "catalogo/valida_articulo.h"

#include "comun/generales.h"

namespace catalogo {

namespace {

const QString kGeneral = QStringLiteral("tabDatos");
const QString kNiveles = QStringLiteral("tabNiveles");

// General-page failures point at a control, not a grid cell: row -1 and no field.
FallaValidacion enGeneral(const QString& texto, const QString& control) { return {texto, kGeneral, control, -1, {}}; }

std::optional<FallaValidacion> validaNivel(const NivelArticulo& n, int fila) {
  auto falla = [&](const QString& texto, const char* campo) {
    return FallaValidacion{texto, kNiveles, QStringLiteral("gNiveles"), fila, QLatin1String(campo)};
  };
  // A level row with any minimum, reorder point, maximum or location counts as filled and needs a
  // warehouse; a wholly empty row passes every check below, since 0 ≤ 0 ≤ 0.
  const bool conDatos = n.minimo > 0 || n.reorden > 0 || n.maximo > 0 || !n.localizacion.isEmpty();
  if (conDatos && !n.almacen) return falla(QStringLiteral("Debe seleccionar un almacén"), "almacen_id");
  // A maximum of 0 is a maximum like any other, not "no maximum".
  if (n.reorden > n.maximo)
    return falla(QStringLiteral("El punto de reorden debe ser menor o igual al máximo"), "p_reorden");
  // Example: minimum 5, reorder 3, maximum 10 passes the maximum check above and fails here,
  // focusing inv_minimo.
  if (n.minimo > n.reorden)
    return falla(QStringLiteral("El mínimo debe ser menor o igual al punto de reorden"), "inv_minimo");
  return std::nullopt;
}

}  // namespace

std::optional<FallaValidacion> ValidaArticulo(ArticuloGuardado& a, const ContextoValidacion& c) {
  FichaArticulo& f = a.ficha;
  f.nombre = f.nombre.trimmed();
  f.unidadVenta = f.unidadVenta.trimmed();
  f.unidadCompra = f.unidadCompra.trimmed();
  // The trimmed values are what these tests see, so a name of only spaces is tested after it was
  // cut down.
  if (c.lineaHabilitada && !f.lineaId)
    return enGeneral(QStringLiteral("Debe especificar una línea para el artículo"), QStringLiteral("vLinea"));
  if (comun::EstaVacio(f.nombre))
    return enGeneral(QStringLiteral("Debe especificar un nombre para el artículo"), QStringLiteral("vNombre"));
  if (comun::EstaVacio(f.unidadVenta))
    return enGeneral(QStringLiteral("Debe especificar una unidad para el artículo"), QStringLiteral("vUnidad"));
  // Any status other than "A" requires a suspension cause.
  if (f.estatus != QStringLiteral("A") && comun::EstaVacio(f.causaSusp))
    return enGeneral(QStringLiteral("Debe especificar una causa de suspensión"), QStringLiteral("vCausaSusp"));
  // Without a lookup callback the duplicate-name check is skipped.
  if (c.otroConNombre) {
    if (const auto otro = c.otroConNombre(a.id, f.nombre))
      return enGeneral(QStringLiteral("Otro artículo ya tiene el mismo nombre (ID = %1)").arg(*otro),
                       QStringLiteral("vNombre"));
  }
  // A key without a role, or a context without a main role, never counts, so with no rolPrincipal
  // any number of keys passes.
  int principales = 0;
  for (const ClaveArticulo& k : a.claves)
    if (k.rol && c.rolPrincipal && *k.rol == *c.rolPrincipal) ++principales;
  if (principales > 1)
    return FallaValidacion{QStringLiteral("Solo debe haber una clave principal"), kGeneral, QStringLiteral("gClaves"),
                           -1, QStringLiteral("rol_id")};
  // The store takes one price per list: a second row of the same list
  // would only fail at the save, as if another user had added it.
  for (std::size_t i = 0; i < a.precios.size(); ++i) {
    const std::optional<int>& lista = a.precios[i].lista;
    if (!lista) continue;
    // Each row is compared only with the rows before it, so the failure names the second
    // occurrence: lists 3, 5, 3 fail at row 2. Rows without a list were skipped above and never
    // match one that has a list.
    for (std::size_t j = 0; j < i; ++j)
      if (a.precios[j].lista == lista)
        return FallaValidacion{QStringLiteral("Solo se puede indicar la misma lista una vez por artículo: ") +
                                   (c.nombreLista ? c.nombreLista(*lista) : QString::number(*lista)),
                               QStringLiteral("tabVentas"), QStringLiteral("gPrecios"), static_cast<int>(i),
                               QStringLiteral("PrecioEmpresaID")};
  }
  // Levels are checked in row order and the first failing row wins; its index becomes the grid row
  // to focus.
  for (int i = 0; i < static_cast<int>(a.niveles.size()); ++i)
    if (auto falla = validaNivel(a.niveles[static_cast<std::size_t>(i)], i)) return falla;
  return std::nullopt;
}

}  // namespace catalogo
