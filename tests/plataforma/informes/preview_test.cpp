// The preview window as a user meets it: zoom, page navigation, the status
// line, printing from it (result 1) and cancelling a print in progress.

#include "base_informes.h"
#include "pdf_texto.h"

#include "apoyo/dialogos_guion.h"
#include "plataforma/informes/impresoras_pdf.h"
#include "plataforma/informes/preview.h"
#include "plataforma/informes/reporte.h"
#include "plataforma/informes/visor_reporte.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

using informes::TfPreview;
using informes::VisorReporte;

// Three pages of 24 rows.
const char* const kTresPaginas =
    "<plantilla><datos><vista><tuberia nombre='R'><sql>"
    "with recursive r(i) as (select 1 from rdb$database union all select i + 1 from r where i &lt; 60) "
    "select i from r</sql></tuberia></vista></datos><bandas>"
    "<detalle tuberia='R' alto='10'><campo x='0' y='0' ancho='50' alto='8' campo='I' formato=\"'Fila '0\"/></detalle>"
    "<piePagina alto='10'><variable x='0' y='0' ancho='80' alto='8' tipo='paginaDe'/></piePagina>"
    "</bandas></plantilla>";

class PreviewTest : public prueba::BaseInformes {
 protected:
  PreviewTest() {
    impresoras_.agrega(QStringLiteral("PDF"), archivo(QStringLiteral("vista.pdf")));
    informes::Impresoras::instalar(&impresoras_);
    r_.setConexion(empresa_, trEmpresa_);
    r_.cargaPlantilla(kTresPaginas);
    r_.setNombreImpresora(QStringLiteral("PDF"));
    v_.ppViewer->setReporte(&r_);
    v_.ppViewer->regenera();
  }
  ~PreviewTest() override { informes::Impresoras::instalar(nullptr); }

  void enter(QLineEdit* caja, const QString& texto) {
    caja->setText(texto);
    QTest::keyClick(caja, Qt::Key_Return);
  }

  informes::ImpresorasPdf impresoras_;
  informes::Reporte r_;
  apoyo::DialogosGuion guion_;
  TfPreview v_;
};

TEST_F(PreviewTest, NavegaEntrePaginasYLoMuestraEnLaCajaYElEstado) {
  EXPECT_EQ(v_.windowTitle(), QStringLiteral("Vista previa"));
  ASSERT_EQ(v_.ppViewer->numPaginas(), 3);
  EXPECT_EQ(v_.mskPreviewPage->text(), QStringLiteral("1"));
  EXPECT_EQ(v_.pnlStatusBar->text(), QStringLiteral("Página 1 de 3"));
  v_.spbPreviewNext->click();
  EXPECT_EQ(v_.mskPreviewPage->text(), QStringLiteral("2"));
  v_.spbPreviewLast->click();
  EXPECT_EQ(v_.mskPreviewPage->text(), QStringLiteral("3"));
  v_.spbPreviewNext->click();  // already on the last one
  EXPECT_EQ(v_.ppViewer->pagina(), 3);
  v_.spbPreviewPrior->click();
  EXPECT_EQ(v_.pnlStatusBar->text(), QStringLiteral("Página 2 de 3"));
  v_.spbPreviewFirst->click();
  EXPECT_EQ(v_.ppViewer->pagina(), 1);
  enter(v_.mskPreviewPage, QStringLiteral("3"));
  EXPECT_EQ(v_.ppViewer->pagina(), 3);
  enter(v_.mskPreviewPage, QStringLiteral("99"));  // past the end: the last page
  EXPECT_EQ(v_.mskPreviewPage->text(), QStringLiteral("3"));
  // No number: the conversion error in the error box, and the preview stays as it was.
  enter(v_.mskPreviewPage, QString());
  ASSERT_NE(guion_.ultimoMensaje(), nullptr);
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("'' no es un valor entero válido"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 16, 16);
  EXPECT_EQ(v_.ppViewer->pagina(), 3);
}

TEST_F(PreviewTest, ZoomPorBotonesYPorcentajeEscrito) {
  v_.resize(900, 700);
  EXPECT_TRUE(v_.spbPreviewWhole->isChecked());
  v_.spbPreview100Percent->click();
  EXPECT_EQ(v_.mskPreviewPercentage->text(), QStringLiteral("100 %"));
  EXPECT_TRUE(v_.spbPreview100Percent->isChecked());
  EXPECT_FALSE(v_.spbPreviewWhole->isChecked());
  v_.spbPreviewWidth->click();
  const int ancho = v_.ppViewer->porcentaje();
  EXPECT_EQ(v_.mskPreviewPercentage->text(), QStringLiteral("%1 %").arg(ancho));
  v_.spbPreviewWhole->click();
  EXPECT_LT(v_.ppViewer->porcentaje(), ancho);  // the whole page is smaller than its width on a wide window
  // A typed percentage releases all three buttons.
  enter(v_.mskPreviewPercentage, QStringLiteral("50"));
  EXPECT_EQ(v_.ppViewer->porcentaje(), 50);
  EXPECT_EQ(v_.mskPreviewPercentage->text(), QStringLiteral("50 %"));
  for (QToolButton* b : {v_.spbPreviewWhole, v_.spbPreviewWidth, v_.spbPreview100Percent}) EXPECT_FALSE(b->isChecked());
  enter(v_.mskPreviewPercentage, QString());  // not a number: 100
  EXPECT_EQ(v_.ppViewer->porcentaje(), 100);
  // The boxes are not reached by Tab; Cancel only works while printing.
  EXPECT_EQ(v_.mskPreviewPage->focusPolicy(), Qt::ClickFocus);
  EXPECT_FALSE(v_.spbPreviewCancel->isEnabled());
}

// "0" is a number, not a request for 100 %: it gets the viewer's smallest
// zoom, and the box shows what is in force.
TEST_F(PreviewTest, UnCeroEscritoEsElZoomMinimoNoEl100) {
  enter(v_.mskPreviewPercentage, QStringLiteral("50"));
  enter(v_.mskPreviewPercentage, QStringLiteral("0"));
  EXPECT_EQ(v_.ppViewer->porcentaje(), 1);
  EXPECT_EQ(v_.mskPreviewPercentage->text(), QStringLiteral("1 %"));
  enter(v_.mskPreviewPercentage, QStringLiteral("0 %"));
  EXPECT_EQ(v_.ppViewer->porcentaje(), 1);
  enter(v_.mskPreviewPercentage, QStringLiteral(" %"));  // no number at all: 100
  EXPECT_EQ(v_.ppViewer->porcentaje(), 100);
}

TEST_F(PreviewTest, ImprimirDesdeLaVistaCierraConUno) {
  guion_.respondeModal([&](QDialog& d) {
    // Maximised as soon as it shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isMaximized(); }, 2000));
    v_.spbPreviewPrint->click();
    return d.result();
  });
  EXPECT_EQ(vista::Dialogos::actual().modal(v_), 1);
  const QString pdf = archivo(QStringLiteral("vista.pdf"));
  ASSERT_EQ(prueba::paginasPdf(pdf), 3);
  EXPECT_TRUE(prueba::plano(prueba::textoPdf(pdf, 3)).contains(QStringLiteral("Fila 60")));
  EXPECT_TRUE(prueba::plano(prueba::textoPdf(pdf, 3)).contains(QStringLiteral("Página 3 de 3")));
}

TEST_F(PreviewTest, CancelarDetieneUnaImpresionEnCurso) {
  std::vector<bool> cancelarHabilitado;
  QObject::connect(v_.ppViewer, &VisorReporte::estadoCambiado, &v_, [&](const QString& estado) {
    if (!estado.startsWith(QStringLiteral("Imprimiendo"))) return;
    cancelarHabilitado.push_back(v_.spbPreviewCancel->isEnabled());
    EXPECT_FALSE(v_.mskPreviewPage->isEnabled());
    v_.spbPreviewCancel->click();
  });
  guion_.respondeModal([&](QDialog& d) {
    v_.spbPreviewPrint->click();
    return d.result();
  });
  EXPECT_NE(vista::Dialogos::actual().modal(v_), 1);
  EXPECT_EQ(cancelarHabilitado, std::vector<bool>{true});  // stopped after the first page
  EXPECT_EQ(v_.pnlStatusBar->text(), QStringLiteral("Impresión cancelada"));
  EXPECT_FALSE(v_.spbPreviewCancel->isEnabled());
  EXPECT_TRUE(v_.mskPreviewPage->isEnabled());
}

}  // namespace
