// The capture of one typed or scanned key: every check of the lookup and of
// AgregaArt as one table, against a company as installed.

#include "conteo_fixture.h"
#include "inventario/captura_clave.h"

#include <functional>

namespace conteo_test {
namespace {

using inventario::CapturaClave;
using inventario::ContextoCaptura;
using inventario::ResultadoCaptura;

class CapturaClaveTest : public ConteoFixture {
 public:
  // The table's set-up steps reach these through the fixture.
  using ConteoFixture::ejecuta;
  using ConteoFixture::movimiento;

  // An article "A<n>" with 5 units in stock and a bar code "B<n>" of a secondary role.
  int conExistencia(const QString& clave, double unidades = 5) {
    const int id = articulo(clave);
    ejecuta(QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'B%1', %2, 18)").arg(clave).arg(id));
    if (unidades != 0) movimiento(id, QStringLiteral("E"), unidades, kCaptura.addDays(-1));
    return id;
  }
};

struct Caso {
  const char* nombre;
  QString tecleado;              // the key typed; "#" means "the id below" through AgregaArt
  std::function<void(CapturaClaveTest&)> prepara;
  ContextoCaptura ctx;
  ResultadoCaptura esperado;
  QString texto;                 // the refusal text; empty when silent or added
};

TEST_F(CapturaClaveTest, CadaRevisionEnSuOrden) {
  const ContextoCaptura editando{.almacen = kAlmacen, .editando = true};
  const ContextoCaptura pregunta{.almacen = kAlmacen, .editando = true, .preguntaSinExistencia = true};
  const auto nada = [](CapturaClaveTest&) {};
  const std::vector<Caso> casos = {
      {"principal", QStringLiteral("A1"), [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A1")); }, editando,
       ResultadoCaptura::Agregado, {}},
      {"secundaria", QStringLiteral("BA2"), [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A2")); }, editando,
       ResultadoCaptura::Agregado, {}},
      {"con blancos", QStringLiteral("  A3 "), [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A3")); }, editando,
       ResultadoCaptura::Agregado, {}},
      {"sin almacen", QStringLiteral("A4"), [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A4")); },
       {.almacen = 0, .editando = true}, ResultadoCaptura::SinAlmacen,
       QStringLiteral("Debe seleccionar un almacén")},
      {"vacia", QString(), nada, editando, ResultadoCaptura::ClaveVacia, {}},
      {"no existe", QStringLiteral("ZZ9"), nada, editando, ResultadoCaptura::ClaveNoExiste,
       QStringLiteral("El artículo con clave: 'ZZ9' no existe, favor de verificar")},
      {"no editando", QStringLiteral("A5"), [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A5")); },
       {.almacen = kAlmacen, .editando = false}, ResultadoCaptura::NoEditando,
       QStringLiteral("No se está modificando el documento, no se permite agregar artículos")},
      {"no almacenable", QStringLiteral("A6"),
       [](CapturaClaveTest& t) {
         const int id = t.conExistencia(QStringLiteral("A6"));
         t.ejecuta(QStringLiteral("UPDATE ARTICULOS SET ES_ALMACENABLE = 'N' WHERE ARTICULO_ID = %1").arg(id));
       },
       editando, ResultadoCaptura::NoAlmacenable, QStringLiteral("El artículo no es almacenable.")},
      {"dado de baja", QStringLiteral("A7"),
       [](CapturaClaveTest& t) {
         const int id = t.conExistencia(QStringLiteral("A7"));
         t.ejecuta(QStringLiteral("UPDATE ARTICULOS SET ESTATUS = 'B' WHERE ARTICULO_ID = %1").arg(id));
       },
       editando, ResultadoCaptura::DadoDeBaja, QStringLiteral("El artículo está dado de baja")},
      {"sin existencia, no pregunta", QStringLiteral("A8"), [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A8"), 0); },
       editando, ResultadoCaptura::Agregado, {}},
      // The capture asks nothing: the article comes back to be confirmed by the window.
      {"sin existencia, pregunta", QStringLiteral("A9"), [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A9"), 0); },
       pregunta, ResultadoCaptura::ConfirmarSinExistencia, {}},
      {"fraccion cuenta como cero", QStringLiteral("A11"),
       [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A11"), 0.5); }, pregunta,
       ResultadoCaptura::ConfirmarSinExistencia, {}},
      {"con existencia no pregunta", QStringLiteral("A12"), [](CapturaClaveTest& t) { t.conExistencia(QStringLiteral("A12")); },
       pregunta, ResultadoCaptura::Agregado, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    guion_.limpia();
    c.prepara(*this);
    CapturaClave captura(sesion_);
    const auto r = captura.captureKey(c.tecleado, c.ctx);
    EXPECT_EQ(r.resultado, c.esperado);
    EXPECT_EQ(r.texto, c.texto);
    EXPECT_TRUE(guion_.textos().isEmpty());  // the capture never shows or asks
    EXPECT_EQ(guion_.pendientes(), 0u);
  }
}

TEST_F(CapturaClaveTest, ClaveSecundariaDaLaPrincipalYLaExistencia) {
  const int id = conExistencia(QStringLiteral("P1"), 7);
  CapturaClave captura(sesion_);
  const auto r = captura.captureKey(QStringLiteral("BP1"), {.almacen = kAlmacen, .editando = true});
  ASSERT_TRUE(r.agregado());
  EXPECT_EQ(r.articulo.id, id);
  EXPECT_EQ(r.articulo.clave, QStringLiteral("P1"));
  EXPECT_EQ(r.articulo.nombre, QStringLiteral("ART P1"));
  EXPECT_EQ(r.articulo.unidad, QStringLiteral("PZA"));
  EXPECT_DOUBLE_EQ(r.articulo.existencia, 7);
  // The stock of another warehouse is its own.
  EXPECT_DOUBLE_EQ(captura.Existencia(id, kOtroAlmacen), 0);
}

TEST_F(CapturaClaveTest, AgregaArtRechazaIdsNoPositivosEnSilencio) {
  CapturaClave captura(sesion_);
  for (int id : {0, -3}) {
    const auto r = captura.AgregaArt(id, {.almacen = kAlmacen, .editando = true});
    EXPECT_EQ(r.resultado, ResultadoCaptura::IdInvalido);
    EXPECT_TRUE(r.texto.isEmpty());
  }
  EXPECT_EQ(captura.AgregaArt(999999, {.almacen = kAlmacen, .editando = true}).resultado,
            ResultadoCaptura::NoExiste);
}

TEST_F(CapturaClaveTest, LaExistenciaSeLeeUnaVezPorArticuloEnCadaCarga) {
  const int a = conExistencia(QStringLiteral("C1"), 2);
  const int b = conExistencia(QStringLiteral("C2"), 3);
  CapturaClave captura(sesion_);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(captura.Existencia(a, kAlmacen), 2);
    EXPECT_DOUBLE_EQ(captura.Existencia(b, kAlmacen), 3);
  }
  EXPECT_EQ(captura.llamadasExistencia(), 2u);
  // A new load reads the stock as it is now.
  movimiento(a, QStringLiteral("E"), 4, kCaptura);
  captura.olvidaExistencias();
  EXPECT_DOUBLE_EQ(captura.Existencia(a, kAlmacen), 6);
  EXPECT_EQ(captura.llamadasExistencia(), 3u);
}

// A later line of an article already counted shows the exit posted since its first line.
TEST_F(CapturaClaveTest, CadaLineaAgregadaLeeLaExistenciaDeEseMomento) {
  const int a = conExistencia(QStringLiteral("D1"), 5);
  CapturaClave captura(sesion_);
  const ContextoCaptura ctx{.almacen = kAlmacen, .editando = true};
  captura.Existencia(a, kAlmacen);  // the window loaded the count: its stock is known
  EXPECT_DOUBLE_EQ(captura.captureKey(QStringLiteral("D1"), ctx).articulo.existencia, 5);
  movimiento(a, QStringLiteral("S"), 2, kCaptura);
  EXPECT_DOUBLE_EQ(captura.captureKey(QStringLiteral("BD1"), ctx).articulo.existencia, 3);
  movimiento(a, QStringLiteral("S"), 1, kCaptura);
  EXPECT_DOUBLE_EQ(captura.AgregaArt(a, ctx).articulo.existencia, 2);
}

TEST_F(CapturaClaveTest, LasExistenciasDeUnaCargaSeLeenJuntasYDanLoMismoQueUnaPorUna) {
  std::vector<std::pair<int, int>> pedidos;
  std::vector<int> ids;
  for (int i = 0; i < 30; ++i) {
    // Some articles without a movement (no stock), some in the other warehouse too.
    const int id = conExistencia(QStringLiteral("E%1").arg(i), i % 3 == 0 ? 0 : 0.5 * i);
    if (i % 4 == 0) movimiento(id, QStringLiteral("E"), 7, kCaptura.addDays(-1), kOtroAlmacen);
    ids.push_back(id);
    pedidos.emplace_back(id, kAlmacen);
    pedidos.emplace_back(id, kOtroAlmacen);
    pedidos.emplace_back(id, kAlmacen);  // asked twice
  }
  CapturaClave juntas(sesion_);
  juntas.LeeExistencias(pedidos);
  EXPECT_EQ(juntas.llamadasExistencia(), 2u);  // one statement per warehouse
  CapturaClave unaPorUna(sesion_);
  for (int id : ids)
    for (int almacen : {kAlmacen, kOtroAlmacen})
      EXPECT_DOUBLE_EQ(juntas.Existencia(id, almacen), unaPorUna.Existencia(id, almacen)) << id << " en " << almacen;
  EXPECT_EQ(juntas.llamadasExistencia(), 2u);  // every one answered from what was read
  juntas.LeeExistencias(pedidos);
  EXPECT_EQ(juntas.llamadasExistencia(), 2u);  // nothing left to read in this load
}

}  // namespace
}  // namespace conteo_test
