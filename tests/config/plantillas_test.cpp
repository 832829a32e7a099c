// The report templates the program ships: the installer writes each into its
// folder once and leaves an edited one alone; a template goes out to a file
// and comes back the same; another engine's template is refused as such.

#include "apoyo/erp_temporal.h"
#include "config/instalador.h"
#include "config/plantillas_admin.h"
#include "plataforma/informes/almacen_plantillas.h"
#include "plataforma/informes/errores.h"
#include "plataforma/informes/plantilla.h"

#include <gtest/gtest.h>

namespace {

using config::Instalador;

class PlantillasTest : public ::testing::Test {
 protected:
  PlantillasTest() { db_.conectar(erp_.parametros(erp::Base::Config)); }

  // The names of the templates in the folder chain, with how many of each.
  std::map<QString, int> enCarpeta(const QStringList& carpetas) {
    informes::AlmacenPlantillas a(db_, tr_);
    std::map<QString, int> r;
    if (const auto id = a.carpeta(carpetas))
      for (const auto& e : a.lista(*id)) ++r[e.nombre];
    a.cierra();
    return r;
  }

  apoyo::ErpTemporal erp_{{.conDemo = false}};
  fb::Database db_;
  fb::Transaction tr_{db_};
};

TEST_F(PlantillasTest, ElInstaladorPoneCadaPlantillaUnaVezYRespetaLaEditada) {
  const auto incluidas = Instalador::plantillasIncluidas();
  ASSERT_FALSE(incluidas.empty());
  const auto conteo = std::find_if(incluidas.begin(), incluidas.end(), [](const auto& p) {
    return p.carpetas == QStringList{"Dornalux", "Inventarios", "Formas"} && p.nombre == u"Inventario";
  });
  ASSERT_NE(conteo, incluidas.end());  // the count window's folder has its template
  for (const auto& p : incluidas) EXPECT_NO_THROW(informes::Plantilla::deXml(p.xml)) << p.nombre.toStdString();

  EXPECT_EQ(Instalador::instalaPlantillas(db_, tr_).size(), incluidas.size());
  // An administrator edits one; the next run writes nothing.
  const QByteArray editada = conteo->xml + "<!-- editada -->";
  config::ImportaPlantilla(db_, tr_, conteo->carpetas, conteo->nombre, editada);
  EXPECT_EQ(Instalador::instalaPlantillas(db_, tr_), QStringList());
  for (const auto& p : incluidas) EXPECT_EQ(enCarpeta(p.carpetas)[p.nombre], 1) << p.nombre.toStdString();
  EXPECT_EQ(config::ExportaPlantilla(db_, tr_, conteo->carpetas, conteo->nombre), editada);
}

TEST_F(PlantillasTest, ExportarEImportarDanLaMismaPlantillaYUnaAjenaSeRechaza) {
  const QStringList carpetas{QStringLiteral("Dornalux"), QStringLiteral("Compras"), QStringLiteral("Formas")};
  const QByteArray xml = Instalador::plantillasIncluidas().front().xml;
  config::ImportaPlantilla(db_, tr_, carpetas, QStringLiteral("Compra"), xml);  // the folders are made
  const QByteArray fuera = config::ExportaPlantilla(db_, tr_, carpetas, QStringLiteral("Compra"));
  EXPECT_EQ(fuera, xml);
  config::ImportaPlantilla(db_, tr_, carpetas, QStringLiteral("Copia"), fuera);
  EXPECT_EQ(informes::Plantilla::deXml(config::ExportaPlantilla(db_, tr_, carpetas, QStringLiteral("Copia"))),
            informes::Plantilla::deXml(xml));

  try {
    config::ImportaPlantilla(db_, tr_, carpetas, QStringLiteral("Ajena"), "TPF0\x0bTppReport\x08ppReport1");
    ADD_FAILURE() << "se aceptó";
  } catch (const informes::ErrorReporte& e) {
    EXPECT_TRUE(e.texto().contains(QStringLiteral("no es una plantilla de este programa"))) << e.texto().toStdString();
  }
  EXPECT_EQ(enCarpeta(carpetas).count(QStringLiteral("Ajena")), 0u);
  EXPECT_THROW(config::ExportaPlantilla(db_, tr_, carpetas, QStringLiteral("No existe")), std::runtime_error);
  EXPECT_THROW(config::ExportaPlantilla(db_, tr_, {QStringLiteral("Nada")}, QStringLiteral("Compra")), std::runtime_error);
}

TEST_F(PlantillasTest, UnaPlantillaAnidadaSinFinSeRechazaSinEscribirNada) {
  const QStringList carpetas{QStringLiteral("Honda")};
  const QByteArray xml =
      "<plantilla>" + QByteArray("<bandas>").repeated(100000) + QByteArray("</bandas>").repeated(100000) + "</plantilla>";
  EXPECT_THROW(config::ImportaPlantilla(db_, tr_, carpetas, QStringLiteral("Honda"), xml), informes::ErrorReporte);
  EXPECT_FALSE(informes::AlmacenPlantillas(db_, tr_).carpeta(carpetas));
}

}  // namespace
