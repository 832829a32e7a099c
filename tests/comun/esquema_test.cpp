// The schema probes: how each treats the name it is given, and the
// procedure answers kept for the rest of the run.

#include "apoyo/erp_temporal.h"
#include "comun/esquema.h"
#include "comun/kvr_registro_apoyo.h"
#include "comun/sesion.h"

#include "apoyo/impresion_qt.h"

#include <gtest/gtest.h>

namespace {

using erp::Base;

class EsquemaTest : public ::testing::Test {
 protected:
  EsquemaTest() : erp_(apoyo::ErpTemporal::Opciones{.conDemo = false}) { erp_.conecta(sesion_); }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
};

TEST_F(EsquemaTest, TableNamesAreStrippedAndPutInCapitals) {
  const struct {
    const char* nombre;
    bool existe;
  } casos[] = {
      {"ARTICULOS", true},
      {" articulos\r\n", true},
      {"ar ticulos", true},  // every blank goes, also inside
      {"NO_EXISTE", false},
      {"", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(comun::ExisteTabla(QLatin1String(c.nombre)), c.existe);
  }
  EXPECT_FALSE(comun::ExisteTabla(QStringLiteral("kvr_registro")));
  apoyo::CreaKvrRegistro(erp_);
  EXPECT_TRUE(comun::ExisteTabla(QStringLiteral("kvr_registro")));  // tables are never cached
}

TEST_F(EsquemaTest, ColumnNamesArePassedAsGiven) {
  const struct {
    const char* tabla;
    const char* campo;
    bool existe;
  } casos[] = {
      {"ARTICULOS", "ARTICULO_ID", true},
      {"ARTICULOS", "NO_HAY", false},
      {"articulos", "articulo_id", false},
      {"DOCTOS_PV", "SUCURSAL_ID", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.tabla) + "." + c.campo);
    EXPECT_EQ(comun::ExisteCampo(QLatin1String(c.tabla), QLatin1String(c.campo)), c.existe);
  }
}

TEST_F(EsquemaTest, AProcedureAnswerIsKeptForTheRunUnderTheCleanName) {
  EXPECT_TRUE(comun::ExisteProcedimiento(QStringLiteral("  get_sigfol_ve\r\n")));
  EXPECT_FALSE(comun::ExisteProcedimiento(QStringLiteral("KVR_PRUEBA")));

  erp_.ejecuta(Base::Empresa, QStringLiteral("SET TERM ^;\n"
                                             "CREATE PROCEDURE KVR_PRUEBA AS BEGIN END^\n"
                                             "SET TERM ;^\n"));
  // Lower case with blanks around it is the same name: the cached answer stands.
  EXPECT_FALSE(comun::ExisteProcedimiento(QStringLiteral(" kvr_prueba \r\n")));
  EXPECT_EQ(sesion_.cacheProcedimientos.size(), 2);

  // A new run asks the database again.
  comun::Sesion otra;
  erp_.conecta(otra);
  EXPECT_TRUE(comun::ExisteProcedimiento(QStringLiteral(" kvr_prueba ")));
  comun::Sesion::instalar(&sesion_);
}

}  // namespace
