// The count sheet the program ships, as the installer leaves it in the count
// window's template folder, printed for a saved count and read back from
// the PDF: its header, every character of long article names, nothing
// printed over anything.

#include "conteo_fixture.h"
#include "apoyo/hoja_conteo.h"
#include "plataforma/informes/pdf_texto.h"
#include "plataforma/informes/reporte.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <map>

namespace conteo_test {
namespace {

class ImpresionConteoTest : public ConteoFixture {};

// A name of 100 characters whose words all carry the article's number.
QString nombreLargo(int n) {
  QString r;
  for (int i = 0; r.size() < 80; ++i) r += QStringLiteral("A%1PALABRA%2 ").arg(n).arg(i);
  return (r + QStringLiteral("A%1FIN").arg(n)).leftJustified(100, u'X');
}

TEST_F(ImpresionConteoTest, LaHojaDeConteoImprimeNombresLargosCompletosSinEncimarse) {
  std::vector<inventario::LineaConteo> lineas;
  std::map<QString, QString> nombres;  // key -> name
  for (int i = 1; i <= 45; ++i) {
    const QString clave = QStringLiteral("HC%1").arg(i, 3, 10, QLatin1Char('0'));
    const int a = articulo(clave);
    nombres[clave] = i % 4 ? nombreLargo(i) : QStringLiteral("A%1CORTO").arg(i);
    ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = '%1' WHERE ARTICULO_ID = %2").arg(nombres[clave]).arg(a));
    lineas.push_back(linea(a, clave, i));
  }
  const auto doc = guardado(lineas);

  const std::optional<QByteArray> xml = apoyo::HojaDeConteo(sesion_);
  ASSERT_TRUE(xml);

  informes::Reporte r;
  r.setConexion(sesion_.fbDatabase, sesion_.fbViewTrans);
  r.cargaPlantilla(*xml);
  r.vinculaDocumento(doc.ID_Elegido);
  r.setMomento(kEnvio);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("conteo.pdf"));
  r.exportaPdf(pdf);
  if (const QByteArray png = qgetenv("QUOLMERA_HOJA_PNG"); !png.isEmpty()) {  // to look at the sheet
    QImage hoja(QSize(864, 1118), QImage::Format_RGB32);
    hoja.fill(Qt::white);
    QPainter g(&hoja);
    r.pintaPagina(g, 0, 864 / 215.9);
    g.end();
    hoja.save(QString::fromUtf8(png));
  }

  const QString texto = prueba::plano(prueba::textoPdf(pdf, 1));
  EXPECT_TRUE(texto.contains(QStringLiteral("Inventario físico"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de %1").arg(prueba::paginasPdf(pdf))));
  EXPECT_TRUE(prueba::plano(prueba::textoPdf(pdf)).contains(QStringLiteral("Total de unidades: 1,035.00")));
  const auto palabras = prueba::palabrasPdf(pdf);
  std::map<QString, int> veces;
  for (const auto& w : palabras) ++veces[w.texto];
  for (const auto& [clave, nombre] : nombres) {
    EXPECT_EQ(veces[clave], 1) << clave.toStdString();
    for (const QString& palabra : nombre.split(u' ')) EXPECT_EQ(veces[palabra], 1) << palabra.toStdString();
  }
  EXPECT_EQ(prueba::encimadas(palabras), QStringList());
}

}  // namespace
}  // namespace conteo_test
