// The configuration window's catalogues, read on the demo company: the one
// read of every catalogue agrees with the single lists, and no catalogue read
// starts the update transaction (only the settings go through it).

#include "apoyo/erp_temporal.h"
#include "apoyo/lecturas_vista.h"
#include "comun/sesion.h"
#include "config/ajustes_config.h"

#include <gtest/gtest.h>

namespace {

// The elements as "id|name|mark", sorted: the lists may come in another order.
QStringList textos(const std::vector<config::Elemento>& v) {
  QStringList r;
  for (const config::Elemento& e : v) r << QStringLiteral("%1|%2|%3").arg(e.id).arg(e.nombre, e.marca);
  r.sort();
  return r;
}

class AjustesConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { erp_.conecta(sesion_); }
  void TearDown() override { comun::Sesion::instalar(nullptr); }

  apoyo::ErpTemporal erp_{{.conDemo = true, .instalada = true}};
  comun::Sesion sesion_;
  config::AjustesConfig ajustes_{sesion_};
};

TEST_F(AjustesConfigTest, LosCatalogosSeLeenEnLaTransaccionDeVistaYCoincidenConSusListas) {
  config::CatalogosConfig catalogos;
  apoyo::ExigeLecturasEnVista(sesion_, {
      {"todos los catálogos",
       [&] {
         catalogos = ajustes_.LeeCatalogos();
         return !catalogos.fuentes.precios.empty() && !catalogos.fuentes.monedas.empty() && !catalogos.almacenes.empty();
       }},
      {"almacenes",
       [&] { return textos(ajustes_.Almacenes(false, 0, true)) == textos(catalogos.Almacenes(false, 0, true)); }},
      {"sucursales", [&] { return textos(ajustes_.Sucursales()) == textos(catalogos.sucursales); }},
      {"series",
       [&] {
         const config::SeriesCompras leidas = ajustes_.Series();
         const config::SeriesCompras deTodos = catalogos.Series();
         return !leidas.compras.isEmpty() && leidas.compras == deTodos.compras && leidas.ordenes == deTodos.ordenes &&
                leidas.recepciones == deTodos.recepciones;
       }},
  });
}

}  // namespace
