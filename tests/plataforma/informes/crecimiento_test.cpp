// Bands that grow with their wrapped texts, texts cut with an ellipsis,
// running totals over long groups, and what the user chose for one print
// (page, copies, range), read back from the laid-out document and the PDF.

#include "base_informes.h"
#include "pdf_texto.h"

#include "plataforma/informes/evaluador.h"
#include "plataforma/informes/impresoras_pdf.h"
#include "plataforma/informes/medida.h"
#include "plataforma/informes/reporte.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <map>

namespace {

using informes::Colocada;
using informes::TipoBanda;

// Puts a statement and band XML into a template with one pipe named R; the statement is
// HTML-escaped so its quotes, ampersands and angle brackets stay text, while the bands and the
// page element go in raw.
QByteArray plantilla(const QString& sql, const QString& bandas, const QString& pagina = {}) {
  return QStringLiteral("<plantilla>%1<datos><vista><tuberia nombre='R'><sql>%2</sql></tuberia></vista></datos>"
                        "<bandas>%3</bandas></plantilla>")
      .arg(pagina, sql.toHtmlEscaped(), bandas)
      .toUtf8();
}

// A name of exactly 100 characters whose words all carry the row's number.
QString nombreLargo(int fila) {
  QString r;
  // Adds words N<row>P<i> while the name stays within 90 characters, which leaves room for the
  // tail so leftJustified only pads. For row 1, ten 4-character words reach 49 characters, six of
  // 5 characters reach 85, and the next would make 91.
  for (int i = 0;; ++i) {
    const QString palabra = QStringLiteral("N%1P%2").arg(fila).arg(i);
    if (r.size() + 1 + palabra.size() > 90) break;
    r += (r.isEmpty() ? QString() : QStringLiteral(" ")) + palabra;
  }
  r += QStringLiteral(" N%1F").arg(fila);
  // Row 1 ends with ' N1F' at 89 characters, then eleven F of padding; the padded last word still
  // holds the row number, so no word repeats across rows.
  return r.leftJustified(100, u'F');
}

class CrecimientoTest : public prueba::BaseInformes {
 protected:
  CrecimientoTest() {
    enEmpresa(QStringLiteral("create table prueba_nombres (id integer not null primary key, nombre varchar(120), importe numeric(18,2));"));
    r_.setConexion(empresa_, trEmpresa_);
  }
  void nombres(const std::map<int, QString>& filas) {
    fb::Query q(empresa_, trEmpresa_);
    // :id appears twice, so each row's importe equals its id.
    q.setSql(QStringLiteral("insert into prueba_nombres values (:id, :nombre, :id)"));
    // std::map yields ascending ids; the one prepared query is rebound for each row, and a single
    // commit covers all the inserts.
    for (const auto& [id, nombre] : filas) {
      q.bind(QStringLiteral("id"), id);
      q.bind(QStringLiteral("nombre"), nombre);
      q.exec();
    }
    trEmpresa_.commit();
  }
  std::vector<const Colocada*> detalles(int pagina) const {
    std::vector<const Colocada*> r;
    // Returns pointers into the page's band vector, so they stay valid only while r_'s document is
    // not rebuilt; at() throws for a page that does not exist.
    for (const Colocada& c : r_.documento().paginas.at(static_cast<std::size_t>(pagina)).bandas)
      if (c.tipo == TipoBanda::Detalle) r.push_back(&c);
    return r;
  }
  informes::Reporte r_;
};

TEST_F(CrecimientoTest, UnNombreDeCienCaracteresSeImprimeEnteroSinEncimarseConLaFilaSiguiente) {
  std::map<int, QString> filas;
  // Every third row gets a two-word name, so row 3, the third detail of page 1, keeps the 5 mm
  // band height checked below.
  for (int i = 1; i <= 60; ++i) filas[i] = i % 3 ? nombreLargo(i) : QStringLiteral("N%1P0 N%1P1").arg(i);
  nombres(filas);
  // corto swaps N for C, so the CORTO column prints words that never add to the counts of NOMBRE's
  // words. NOMBRE has ajuste and wraps; CORTO does not, so it is cut.
  r_.cargaPlantilla(plantilla(QStringLiteral("select id, nombre, replace(nombre, 'N', 'C') as corto, importe from prueba_nombres order by id"),
                              "<detalle tuberia='R' alto='5'>"
                              "<campo x='0' y='0.5' ancho='12' alto='4' campo='ID'/>"
                              "<campo x='14' y='0.5' ancho='60' alto='4' campo='NOMBRE' ajuste='si'/>"
                              "<campo x='76' y='0.5' ancho='25' alto='4' campo='CORTO'/>"
                              "<campo x='104' y='0.5' ancho='25' alto='4' campo='IMPORTE' formato='#,0.00' alineacion='derecha'/>"
                              "<linea x1='0' y1='5' x2='130' y2='5' grosor='0.1'/>"
                              "</detalle>"));
  const QString pdf = archivo(QStringLiteral("largos.pdf"));
  r_.exportaPdf(pdf);

  // Layout: a long name takes several lines and the next row starts below them.
  for (int p = 0; p < r_.numPaginas(); ++p) {
    const auto d = detalles(p);
    // Each detail starts exactly where the previous one ends, so a grown band pushes the next row
    // down instead of being drawn under it.
    for (std::size_t i = 0; i + 1 < d.size(); ++i) EXPECT_NEAR(d[i + 1]->y, d[i]->y + d[i]->alto, 1e-9);
  }
  EXPECT_GT(detalles(0).front()->alto, 10);
  EXPECT_DOUBLE_EQ(detalles(0).at(2)->alto, 5);  // a short name keeps the band's height

  // Read back: every word of every name once in the wrapped column, nothing printed over anything.
  const auto palabras = prueba::palabrasPdf(pdf);
  ASSERT_FALSE(palabras.empty());
  std::map<QString, int> veces;
  // Counts run over the whole file: a word lost to clipping would count 0, and one repeated across
  // a page break would count 2. ID, IMPORTE and C-words never match an N-word.
  for (const auto& w : palabras) ++veces[w.texto];
  for (const auto& [id, nombre] : filas) {
    const QStringList suyas = nombre.split(u' ');
    for (const QString& palabra : suyas) EXPECT_EQ(veces[palabra], 1) << palabra.toStdString();
  }
  // encimadas pairs words on one page whose boxes overlap by over 0.5 pt both ways; an empty list
  // means no wrapped line covers another.
  EXPECT_EQ(prueba::encimadas(palabras), QStringList());
  // The column that does not grow ends its long names with an ellipsis.
  EXPECT_TRUE(prueba::textoPdf(pdf, 1).contains(QStringLiteral("…")));
}

TEST(Recorte, UnTextoQueNoCabeTerminaEnPuntosSuspensivosDespuesDeUnaPalabraEntera) {
  informes::Objeto o;
  o.caja = QRectF(0, 0, 30, 4);
  const QFontMetricsF m(informes::fuenteQt(o.fuente));
  struct Caso {
    const char* texto;
    bool enPalabra;  // cut after a whole word (else: one word too wide, cut inside it)
  };
  const Caso casos[] = {
      {"UNO DOS TRES CUATRO CINCO SEIS SIETE OCHO NUEVE DIEZ", true},
      {"PALABRAEXTRAORDINARIAMENTELARGAQUENOCABEENLACAJA Y MAS", false},
      {"CORTO", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const QString texto = QString::fromUtf8(c.texto);
    const QString r = informes::recortado(texto, o);
    EXPECT_LE(m.horizontalAdvance(r), o.caja.width() * informes::kUnidades);
    // A text that already fits must come back unchanged; the enPalabra flag is only checked for
    // texts that had to be cut.
    if (m.horizontalAdvance(texto) <= o.caja.width() * informes::kUnidades) {
      EXPECT_EQ(r, texto);
      continue;
    }
    ASSERT_TRUE(r.endsWith(QStringLiteral("…")));
    // Dropping the ellipsis must leave a prefix of the original. The character right after it is a
    // space when the cut fell after a whole word, and a letter when the first word alone was too
    // wide.
    const QString parte = r.chopped(1);
    EXPECT_TRUE(texto.startsWith(parte));
    EXPECT_EQ(texto.at(parte.size()) == u' ', c.enPalabra);
  }
}

TEST_F(CrecimientoTest, UnaBandaQueCreceMasQueElEspacioQueQuedaPasaEnteraALaPaginaSiguiente) {
  // 80 mm of room a page: seven rows of 10 mm leave 10 mm, which the grown eighth row does not fit in.
  std::map<int, QString> filas;
  for (int i = 1; i <= 9; ++i) filas[i] = i == 8 ? nombreLargo(i) : QStringLiteral("N%1").arg(i);
  nombres(filas);
  r_.cargaPlantilla(plantilla(QStringLiteral("select id, nombre from prueba_nombres order by id"),
                              "<detalle tuberia='R' alto='10'><campo x='0' y='0' ancho='40' alto='10' campo='NOMBRE' ajuste='si'/></detalle>",
                              "<pagina alto='100' superior='10' inferior='10'/>"));
  r_.genera();
  ASSERT_EQ(r_.numPaginas(), 2);
  EXPECT_EQ(detalles(0).size(), 7u);
  const auto segunda = detalles(1);
  ASSERT_EQ(segunda.size(), 2u);
  // The moved band is not split; it starts at the top margin, 10 mm, and row 9 follows it.
  EXPECT_DOUBLE_EQ(segunda[0]->y, 10);
  EXPECT_GT(segunda[0]->alto, 10);
  // The band's innermost context gives its row in pipe R; column 0 is id, which shows the moved
  // band is row 8.
  EXPECT_EQ(r_.datos().valor(QStringLiteral("R"), segunda[0]->contexto.back().filaActual(), 0).toInt(), 8);
  EXPECT_LE(segunda[0]->y + segunda[0]->alto, 90 + 1e-9);
}

TEST_F(CrecimientoTest, LaSumaCorridaDeCuarentaMilFilasEsLaDeSql) {
  // 200 × 200 rows (a recursive statement stops at 1024 levels) of amounts up to 9.99.
  const QString sql = QStringLiteral(
      "with recursive r(i) as (select 0 from rdb$database union all select i + 1 from r where i < 199) "
      "select a.i * 200 + b.i as n, cast(mod((a.i * 200 + b.i) * 37, 1000) / 100.00 as numeric(18,2)) as importe "
      "from r a cross join r b order by 1");
  // n runs from 0 to 39999, and importe is mod(n × 37, 1000) / 100; for n = 27, 999 gives 9.99.
  r_.cargaPlantilla(plantilla(sql, "<detalle tuberia='R' alto='4'>"
                                   "<calculo x='0' y='0' ancho='40' alto='4' funcion='suma' campo='IMPORTE'/></detalle>"));
  r_.genera();
  const informes::Objeto& corrida = r_.plantilla().regiones.at(0).banda.objetos.at(0);
  const informes::Evaluador ev(r_.plantilla(), r_.datos(), r_.documento(), {});
  informes::Numero esperada;
  int filas = 0;
  for (int p = 0; p < r_.numPaginas(); ++p) {
    for (const Colocada* c : detalles(p)) {
      // Column 1 is IMPORTE; adding exact Numero values keeps the expected sum free of double
      // rounding.
      esperada = esperada + *informes::Numero::de(r_.datos().valor(QStringLiteral("R"), c->contexto.back().filaActual(), 1));
      const auto suma = ev.calcula(corrida, *c, p);
      ASSERT_TRUE(suma);
      ASSERT_EQ(suma->texto(), esperada.texto()) << "fila " << filas;
      ++filas;
    }
  }
  EXPECT_EQ(filas, 40000);
  // The grand total is computed again in SQL from the same formula, so the last running sum is
  // checked against the database's own sum.
  const auto total = fb::valorUnico(empresa_, trEmpresa_,
                                    QStringLiteral("select cast(sum(mod(i * 37, 1000)) / 100.00 as numeric(18,2)) from "
                                                   "(select a.i * 200 + b.i as i from (%1) a cross join (%1) b)")
                                        .arg(QStringLiteral("with recursive r(i) as (select 0 from rdb$database union all "
                                                            "select i + 1 from r where i < 199) select i from r")));
  ASSERT_TRUE(total);
  EXPECT_EQ(esperada.texto(), informes::Numero::de(QVariant::fromValue(total->aNumerico()))->texto());
}

class ImpresionElegidaTest : public CrecimientoTest {
 protected:
  ImpresionElegidaTest() {
    std::map<int, QString> filas;
    for (int i = 1; i <= 120; ++i) filas[i] = QStringLiteral("FILA%1").arg(i);
    nombres(filas);
    r_.cargaPlantilla(plantilla(QStringLiteral("select id, nombre from prueba_nombres order by id"),
                                "<encabezadoPagina alto='8'><variable x='0' y='0' ancho='60' alto='6' tipo='paginaDe'/></encabezadoPagina>"
                                "<detalle tuberia='R' alto='10'><campo x='0' y='0' ancho='150' alto='8' campo='NOMBRE'/></detalle>"));
    impresoras_.agrega(QStringLiteral("Oficina"), archivo(QStringLiteral("oficina.pdf")));
    // The printers are installed globally by pointer, so the destructor uninstalls them before
    // impresoras_, a member, is destroyed.
    informes::Impresoras::instalar(&impresoras_);
    r_.setNombreImpresora(QStringLiteral("Oficina"));
  }
  ~ImpresionElegidaTest() override { informes::Impresoras::instalar(nullptr); }
  informes::ImpresorasPdf impresoras_;
};

TEST_F(ImpresionElegidaTest, DosCopiasDeUnRangoDanSusPaginasDosVecesEnOrden) {
  r_.genera();
  // Letter height 279.4 mm, less 2 × 6.35 of margins and the 8 mm header, leaves 258.7 mm, which
  // holds 25 rows of 10 mm a page, so 120 rows take 5 pages.
  ASSERT_EQ(r_.numPaginas(), 5);
  r_.setCopias(2);
  r_.setRango(2, 3);
  ASSERT_TRUE(r_.imprime());
  const QString pdf = archivo(QStringLiteral("oficina.pdf"));
  ASSERT_EQ(prueba::paginasPdf(pdf), 4);
  // Copies come collated: the range's pages in order, then again. Each page keeps its number out
  // of the whole document's 5.
  const int esperadas[] = {2, 3, 2, 3};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(prueba::textoPdf(pdf, i + 1).contains(QStringLiteral("Página %1 de 5").arg(esperadas[i])));
  // The whole document, twice.
  r_.setRango(1, 0);
  ASSERT_TRUE(r_.imprime());
  // Each print rewrites the file, so it holds 5 pages twice and none of the 4 printed before.
  EXPECT_EQ(prueba::paginasPdf(pdf), 10);
}

TEST_F(ImpresionElegidaTest, LaPaginaElegidaSeImprimeYLaDeLaPlantillaSigueSiendoLaDeOmision) {
  const QString pdf = archivo(QStringLiteral("oficina.pdf"));
  ASSERT_TRUE(r_.imprime());
  EXPECT_NEAR(prueba::tamanoPdf(pdf).width(), 612, 1);  // letter, upright
  EXPECT_NEAR(prueba::tamanoPdf(pdf).height(), 792, 1);
  const int vertical = r_.numPaginas();

  informes::Pagina a4{.ancho = 210, .alto = 297, .horizontal = true, .izquierdo = 15, .derecho = 15, .superior = 12, .inferior = 12};
  r_.setPaginaElegida(a4);
  ASSERT_TRUE(r_.imprime());
  // A4 landscape, 297 × 210 mm, comes to about 842 × 595 points at 72 points an inch.
  EXPECT_NEAR(prueba::tamanoPdf(pdf).width(), 842, 1);
  EXPECT_NEAR(prueba::tamanoPdf(pdf).height(), 595, 1);
  // With 12 mm margins the landscape page keeps 186 mm of height, against letter's 266.7 mm, so
  // the same rows need more pages.
  EXPECT_GT(r_.numPaginas(), vertical);  // fewer rows fit the lower page
  EXPECT_DOUBLE_EQ(r_.documento().paginas[0].bandas[0].y, 12);

  // Side margins that leave less than the template's 150 mm are not taken; top and bottom are.
  informes::Pagina estrecha{.izquierdo = 40, .derecho = 40, .superior = 30, .inferior = 30};
  r_.setPaginaElegida(estrecha);
  // On a letter-wide page, 215.9 − 80 leaves 135.9 mm, under 150, so the side margins fall back to
  // 6.35; 215.9 − 50 leaves 165.9 mm, so those margins are taken.
  EXPECT_DOUBLE_EQ(r_.paginaEnUso().izquierdo, 6.35);
  EXPECT_DOUBLE_EQ(r_.paginaEnUso().derecho, 6.35);
  EXPECT_DOUBLE_EQ(r_.paginaEnUso().superior, 30);
  informes::Pagina holgada{.izquierdo = 25, .derecho = 25};
  r_.setPaginaElegida(holgada);
  EXPECT_DOUBLE_EQ(r_.paginaEnUso().izquierdo, 25);

  r_.quitaPaginaElegida();
  ASSERT_TRUE(r_.imprime());
  EXPECT_NEAR(prueba::tamanoPdf(pdf).width(), 612, 1);
}

}  // namespace
