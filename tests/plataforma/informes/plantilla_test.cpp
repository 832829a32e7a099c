// The template format: what a document holds survives writing and reading
// back, a document that is not a template is refused with a useful text, and
// templates are kept in rb_item under their folder.

#include "base_informes.h"
#include "plantillas_prueba.h"

#include "plataforma/informes/almacen_plantillas.h"
#include "plataforma/informes/errores.h"
#include "plataforma/informes/plantilla.h"

#include <gtest/gtest.h>

namespace {

using informes::Plantilla;

// Round trip for both shared templates. Parsing, writing and parsing again must give an equal
// Plantilla, and writing that copy must give the same bytes, so the writer's output is already
// stable after one pass.
TEST(PlantillaXml, LoQueSeEscribeSeLeeIgual) {
  for (const char* xml : {prueba::kPlantillaInventario, prueba::kPlantillaCompleta}) {
    const Plantilla p = Plantilla::deXml(QByteArray(xml));
    const QByteArray escrita = p.aXml();
    const Plantilla leida = Plantilla::deXml(escrita);
    EXPECT_EQ(leida, p) << escrita.toStdString();
    // Comparing bytes catches any change in attribute order, quoting or spacing that the equality
    // of the two structures would not show.
    EXPECT_EQ(leida.aXml(), escrita);
  }
}

TEST(PlantillaXml, LeeLaPaginaLosDatosYLasBandas) {
  const Plantilla p = Plantilla::deXml(QByteArray(prueba::kPlantillaCompleta));
  EXPECT_TRUE(p.pagina.horizontal);
  // The page is 215.9 by 279.4 with orientacion horizontal, so the printed width is the 279.4
  // height.
  EXPECT_DOUBLE_EQ(p.pagina.anchoImpreso(), 279.4);
  EXPECT_DOUBLE_EQ(p.pagina.inferior, 8.25);
  ASSERT_EQ(p.vistas.size(), 2u);
  const informes::Tuberia* b = p.tuberia(QStringLiteral("b"));  // names are case-insensitive
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->maestro, QStringLiteral("A"));
  // Both enlace elements are identical and both are kept, so duplicate links are not merged.
  EXPECT_EQ(b->enlaces.size(), 2u);
  // A is the principal pipeline: it has no maestro, while B names A as its master.
  EXPECT_EQ(p.tuberiaPrincipal(), QStringLiteral("A"));
  const informes::Objeto& t = p.titulo.objetos.at(0);
  // The entities &amp;, &lt; and &gt; in the element text come back decoded as plain characters.
  EXPECT_EQ(t.texto, QStringLiteral("Título & \"comillas\" <ñ>"));
  EXPECT_TRUE(t.fuente.negrita && t.fuente.cursiva && t.ajuste && t.borde);
  EXPECT_EQ(t.alineacion, informes::Alineacion::Centro);
  // The color attribute "#112233" is read as red 0x11, green 0x22, blue 0x33.
  EXPECT_EQ(t.color, QColor(0x11, 0x22, 0x33));
  ASSERT_EQ(p.regiones.size(), 1u);
  // regiones[0] is the detalle on A. The repetir flag written on its grupo element is read into
  // the group's encabezado.repetir.
  EXPECT_TRUE(p.regiones[0].grupos.at(0).nuevaPagina);
  EXPECT_TRUE(p.regiones[0].grupos.at(0).encabezado.repetir);
  // regiones[0].regiones[0] is the nested detalle on B, whose first object is the calculo with
  // funcion promedio.
  EXPECT_EQ(p.regiones[0].regiones.at(0).banda.objetos.at(0).funcion, informes::Funcion::Promedio);
  // Without a page element: letter paper with 6.35 mm margins.
  const Plantilla vacia = Plantilla::deXml("<plantilla/>");
  EXPECT_DOUBLE_EQ(vacia.pagina.ancho, 215.9);
  EXPECT_DOUBLE_EQ(vacia.pagina.alto, 279.4);
  EXPECT_DOUBLE_EQ(vacia.pagina.izquierdo, 6.35);
  // There is no datos element, so the template has no pipelines.
  EXPECT_FALSE(vacia.tieneDatos());
}

// Each input must make deXml throw ErrorReporte, and the case only checks that the message
// contains the given fragment.
TEST(PlantillaXml, RechazaLoQueNoEsUnaPlantilla) {
  struct Caso {
    const char* xml;
    const char* texto;
  };
  const Caso casos[] = {
      {"", "el documento está vacío"},
      // Another engine's templates, binary or text, and XML of another shape.
      {"TPF0\x0bTppReport\x08ppReport1", "Plantilla no válida: no es una plantilla de este programa"},
      {"object ppReport1: TppReport\n  AutoStop = False\nend\n", "no es una plantilla de este programa"},
      {"<?xml version='1.0'?><TfrxReport Version='6.0'/>", "no es una plantilla de este programa"},
      {"<plantilla><bandas>", "Plantilla no válida"},
      {"<plantilla><bandas><detalle tuberia='X' alto='5'/></bandas></plantilla>", "no tiene la tubería X"},
      {"<plantilla><bandas><titulo alto='5'><circulo/></titulo></bandas></plantilla>", "<circulo> no puede ir dentro de <titulo>"},
      {"<plantilla><pagina ancho='ancho'/></plantilla>", "no es un número"},
      {"<plantilla><bandas><titulo><texto negrita='quizá'/></titulo></bandas></plantilla>", "debe ser \"si\" o \"no\""},
      {"<plantilla><bandas><titulo><campo x='1'/></titulo></bandas></plantilla>", "<campo> sin campo"},
      {"<plantilla><datos><vista><tuberia nombre='L' maestro='M'><sql>select 1 from rdb$database</sql></tuberia>"
       "</vista></datos></plantilla>",
       "que no existe"},
      {"<plantilla><datos><vista><tuberia nombre='L'/></vista></datos></plantilla>", "no tiene sentencia"},
      // A statement that is not a select, behind comments and parentheses too.
      {"<plantilla><datos><vista><tuberia nombre='L'><sql>update articulos set nombre = 'x'</sql></tuberia>"
       "</vista></datos></plantilla>",
       "La sentencia de la tubería L no es una consulta"},
      {"<plantilla><datos><vista><tuberia nombre='L'><sql>/* select */ -- select\n (execute block as begin end)</sql>"
       "</tuberia></vista></datos></plantilla>",
       "no es una consulta"},
      {"<plantilla><datos><vista><tuberia nombre='L'><sql>selected_rows</sql></tuberia></vista></datos></plantilla>",
       "no es una consulta"},
      {"<plantilla><bandas><titulo><variable tipo='luna'/></titulo></bandas></plantilla>", "valor desconocido"},
  };
  // SCOPED_TRACE adds the offending XML to any failure reported inside this iteration.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    try {
      Plantilla::deXml(QByteArray(c.xml));
      ADD_FAILURE() << "se aceptó";
    } catch (const informes::ErrorReporte& e) {
      // The fragments hold accented letters as UTF-8 bytes in narrow literals, so they are decoded
      // with fromUtf8 before the search.
      EXPECT_TRUE(e.texto().contains(QString::fromUtf8(c.texto))) << e.texto().toStdString();
    }
  }
}

// 100000 nested bandas elements must be refused with a Spanish message about nesting depth.
TEST(PlantillaXml, RechazaEnPalabrasUnaPlantillaAnidadaSinFin) {
  const QByteArray xml =
      "<plantilla>" + QByteArray("<bandas>").repeated(100000) + QByteArray("</bandas>").repeated(100000) + "</plantilla>";
  try {
    Plantilla::deXml(xml);
    ADD_FAILURE() << "se aceptó";
  } catch (const informes::ErrorReporte& e) {
    EXPECT_TRUE(e.texto().contains(QStringLiteral("anida más de"))) << e.texto().toStdString();
  }
  // The parser's own English never reaches the user.
  try {
    // bandas is still open when plantilla closes, and the expected text is the Spanish wording for
    // a mismatched closing tag.
    Plantilla::deXml("<plantilla><bandas></plantilla>");
    ADD_FAILURE() << "se aceptó";
  } catch (const informes::ErrorReporte& e) {
    EXPECT_TRUE(e.texto().contains(QStringLiteral("etiqueta de cierre"))) << e.texto().toStdString();
  }
}

// The fixture comes from prueba::BaseInformes, which supplies config_, trConfig_ and carpeta_.
class AlmacenPlantillasTest : public prueba::BaseInformes {};

TEST_F(AlmacenPlantillasTest, GuardaListaYLeePorCarpeta) {
  informes::AlmacenPlantillas a(config_, trConfig_);
  const QByteArray xml(prueba::kPlantillaInventario);
  const int id = a.guarda(carpeta_, QStringLiteral("Inventario físico"), xml);
  // Folder 702 is the parent of carpeta_ (see the carpeta lookup below), so this template must not
  // show up in carpeta_'s list.
  a.guarda(702, QStringLiteral("En otra carpeta"), "<plantilla/>");
  // Committed before lista and plantilla read the rows back.
  trConfig_.commit();

  const auto lista = a.lista(carpeta_);
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].id, id);
  EXPECT_EQ(lista[0].nombre, QStringLiteral("Inventario físico"));
  EXPECT_EQ(a.plantilla(id), xml);  // the document's bytes as stored
  EXPECT_EQ(a.plantilla(id + 1000), std::nullopt);
  // carpeta(name, parent) finds a child folder by name under the given parent. There is no
  // "Formas" directly under parent 0.
  EXPECT_EQ(a.carpeta(QStringLiteral("Formas"), 702), carpeta_);
  EXPECT_EQ(a.carpeta(QStringLiteral("Formas"), 0), std::nullopt);
  // By its path from the root; a missing folder on the way is no folder.
  EXPECT_EQ(a.carpeta(QStringList{QStringLiteral("Dornalux"), QStringLiteral("Inventarios"), QStringLiteral("Formas")}),
            carpeta_);
  EXPECT_EQ(a.carpeta(QStringList{QStringLiteral("Dornalux"), QStringLiteral("Compras"), QStringLiteral("Formas")}),
            std::nullopt);
}

TEST_F(AlmacenPlantillasTest, GuardarConElMismoNombreReemplaza) {
  informes::AlmacenPlantillas a(config_, trConfig_);
  const int id = a.guarda(carpeta_, QStringLiteral("Forma"), "<plantilla nombre='uno'/>");
  // Saving again under the same folder and name returns the first id instead of adding a row.
  EXPECT_EQ(a.guarda(carpeta_, QStringLiteral("Forma"), "<plantilla nombre='dos'/>"), id);
  trConfig_.commit();
  EXPECT_EQ(a.lista(carpeta_).size(), 1u);
  // The stored bytes are those of the second save, so the name parses as "dos".
  EXPECT_EQ(Plantilla::deXml(*a.plantilla(id)).nombre, QStringLiteral("dos"));
}

}  // namespace
