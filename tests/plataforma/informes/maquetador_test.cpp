// The first pass: bands laid out on pages over rows that a recursive
// statement makes up, checked on the laid-out document.

#include "base_informes.h"

#include "plataforma/informes/reporte.h"

#include <gtest/gtest.h>

namespace {

using informes::Colocada;
using informes::TipoBanda;

// Rows 1..n with I and a group letter G (A up to `corte`, B after it).
QString filas(int n, int corte) {
  return QStringLiteral(
             "with recursive r(i) as (select 1 from rdb$database union all select i + 1 from r where i < %1) "
             "select i, case when i <= %2 then 'A' else 'B' end as g from r order by i")
      .arg(n)
      .arg(corte);
}

QByteArray plantilla(const QString& sql, const QString& bandas, const QString& pagina = {}) {
  return QStringLiteral("<plantilla>%1<datos><vista><tuberia nombre='R'><sql>%2</sql></tuberia></vista></datos>"
                        "<bandas>%3</bandas></plantilla>")
      .arg(pagina, sql.toHtmlEscaped(), bandas)
      .toUtf8();
}

class MaquetadorTest : public prueba::BaseInformes {
 protected:
  const informes::Documento& maqueta(const QByteArray& xml) {
    r_.setConexion(empresa_, trEmpresa_);
    r_.cargaPlantilla(xml);
    r_.genera();
    return r_.documento();
  }
  // The I of the row each band of `tipo` on page `p` stands for.
  std::vector<int> valores(int p, TipoBanda tipo) {
    std::vector<int> r;
    for (const Colocada& c : r_.documento().paginas.at(static_cast<std::size_t>(p)).bandas)
      if (c.tipo == tipo) r.push_back(r_.datos().valor(QStringLiteral("R"), c.contexto.back().filaActual(), 0).toInt());
    return r;
  }
  informes::Reporte r_;
};

TEST_F(MaquetadorTest, LasFilasSiguenEnLaPaginaSiguienteEntreEncabezadoYPie) {
  const auto& doc = maqueta(plantilla(filas(100, 100),
                                      "<encabezadoPagina alto='10'/><detalle tuberia='R' alto='10'/><piePagina alto='10'/>"));
  // 279.4 - 2 × 6.35 of margins, less header and footer: 24 rows of 10 mm a page.
  ASSERT_EQ(doc.paginas.size(), 5u);
  std::vector<int> todas;
  for (int p = 0; p < 5; ++p) {
    const auto& bandas = doc.paginas[static_cast<std::size_t>(p)].bandas;
    EXPECT_EQ(bandas.front().tipo, TipoBanda::EncabezadoPagina);
    EXPECT_DOUBLE_EQ(bandas.front().y, 6.35);
    EXPECT_EQ(bandas.back().tipo, TipoBanda::PiePagina);
    EXPECT_DOUBLE_EQ(bandas.back().y, 279.4 - 6.35 - 10);
    for (const Colocada& c : bandas) {
      if (c.tipo == TipoBanda::Detalle) {
        EXPECT_LE(c.y + 10, bandas.back().y + 1e-9);
      }
    }
    const auto v = valores(p, TipoBanda::Detalle);
    EXPECT_EQ(v.size(), p < 4 ? 24u : 4u);
    todas.insert(todas.end(), v.begin(), v.end());
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(todas[static_cast<std::size_t>(i)], i + 1);
}

TEST_F(MaquetadorTest, UnaBandaMasAltaQueLaPaginaNoSeQuedaEnUnCiclo) {
  const auto& doc = maqueta(plantilla(filas(3, 3), "<detalle tuberia='R' alto='300'/>"));
  ASSERT_EQ(doc.paginas.size(), 3u);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(valores(p, TipoBanda::Detalle), std::vector<int>{p + 1});
}

TEST_F(MaquetadorTest, GruposEnPaginaNuevaYEncabezadoQueNoSeQuedaSolo) {
  const QString pagina = QStringLiteral("<pagina superior='10' inferior='10'/>");
  // Each group on its own page.
  const auto& nueva = maqueta(plantilla(filas(6, 3),
                                        "<detalle tuberia='R' alto='10'><grupo campo='G' nuevaPagina='si'>"
                                        "<encabezado alto='10'/></grupo></detalle>",
                                        pagina));
  ASSERT_EQ(nueva.paginas.size(), 2u);
  EXPECT_EQ(valores(0, TipoBanda::EncabezadoGrupo), std::vector<int>{1});
  EXPECT_EQ(valores(1, TipoBanda::EncabezadoGrupo), std::vector<int>{4});

  // 259.4 mm a page: group A (header and 23 rows) ends at 250 mm; B's header
  // would fit below it but its first row would not, so both go to page 2.
  const auto& doc = maqueta(plantilla(filas(30, 23),
                                      "<detalle tuberia='R' alto='10'><grupo campo='G'><encabezado alto='10'/></grupo></detalle>",
                                      pagina));
  ASSERT_EQ(doc.paginas.size(), 2u);
  EXPECT_EQ(valores(0, TipoBanda::EncabezadoGrupo), std::vector<int>{1});
  EXPECT_EQ(doc.paginas[1].bandas.front().tipo, TipoBanda::EncabezadoGrupo);
  EXPECT_EQ(valores(1, TipoBanda::EncabezadoGrupo), std::vector<int>{24});
  EXPECT_EQ(valores(1, TipoBanda::Detalle).front(), 24);
}

TEST_F(MaquetadorTest, LosEncabezadosQueSeRepitenAbrenCadaPaginaNueva) {
  const auto& doc = maqueta(plantilla(filas(60, 60),
                                      "<encabezadoPagina alto='10'/><detalle tuberia='R' alto='10'>"
                                      "<encabezado alto='6' repetir='si'/>"
                                      "<grupo campo='G' repetir='si'><encabezado alto='6'/><pie alto='6'/></grupo>"
                                      "</detalle>"));
  ASSERT_GE(doc.paginas.size(), 2u);
  for (std::size_t p = 0; p < doc.paginas.size(); ++p) {
    const auto& b = doc.paginas[p].bandas;
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ(b[0].tipo, TipoBanda::EncabezadoPagina);
    EXPECT_EQ(b[1].tipo, TipoBanda::EncabezadoRegion);
    EXPECT_EQ(b[2].tipo, TipoBanda::EncabezadoGrupo);
    EXPECT_EQ(b[3].tipo, TipoBanda::Detalle);
  }
  // The group's footer only once, at its end.
  int pies = 0;
  for (const auto& p : doc.paginas)
    for (const Colocada& c : p.bandas) pies += c.tipo == TipoBanda::PieGrupo;
  EXPECT_EQ(pies, 1);
}

}  // namespace
