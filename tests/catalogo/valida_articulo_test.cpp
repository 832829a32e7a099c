// The checks before an article is saved: the first failing one, in order,
// with its text and where the focus goes; what passes.
#include "catalogo/valida_articulo.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using catalogo::ArticuloGuardado;
using catalogo::ContextoValidacion;
using catalogo::NivelArticulo;

ArticuloGuardado valido() {
  ArticuloGuardado a;
  a.id = 5;
  a.ficha.nombre = QStringLiteral("MARTILLO");
  a.ficha.unidadVenta = QStringLiteral("PZA");
  a.ficha.lineaId = 411;
  // Only "M-1" has role 17, the principal role that contexto sets, so there is exactly one
  // principal key; pushing another key with role 17 makes the "two principal keys" failure.
  a.claves = {{0, QStringLiteral("M-1"), 17}, {0, QStringLiteral("750"), 18}};
  return a;
}

// Lines are enabled unless `conLineas` is false, and the principal role is 17. otroConNombre
// returns `otro` for any id and name, so setting it makes another article already own the name.
ContextoValidacion contexto(std::optional<int> otro = std::nullopt, bool conLineas = true) {
  ContextoValidacion c;
  c.lineaHabilitada = conLineas;
  c.rolPrincipal = 17;
  c.otroConNombre = [otro](int, const QString&) { return otro; };
  return c;
}

// A case with `texto` null must pass. Otherwise the first failure must match its text, control,
// row and field.
TEST(ValidaArticulo, TheFirstFailingCheckInOrderNamesItsTextAndPlace) {
  struct Caso {
    const char* nombre;
    std::function<void(ArticuloGuardado&)> cambia;
    std::optional<int> otro;
    const char* texto;  // nullptr: passes
    const char* control;
    int fila;
    const char* campo;
  };
  // The cases come in pairs that show which check reports first. A missing line wins over a blank
  // name, a blank name over a blank unit, and a missing suspension cause over another article's
  // name. The level tuples read as maximum, reorder point, then minimum: {0, 3, 0} fails because
  // reorder 3 is above maximum 0, and {10, 4, 5} fails because minimum 5 is above reorder 4.
  const std::vector<Caso> casos{
      {"valid", [](ArticuloGuardado&) {}, {}, nullptr, "", -1, ""},
      {"no line comes before a blank name",
       [](ArticuloGuardado& a) { a.ficha.lineaId.reset(); a.ficha.nombre = QStringLiteral("  "); }, {},
       "Debe especificar una línea para el artículo", "vLinea", -1, ""},
      {"blank name before blank unit",
       [](ArticuloGuardado& a) { a.ficha.nombre = QStringLiteral(" \r\n"); a.ficha.unidadVenta.clear(); }, {},
       "Debe especificar un nombre para el artículo", "vNombre", -1, ""},
      {"blank unit", [](ArticuloGuardado& a) { a.ficha.unidadVenta = QStringLiteral("   "); }, {},
       "Debe especificar una unidad para el artículo", "vUnidad", -1, ""},
      {"suspended without cause before another's name",
       [](ArticuloGuardado& a) { a.ficha.estatus = QStringLiteral("V"); }, 12,
       "Debe especificar una causa de suspensión", "vCausaSusp", -1, ""},
      {"suspended with a cause", [](ArticuloGuardado& a) { a.ficha.estatus = QStringLiteral("B"); a.ficha.causaSusp = QStringLiteral("x"); }, {},
       nullptr, "", -1, ""},
      {"another article's name before two principal keys",
       [](ArticuloGuardado& a) { a.claves.push_back({0, QStringLiteral("M-2"), 17}); }, 12,
       "Otro artículo ya tiene el mismo nombre (ID = 12)", "vNombre", -1, ""},
      {"two principal keys", [](ArticuloGuardado& a) { a.claves.push_back({0, QString(), 17}); }, {},
       "Solo debe haber una clave principal", "gClaves", -1, "rol_id"},
      {"a level with only a location needs a warehouse",
       [](ArticuloGuardado& a) { a.niveles = {{-1, 19, {}, 5, 5, 1}, {-1, std::nullopt, QStringLiteral("A1"), 0, 0, 0}}; }, {},
       "Debe seleccionar un almacén", "gNiveles", 1, "almacen_id"},
      {"a level of zeros needs no warehouse",
       [](ArticuloGuardado& a) { a.niveles = {{-1, std::nullopt, {}, 0, 0, 0}}; }, {}, nullptr, "", -1, ""},
      {"a maximum of 0 is a maximum",
       [](ArticuloGuardado& a) { a.niveles = {{-1, 19, {}, 0, 3, 0}}; }, {},
       "El punto de reorden debe ser menor o igual al máximo", "gNiveles", 0, "p_reorden"},
      {"minimum above the reorder point",
       [](ArticuloGuardado& a) { a.niveles = {{-1, 19, {}, 10, 4, 5}}; }, {},
       "El mínimo debe ser menor o igual al punto de reorden", "gNiveles", 0, "inv_minimo"},
      {"equal levels pass", [](ArticuloGuardado& a) { a.niveles = {{-1, 19, {}, 4, 4, 4}}; }, {}, nullptr, "", -1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ArticuloGuardado a = valido();
    c.cambia(a);
    const auto falla = catalogo::ValidaArticulo(a, contexto(c.otro));
    if (!c.texto) {
      // gtest builds the streamed message only when the expectation fails. So `falla` is
      // dereferenced only when it unexpectedly holds a failure.
      EXPECT_FALSE(falla) << falla->texto.toStdString();
      continue;
    }
    ASSERT_TRUE(falla);
    EXPECT_EQ(falla->texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(falla->control, QLatin1String(c.control));
    EXPECT_EQ(falla->fila, c.fila);
    EXPECT_EQ(falla->campo, QLatin1String(c.campo));
    // The page follows the row: any failure with a row of 0 or more sits on tabNiveles, and every
    // other failure here sits on tabDatos.
    EXPECT_EQ(falla->pagina, QLatin1String(c.fila >= 0 ? "tabNiveles" : "tabDatos"));
  }
}

// Lists 42 and 43, with a row that has no list, pass together. A second row for list 42 at index 3
// fails at that row. The message names the list through nombreLista and points to the
// PrecioEmpresaID field on tabVentas.
TEST(ValidaArticulo, APriceListTwiceIsRefusedAtItsSecondRowByName) {
  ArticuloGuardado a = valido();
  a.precios = {{0, 42, {}, 1, 0, {}}, {0, 43, {}, 1, 0, {}}, {0, std::nullopt, {}, 1, 0, {}}};
  ContextoValidacion c = contexto();
  c.nombreLista = [](int lista) { return lista == 42 ? QStringLiteral("Precio de lista") : QStringLiteral("Mayoreo"); };
  EXPECT_FALSE(catalogo::ValidaArticulo(a, c));
  a.precios.push_back({0, 42, {}, 1, 0, {}});
  const auto falla = catalogo::ValidaArticulo(a, c);
  ASSERT_TRUE(falla);
  EXPECT_EQ(falla->texto, QStringLiteral("Solo se puede indicar la misma lista una vez por artículo: Precio de lista"));
  EXPECT_EQ(falla->pagina, QStringLiteral("tabVentas"));
  EXPECT_EQ(falla->control, QStringLiteral("gPrecios"));
  EXPECT_EQ(falla->fila, 3);
  EXPECT_EQ(falla->campo, QStringLiteral("PrecioEmpresaID"));
}

// With lines disabled, a missing line is no failure. The name and both units are trimmed in the
// article itself, which is passed by reference.
TEST(ValidaArticulo, WithoutLinesNoLineIsRequiredAndTheTextsComeBackTrimmed) {
  ArticuloGuardado a = valido();
  a.ficha.lineaId.reset();
  a.ficha.nombre = QStringLiteral("  MARTILLO  ");
  a.ficha.unidadVenta = QStringLiteral(" PZA ");
  a.ficha.unidadCompra = QStringLiteral(" CJA");
  QString nombreBuscado;
  ContextoValidacion c = contexto({}, false);
  // Records the name that the duplicate-name check looks up, to show it receives the trimmed name.
  c.otroConNombre = [&](int, const QString& nombre) {
    nombreBuscado = nombre;
    return std::optional<int>();
  };
  EXPECT_FALSE(catalogo::ValidaArticulo(a, c));
  EXPECT_EQ(a.ficha.nombre, QStringLiteral("MARTILLO"));
  EXPECT_EQ(nombreBuscado, QStringLiteral("MARTILLO"));
  EXPECT_EQ(a.ficha.unidadVenta, QStringLiteral("PZA"));
  EXPECT_EQ(a.ficha.unidadCompra, QStringLiteral("CJA"));
}

}  // namespace
