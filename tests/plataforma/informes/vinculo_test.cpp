// Binding a template to a document: every parameter of every statement
// stands for the document's id, found as whole names outside literals and
// comments and replaced by the id's digits in the statement that runs,
// without touching the template's own text.

#include "base_informes.h"

#include "plataforma/informes/reporte.h"
#include "plataforma/informes/vinculo.h"

#include <gtest/gtest.h>

namespace {

using informes::Plantilla;

Plantilla conSentencia(const QString& sql) {
  Plantilla p;
  p.vistas.push_back({QStringLiteral("V"), {informes::Tuberia{QStringLiteral("T"), sql, {}, {}, {}, {}}}});
  return p;
}

class VinculoTest : public prueba::BaseInformes {
 protected:
  // The first row of the statement once bound to `id`, each field as text.
  QStringList primeraFila(const QString& sql, std::int32_t id, QStringList* parametros = nullptr) {
    informes::Reporte r;
    r.setConexion(empresa_, trEmpresa_);
    r.setPlantilla(conSentencia(sql));
    const QStringList p = r.vinculaDocumento(id);
    if (parametros) *parametros = p;
    EXPECT_EQ(r.plantilla().vistas[0].tuberias[0].sql, sql);  // the text is never rewritten
    r.genera();
    QStringList fila;
    const informes::Tabla& t = r.datos().tabla(QStringLiteral("T"));
    if (t.filas.empty()) return fila;
    for (const QVariant& v : t.filas[0]) fila.append(v.metaType() == QMetaType::fromType<fb::Numerico>()
                                                         ? QString::number(v.value<fb::Numerico>().aDouble())
                                                         : v.toString());
    return fila;
  }
};

TEST_F(VinculoTest, CadaParametroRecibeElIdDelDocumento) {
  struct Caso {
    const char* sql;
    QStringList parametros;
    QStringList fila;
  };
  const Caso casos[] = {
      // The example of the print dialog: docto_id = :docto_id becomes docto_id = 1234.
      {"select count(*) from rdb$database where 1234 = :docto_id", {"DOCTO_ID"}, {"1"}},
      // ":ID" is not a prefix of ":ID_ALM": two parameters, both the id.
      {"select cast(:ID as integer) as a, cast(:ID_ALM as integer) as b from rdb$database", {"ID", "ID_ALM"}, {"1234", "1234"}},
      {"select cast(:ID_ALM as integer) as b, cast(:ID as integer) as a from rdb$database", {"ID_ALM", "ID"}, {"1234", "1234"}},
      // Inside a literal or a comment a colon is text.
      {"select ':ID' as a, cast(:id as integer) as b from rdb$database", {"ID"}, {":ID", "1234"}},
      {"select q'{x :ID y}' as a from rdb$database where :ID = 1234", {"ID"}, {"x :ID y"}},
      {"select 5 as a from rdb$database /* :ID */ where 1 = 1 -- :OTRO\n", {}, {"5"}},
      // The same parameter twice gets the id in both places.
      {"select cast(:x as integer) as a, cast(:X as integer) as b from rdb$database", {"X"}, {"1234", "1234"}},
      // Without parameters the statement runs as it is.
      {"select 7 as a from rdb$database", {}, {"7"}},
      // An integer: it compares with an integer column and with text alike.
      {"select count(*) from rdb$database where '1234' = :id", {"ID"}, {"1"}},
      // Where Firebird could not type a parameter, the integer's digits run.
      {"select :docto_id as folio from rdb$database", {"DOCTO_ID"}, {"1234"}},
      {"select 'F' || :docto_id as folio from rdb$database", {"DOCTO_ID"}, {"F1234"}},
      {"select 10-:id as d from rdb$database", {"ID"}, {"-1224"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    QStringList parametros;
    EXPECT_EQ(primeraFila(QString::fromUtf8(c.sql), 1234, &parametros), c.fila);
    EXPECT_EQ(parametros, c.parametros);
  }
}

TEST(Vinculo, TodasLasTuberiasDeTodasLasVistas) {
  Plantilla p;
  p.vistas.push_back({QStringLiteral("V1"), {informes::Tuberia{QStringLiteral("A"), QStringLiteral("select :docto_id from t"), {}, {}, {}, {}},
                                             informes::Tuberia{QStringLiteral("B"), QStringLiteral("select 1 from t"), {}, {}, {}, {}}}});
  p.vistas.push_back({QStringLiteral("V2"), {informes::Tuberia{QStringLiteral("C"),
                                                               QStringLiteral("select :folio, :docto_id from t where x = :folio"), {}, {}, {}, {}}}});
  EXPECT_EQ(informes::vinculaDocumento(p, 77), (QStringList{QStringLiteral("DOCTO_ID"), QStringLiteral("FOLIO")}));
  const auto sql = [&](const char* t) { return p.tuberia(QString::fromUtf8(t))->sentencia(); };
  EXPECT_EQ(sql("A"), QStringLiteral("select 77 from t"));
  EXPECT_EQ(sql("B"), QStringLiteral("select 1 from t"));
  EXPECT_EQ(sql("C"), QStringLiteral("select 77, 77 from t where x = 77"));
  // Binding again to another document starts from the template's own text.
  informes::vinculaDocumento(p, 78);
  EXPECT_EQ(sql("A"), QStringLiteral("select 78 from t"));
  EXPECT_EQ(p.tuberia(QStringLiteral("A"))->sql, QStringLiteral("select :docto_id from t"));
  // A negative id cannot turn the statement's minus sign into a comment.
  EXPECT_EQ(informes::sustituyeId(QStringLiteral("select 1-:id from t"), -5), QStringLiteral("select 1-(-5) from t"));
}

}  // namespace
