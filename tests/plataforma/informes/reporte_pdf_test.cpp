// A template with two pipelines in a master/detail link, bound to one print
// and printed to PDF, read back as text: the right rows under the right
// document, group and document totals, running totals, page totals, the
// summary and page N of M on every page.

#include "base_informes.h"
#include "pdf_texto.h"
#include "plantillas_prueba.h"

#include "plataforma/informes/errores.h"
#include "plataforma/informes/impresoras_pdf.h"
#include "plataforma/informes/reporte.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>

namespace {

// Fills the company tables once per test and loads the inventory template. Each test then binds
// one print id and prints or exports.
class ReportePdfTest : public prueba::BaseInformes {
 protected:
  ReportePdfTest() {
    enEmpresa(QString::fromUtf8(prueba::kTablasInventario));
    enEmpresa(QStringLiteral(
        "insert into prueba_doctos values (1234, 'INV000001', '2024-03-05');"
        "insert into prueba_doctos values (1235, 'INV000002', '2024-03-06');"
        "insert into prueba_doctos values (999, 'INV000999', '2024-03-07');"
        "insert into prueba_impresion values (7, 1234);"
        "insert into prueba_impresion values (7, 1235);"
        "insert into prueba_impresion values (8, 999);"
        "insert into prueba_lineas values (901, 1234, 'LIMPIEZA', 'CLORO', 1, 1.005);"
        "insert into prueba_lineas values (902, 1234, 'LIMPIEZA', 'JABON', 2, 1.005);"
        "insert into prueba_lineas values (903, 1234, 'LIMPIEZA', 'TRAPEADOR', 3, 1.005);"
        "insert into prueba_lineas values (904, 1235, 'BEBIDAS', 'AGUA', 10, 234.5);"
        "insert into prueba_lineas values (905, 1235, 'BEBIDAS', 'REFRESCO', 20, 1000);"
        "insert into prueba_lineas values (906, 999, 'BEBIDAS', 'NO DEBE SALIR', 1, 5);"));
    // Fifty lines of 10.50 in one group: the first document runs onto a second page.
    fb::Query q(empresa_, trEmpresa_);
    // One prepared statement is reused for all 50 rows. :id fills both linea_id and unidades, so
    // ART-050 has 50 units. Ids 1 to 50 do not collide with 901 to 906.
    q.setSql(QStringLiteral("insert into prueba_lineas values (:id, 1234, 'ABARROTES', :art, :id, 10.5)"));
    for (int i = 1; i <= 50; ++i) {
      q.bind(QStringLiteral("id"), i);
      // The number is padded to three digits (7 becomes ART-007), so ordering by articulo keeps
      // the numeric order.
      q.bind(QStringLiteral("art"), QStringLiteral("ART-%1").arg(i, 3, 10, QLatin1Char('0')));
      q.exec();
    }
    trEmpresa_.commit();
    r_.setConexion(empresa_, trEmpresa_);
    r_.cargaPlantilla(QByteArray(prueba::kPlantillaInventario));
  }

  // Binds :id to the print id and exports to the same file name on every call.
  QString imprime(std::int32_t id) {
    r_.vinculaDocumento(id);
    const QString pdf = archivo(QStringLiteral("reporte.pdf"));
    r_.exportaPdf(pdf);
    return pdf;
  }

  informes::Reporte r_;
};

// Returns the first dollar amount in the line with its commas removed, so "$1,234.50" gives
// 1234.5. Returns -1 when there is none, which makes the page-total check fail.
double importe(const QString& linea) {
  const auto m = QRegularExpression(QStringLiteral("\\$([\\d,]+\\.\\d\\d)")).match(linea);
  return m.hasMatch() ? m.captured(1).remove(u',').toDouble() : -1;
}

TEST_F(ReportePdfTest, MaestroDetalleConGruposTotalesYPaginaDeTotal) {
  const QString pdf = imprime(7);
  const int paginas = prueba::paginasPdf(pdf);
  // The 50 ABARROTES lines of document 1234 push the report onto at least a second page.
  ASSERT_GE(paginas, 2);
  EXPECT_EQ(paginas, r_.numPaginas());
  // Every page's footer must read "Página p de N" with the final page count N.
  for (int p = 1; p <= paginas; ++p)
    EXPECT_TRUE(prueba::plano(prueba::textoPdf(pdf, p)).contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas))) << p;

  const QString todo = prueba::plano(prueba::textoPdf(pdf));
  // Only the documents of print 7, each with its own lines, in folio order.
  EXPECT_FALSE(todo.contains(QStringLiteral("INV000999")));
  EXPECT_FALSE(todo.contains(QStringLiteral("NO DEBE SALIR")));
  // The template orders documents by folio, so INV000001 must come before INV000002.
  const auto a = todo.indexOf(QStringLiteral("Folio: INV000001")), b = todo.indexOf(QStringLiteral("Folio: INV000002"));
  ASSERT_GE(a, 0);
  ASSERT_GT(b, a);
  // The lines of document 1234 must fall between its heading and the heading of the next document.
  for (const char* art : {"ART-001", "ART-050", "CLORO", "TRAPEADOR"}) {
    const auto i = todo.indexOf(QString::fromUtf8(art));
    EXPECT_TRUE(i > a && i < b) << art;
  }
  EXPECT_GT(todo.indexOf(QStringLiteral("REFRESCO")), b);
  // The fecha 2024-03-05 is formatted dd/MM/yyyy, giving 05/03/2024.
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Folio: INV000001")), QStringLiteral("Folio: INV000001 05/03/2024"));

  // Lines, running totals per group, group totals (exact: 3 × 1.005 = 3.015 shows as 3.02).
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("ART-050")), QStringLiteral("ART-050 50.00 $10.50 $525.00"));
  // The running total restarts with the LIMPIEZA group: CLORO shows 1.005 rounded to $1.01, not
  // 526.005.
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("CLORO")), QStringLiteral("CLORO 1.00 $1.01 $1.01"));
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("TRAPEADOR")), QStringLiteral("TRAPEADOR 3.00 $1.01 $3.02"));
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Total grupo ABARROTES")), QStringLiteral("Total grupo ABARROTES $525.00 50 líneas"));
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Total grupo LIMPIEZA")), QStringLiteral("Total grupo LIMPIEZA $3.02 3 líneas"));
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Total grupo BEBIDAS")), QStringLiteral("Total grupo BEBIDAS $1,234.50 2 líneas"));
  // Document 1234 totals 525 + 3.015 = 528.015, which is printed as $528.02.
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Total documento INV000001")), QStringLiteral("Total documento INV000001 $528.02"));
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Total documento INV000002")), QStringLiteral("Total documento INV000002 $1,234.50"));
  // 528.015 + 1234.50 = 1762.515, shown as $1,762.52. cuenta on Doctos counts 2 documents.
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Total general")), QStringLiteral("Total general $1,762.52 2 documentos"));

  // The group and column headers open the page the group goes on to.
  const QString segunda = prueba::plano(prueba::textoPdf(pdf, 2));
  EXPECT_TRUE(segunda.contains(QStringLiteral("Grupo: ABARROTES")));
  EXPECT_TRUE(segunda.contains(QStringLiteral("Artículo")));
  EXPECT_FALSE(segunda.contains(QStringLiteral("INVENTARIO FISICO")));  // the title is once

  // Page totals add up the lines printed on each page.
  double suma = 0;
  // Each page total must be positive and below the grand total, so no single page holds every
  // line.
  for (int p = 1; p <= paginas; ++p) {
    const double t = importe(prueba::lineaCon(prueba::textoPdf(pdf, p), QStringLiteral("Total de la página")));
    EXPECT_GT(t, 0) << p;
    EXPECT_LT(t, 1762.51) << p;
    suma += t;
  }
  // Page totals are read back rounded to cents, so their sum may differ slightly from 1762.515.
  // The tolerance covers that rounding.
  EXPECT_NEAR(suma, 1762.515, 0.011);
}

TEST_F(ReportePdfTest, OtroDocumentoOtrasFilas) {
  const QString todo = prueba::plano(prueba::textoPdf(imprime(8)));
  EXPECT_TRUE(todo.contains(QStringLiteral("INV000999")));
  EXPECT_TRUE(todo.contains(QStringLiteral("NO DEBE SALIR")));
  EXPECT_FALSE(todo.contains(QStringLiteral("INV000001")));
  // Print 8 has one line of 5, so the total is $5.00. The count format is a fixed literal, giving
  // "1 documentos".
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Total general")), QStringLiteral("Total general $5.00 1 documentos"));
  EXPECT_TRUE(todo.contains(QStringLiteral("Página 1 de 1")));
}

// Print 4321 has no rows in prueba_impresion. The title and summary still print, with zero totals,
// on a single page.
TEST_F(ReportePdfTest, SinFilasSeImprimenLasBandasFijas) {
  const QString todo = prueba::plano(prueba::textoPdf(imprime(4321)));
  EXPECT_TRUE(todo.contains(QStringLiteral("INVENTARIO FISICO")));
  EXPECT_EQ(prueba::lineaCon(todo, QStringLiteral("Total general")), QStringLiteral("Total general $0.00 0 documentos"));
  EXPECT_EQ(r_.numPaginas(), 1);
}

// ImpresorasPdf maps printer names to PDF files. Once installed, imprime must write only the file
// of the chosen printer.
TEST_F(ReportePdfTest, ImprimeEnLaImpresoraElegidaConElNombreDelTrabajo) {
  informes::ImpresorasPdf impresoras;
  impresoras.agrega(QStringLiteral("Oficina"), archivo(QStringLiteral("oficina.pdf")));
  impresoras.agrega(QStringLiteral("Bodega"), archivo(QStringLiteral("bodega.pdf")));
  informes::Impresoras::instalar(&impresoras);
  r_.vinculaDocumento(8);
  r_.setNombreDocumento(QStringLiteral("Inventarios"));
  r_.setNombreImpresora(QStringLiteral("Bodega"));
  const bool impreso = r_.imprime();
  // The fake printers are uninstalled right after printing.
  informes::Impresoras::instalar(nullptr);
  EXPECT_TRUE(impreso);
  EXPECT_FALSE(QFile::exists(archivo(QStringLiteral("oficina.pdf"))));
  EXPECT_TRUE(prueba::textoPdf(archivo(QStringLiteral("bodega.pdf"))).contains(QStringLiteral("INV000999")));
  EXPECT_EQ(r_.impresora().docName(), QStringLiteral("Inventarios"));
  const QString info = prueba::correPoppler(QStringLiteral("pdfinfo"), {archivo(QStringLiteral("bodega.pdf"))});
  EXPECT_TRUE(info.contains(QStringLiteral("Inventarios")));            // the job's name is the PDF's title
  // 612 × 792 points is 8.5 × 11 inches at 72 points per inch, which is the 215.9 × 279.4 mm page
  // of the template.
  EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts")));          // letter
}

TEST_F(ReportePdfTest, UnAvanceQueSeDetieneCancelaLaImpresion) {
  informes::ImpresorasPdf impresoras;
  impresoras.agrega(QStringLiteral("Oficina"), archivo(QStringLiteral("oficina.pdf")));
  informes::Impresoras::instalar(&impresoras);
  r_.vinculaDocumento(7);
  r_.setNombreImpresora(QStringLiteral("Oficina"));
  std::vector<int> vistas;
  // The progress callback returns false on its first call, so printing stops after page 1 and
  // imprime reports failure.
  const bool impreso = r_.imprime([&](int pagina, int) {
    vistas.push_back(pagina);
    return false;
  });
  informes::Impresoras::instalar(nullptr);
  EXPECT_FALSE(impreso);
  EXPECT_EQ(vistas, std::vector<int>{1});
}

TEST_F(ReportePdfTest, ErroresDeLosDatosLleganAntesDeImprimir) {
  // A field the statement does not give.
  informes::Plantilla p = informes::Plantilla::deXml(QByteArray(prueba::kPlantillaInventario));
  informes::Objeto campo;
  campo.tipo = informes::TipoObjeto::Campo;
  campo.tuberia = QStringLiteral("Doctos");
  campo.campo = QStringLiteral("NO_EXISTE");
  // Adds to the title band a field that the Doctos statement does not return. genera must reject
  // it before anything is printed.
  p.titulo.objetos.push_back(campo);
  // setPlantilla replaces the template that was loaded in the fixture.
  r_.setPlantilla(p);
  r_.vinculaDocumento(7);
  try {
    r_.genera();
    ADD_FAILURE() << "se generó";
  } catch (const informes::ErrorReporte& e) {
    EXPECT_TRUE(e.texto().contains(QStringLiteral("no tiene el campo NO_EXISTE"))) << e.texto().toStdString();
  }
  // A statement the database refuses.
  p = informes::Plantilla::deXml(QByteArray(prueba::kPlantillaInventario));
  // tuberia returns a pointer into p, so this assignment edits the template's Lineas statement in
  // place.
  p.tuberia(QStringLiteral("Lineas"))->sql = QStringLiteral("select * from tabla_que_no_existe where x = :id");
  r_.setPlantilla(p);
  r_.vinculaDocumento(7);
  // The database's refusal propagates as fb::Error, and the report stays marked as not generated.
  EXPECT_THROW(r_.genera(), fb::Error);
  EXPECT_FALSE(r_.generado());
}

// Any user can store a template: a statement that writes, however it is
// dressed, changes nothing, and the user reads why in Spanish.
TEST_F(ReportePdfTest, UnaPlantillaQueEscribeNoCambiaNada) {
  // A selectable procedure that updates every folio, so that merely selecting from it would write.
  enEmpresa(QStringLiteral(
      "set term ^;"
      "create procedure prueba_renombra returns (n integer) as begin"
      "  update prueba_doctos set folio = 'PLANTADO'; n = 1; suspend; end^"
      "set term ;^"));
  // The cases are a plain update, an execute block that writes in an autonomous transaction, a
  // select from the writing procedure, and an execute procedure.
  const QString casos[] = {
      QStringLiteral("update prueba_doctos set folio = 'PLANTADO' where docto_id = :id"),
      QStringLiteral("execute block returns (n integer) as begin"
                     "  in autonomous transaction do update prueba_doctos set folio = 'PLANTADO';"
                     "  n = 1; suspend; end"),
      QStringLiteral("select n from prueba_renombra"),
      QStringLiteral("execute procedure prueba_renombra"),
  };
  for (const QString& sql : casos) {
    SCOPED_TRACE(sql.toStdString());
    informes::Plantilla p = informes::Plantilla::deXml(QByteArray(prueba::kPlantillaInventario));
    p.tuberia(QStringLiteral("Doctos"))->sql = sql;
    r_.setPlantilla(p);
    r_.vinculaDocumento(7);
    // Either refusal is accepted: ErrorReporte from the statement check, or fb::Error whose text
    // names the Doctos pipeline.
    try {
      r_.genera();
      ADD_FAILURE() << "se generó";
    } catch (const informes::ErrorReporte& e) {
      EXPECT_TRUE(e.texto().contains(QStringLiteral("no es una consulta"))) << e.texto().toStdString();
    } catch (const fb::Error& e) {
      EXPECT_TRUE(e.texto().startsWith(QStringLiteral("La sentencia de la tubería Doctos"))) << e.texto().toStdString();
    }
    // Whichever way the case was refused, no folio may have been changed to PLANTADO.
    const auto escritos = fb::valorUnico(empresa_, trEmpresa_,
                                         QStringLiteral("select count(*) from prueba_doctos where folio = 'PLANTADO'"));
    ASSERT_TRUE(escritos);
    EXPECT_EQ(escritos->aInt(), 0);
    trEmpresa_.commit();
  }
}

}  // namespace
