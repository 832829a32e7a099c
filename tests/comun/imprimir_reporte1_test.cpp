// The report print dialog as its callers and users meet it: the templates of
// one folder, the remembered template per system, window and user, printers
// with their details, printing and previewing through PDF printers, and the
// template deleted between listing and printing.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/imprimir_reporte1.h"
#include "comun/kvr_registro_apoyo.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/informes/almacen_plantillas.h"
#include "plataforma/informes/impresoras_pdf.h"
#include "plataforma/informes/preview.h"
#include "plataforma/informes/visor_reporte.h"
#include "plataforma/informes/pdf_texto.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using comun::TfImprimirReporte1;
using erp::Base;

// These must match the folder_id values the fixture inserts.
constexpr int kFormas = 703;  // Dornalux/Inventarios/Formas
constexpr int kVacia = 704;   // a folder without templates

// A template that prints its mark and the folio of the document it is bound to.
QByteArray forma(const QString& marca, const QString& sql = QStringLiteral("select folio from prueba_doctos where docto_id = :docto_id")) {
  // The template has one data pipe D running the SQL and a detail band with the mark at x 0 and
  // the FOLIO field at x 60, so the printed text reads "MARK FOLIO". The SQL is escaped for XML
  // but the mark is not, so marks must be plain text. The default SQL binds :docto_id.
  return QStringLiteral("<plantilla><datos><vista><tuberia nombre='D'><sql>%2</sql></tuberia></vista></datos>"
                        "<bandas><detalle tuberia='D' alto='10'><texto x='0' y='0' ancho='60' alto='8'>%1</texto>"
                        "<campo x='60' y='0' ancho='60' alto='8' campo='FOLIO'/></detalle></bandas></plantilla>")
      .arg(marca, sql.toHtmlEscaped())
      .toUtf8();
}

class ImprimirReporte1Test : public ::testing::Test {
 protected:
  // The fixture builds a folder tree in the Config database and a documents table in the Empresa
  // database, connects the session, and installs two PDF printers, each writing to its own file in
  // the temporary folder.
  ImprimirReporte1Test() {
    apoyo::aseguraAplicacion();
    apoyo::CreaKvrRegistro(erp_);
    erp_.ejecuta(Base::Config,
                 QStringLiteral("insert into rb_folder (folder_id, name, parent_id) values (701, 'Dornalux', 0);"
                                "insert into rb_folder (folder_id, name, parent_id) values (702, 'Inventarios', 701);"
                                "insert into rb_folder (folder_id, name, parent_id) values (703, 'Formas', 702);"
                                "insert into rb_folder (folder_id, name, parent_id) values (704, 'Compras', 701);"));
    erp_.ejecuta(Base::Empresa,
                 QStringLiteral("create table prueba_doctos (docto_id integer not null primary key, folio varchar(10));"
                                "insert into prueba_doctos values (1234, 'C000001234');"
                                "insert into prueba_doctos values (5, 'C000000005');"
                                "insert into prueba_doctos values (0, 'SIN FOLIO');"));
    erp_.conecta(sesion_);
    impresoras_.agrega(QStringLiteral("Láser Oficina"), pdf(QStringLiteral("oficina.pdf")),
                       {{}, QStringLiteral("HP LaserJet 4"), QStringLiteral("LPT1:"), QStringLiteral("Primer piso"), 0});
    impresoras_.agrega(QStringLiteral("PDF Bodega"), pdf(QStringLiteral("bodega.pdf")),
                       {{}, QStringLiteral("Microsoft Print to PDF"), QStringLiteral("PORTPROMPT:"), QString(), 8});
    // The printers are installed before any dialog is built, because the printer list is already
    // filled right after construction.
    informes::Impresoras::instalar(&impresoras_);
    comun::StartConfig();
  }
  // Uninstalling hands later tests the system's printer list again.
  ~ImprimirReporte1Test() override { informes::Impresoras::instalar(nullptr); }

  QString pdf(const QString& nombre) const { return erp_.carpetaTemporal() + u'/' + nombre; }

  // The template is written through its own connection and committed transaction so the dialog's
  // connection sees it. The returned id lets a test delete it from rb_item.
  int guardaForma(const QString& nombre, const QByteArray& xml, int carpeta = kFormas) {
    fb::Database db;
    db.conectar(erp_.parametros(Base::Config));
    fb::Transaction tr(db);
    const int id = informes::AlmacenPlantillas(db, tr).guarda(carpeta, nombre, xml);
    tr.commit();
    return id;
  }
  // The remembered template lives under the current user, system Inventarios, the window and the
  // key "Forma", the place the dialog reads and writes.
  void recuerda(const QString& nombre, const QString& ventana = QStringLiteral("Compras")) {
    QString v = nombre;
    comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("Inventarios"), ventana, QStringLiteral("Forma"), v, false);
  }
  QString recordada(const QString& ventana = QStringLiteral("Compras")) {
    return comun::LeeRegistro(comun::UsuarioActual(), QStringLiteral("Inventarios"), ventana, QStringLiteral("Forma"));
  }
  // The system and window select the remembered template, Documento names the print job and the
  // suggested file, ID binds :docto_id, and FolderID chooses which templates are listed.
  void prepara(TfImprimirReporte1& d, int carpeta = kFormas) {
    d.Sistema = QStringLiteral("Inventarios");
    d.Ventana = QStringLiteral("Compras");
    d.Documento = QStringLiteral("Compra C000001234");
    d.ID = 1234;
    d.FolderID = carpeta;
  }
  // Runs the dialog modally, driven by `manejador`; returns its result.
  int muestra(TfImprimirReporte1& d, std::function<void(TfImprimirReporte1&)> manejador) {
    guion_.respondeModal([&](QDialog&) {
      manejador(d);
      return d.result();
    });
    return vista::Dialogos::actual().modal(d);
  }
  // The text is flattened out of the printer's PDF, so a mark and its folio read joined by a
  // space.
  QString impreso(const QString& archivo = QStringLiteral("oficina.pdf")) const {
    return prueba::plano(prueba::textoPdf(pdf(archivo)));
  }
  // The list tab is shown first; every row whose first column matches is selected in turn, so the
  // last match wins.
  void eligeFila(TfImprimirReporte1& d, const QString& nombre) {
    d.Pages->setCurrentWidget(d.tabForma);
    for (int i = 0; i < d.vListaFormas->model()->rowCount(); ++i) {
      const QModelIndex indice = d.vListaFormas->model()->index(i, 0);
      if (indice.data().toString() == nombre) d.vListaFormas->setCurrentIndex(indice);
    }
  }

  apoyo::ErpTemporal erp_{{.conDemo = false}};
  comun::Sesion sesion_;
  informes::ImpresorasPdf impresoras_;
  apoyo::DialogosGuion guion_;
};

// With an empty folder the placeholder stays on both tabs even though nombreRep is set, and
// neither button can be used.
TEST_F(ImprimirReporte1Test, CarpetaVaciaDejaElMarcadorYLosBotonesDeshabilitados) {
  TfImprimirReporte1 d;
  prepara(d, kVacia);
  d.nombreRep = QStringLiteral("General");  // nothing to print it with
  const int r = muestra(d, [](TfImprimirReporte1& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Imprimir"));
    EXPECT_EQ(d.Pages->currentWidget(), d.tabPrint);
    EXPECT_EQ(d.vForma->text(), TfImprimirReporte1::kSinForma);
    EXPECT_TRUE(d.mForma->isEmpty());
    d.Pages->setCurrentWidget(d.tabForma);
    EXPECT_EQ(d.vForma->text(), TfImprimirReporte1::kSinForma);
    EXPECT_FALSE(d.bPrint->isEnabled());
    EXPECT_FALSE(d.bPreview->isEnabled());
    d.bCancel->click();
  });
  EXPECT_EQ(r, 2);
}

// The constructor alone fills the printer list and its labels; changing the choice updates the
// labels, the installed printers' current index and the report's printer name.
TEST_F(ImprimirReporte1Test, ImpresorasConSuTipoUbicacionComentarioYEstado) {
  TfImprimirReporte1 d;
  prepara(d);
  ASSERT_EQ(d.vPrinters->count(), 2);
  EXPECT_EQ(d.vPrinters->currentText(), QStringLiteral("Láser Oficina"));
  EXPECT_EQ(d.lbTipo->text(), QStringLiteral("HP LaserJet 4"));
  EXPECT_EQ(d.lbUbicacion->text(), QStringLiteral("LPT1:"));
  EXPECT_EQ(d.lbComentario->text(), QStringLiteral("Primer piso"));
  EXPECT_EQ(d.lbEstado->text(), QStringLiteral("Inactiva"));
  d.vPrinters->setCurrentIndex(1);
  EXPECT_EQ(impresoras_.actual(), 1);  // the system's current printer follows the choice
  EXPECT_EQ(d.lbTipo->text(), QStringLiteral("Microsoft Print to PDF"));
  EXPECT_EQ(d.lbEstado->text(), QStringLiteral("Papel atorado"));
  EXPECT_EQ(d.ppReport.nombreImpresora(), QStringLiteral("PDF Bodega"));
  // "Propiedades": the platform's page-setup dialog, through the modal seam.
  d.bPropiedades->click();
  // Exactly one modal call is recorded, named by the page-setup dialog's class.
  const auto modales = guion_.llamadas(apoyo::Llamada::Tipo::Modal);
  ASSERT_EQ(modales.size(), 1u);
  EXPECT_EQ(modales[0].texto, QStringLiteral("QPageSetupDialog"));
}

// The remembered template is preselected even though it is not first, the template from the other
// folder is not listed, and printing closes the dialog with 1.
TEST_F(ImprimirReporte1Test, LaFormaRecordadaEsLaActualYSeImprimeSinVisitarLaLista) {
  guardaForma(QStringLiteral("Forma A"), forma(QStringLiteral("FORMA A")));
  guardaForma(QStringLiteral("Forma B"), forma(QStringLiteral("FORMA B")));
  guardaForma(QStringLiteral("De otra carpeta"), forma(QStringLiteral("OTRA")), kVacia);
  recuerda(QStringLiteral("Forma B"));
  TfImprimirReporte1 d;
  prepara(d);
  const int r = muestra(d, [](TfImprimirReporte1& d) {
    EXPECT_EQ(d.vForma->text(), QStringLiteral("Forma B"));
    EXPECT_EQ(d.mForma->asString(QStringLiteral("Nombre")), QStringLiteral("Forma B"));
    EXPECT_EQ(d.mForma->recordCount(), 2);
    EXPECT_TRUE(d.bPrint->isEnabled());
    EXPECT_TRUE(d.bPreview->isEnabled());
    d.bPrint->click();
  });
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(impreso().contains(QStringLiteral("FORMA B C000001234")));
  // Params holds the single parameter taken from the template's SQL, upper-cased.
  EXPECT_EQ(d.Params, QStringList{QStringLiteral("DOCTO_ID")});
  EXPECT_TRUE(prueba::correPoppler(QStringLiteral("pdfinfo"), {pdf(QStringLiteral("oficina.pdf"))})
                  .contains(QStringLiteral("Compra C000001234")));  // the print job is named after the document
  EXPECT_EQ(recordada(), QStringLiteral("Forma B"));
}

// A remembered name that no longer exists leaves the placeholder and a disabled print button until
// a row is chosen.
TEST_F(ImprimirReporte1Test, SinLaFormaRecordadaSeEligeEnLaListaYLaSiguienteVezYaEstaElegida) {
  guardaForma(QStringLiteral("Forma A"), forma(QStringLiteral("FORMA A")));
  guardaForma(QStringLiteral("Forma B"), forma(QStringLiteral("FORMA B")));
  recuerda(QStringLiteral("Forma que ya no existe"));
  {
    TfImprimirReporte1 d;
    prepara(d);
    const int r = muestra(d, [this](TfImprimirReporte1& d) {
      EXPECT_EQ(d.vForma->text(), TfImprimirReporte1::kSinForma);
      EXPECT_FALSE(d.bPrint->isEnabled());
      // A click on the placeholder opens the list, which shows the current row's name.
      QTest::mouseClick(d.vForma, Qt::LeftButton);
      EXPECT_EQ(d.Pages->currentWidget(), d.tabForma);
      EXPECT_NE(d.vForma->text(), TfImprimirReporte1::kSinForma);
      EXPECT_TRUE(d.bPrint->isEnabled());
      // Moving in the list names the row in the box.
      eligeFila(d, QStringLiteral("Forma A"));
      EXPECT_EQ(d.vForma->text(), QStringLiteral("Forma A"));
      eligeFila(d, QStringLiteral("Forma B"));
      EXPECT_EQ(d.vForma->text(), QStringLiteral("Forma B"));
      eligeFila(d, QStringLiteral("Forma A"));
      d.bPrint->click();
    });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(impreso().contains(QStringLiteral("FORMA A C000001234")));
  }
  // Choosing in the list and printing replaces the remembered name, only for this window.
  EXPECT_EQ(recordada(), QStringLiteral("Forma A"));
  // Another window has its own remembered template.
  EXPECT_EQ(recordada(QStringLiteral("Otra ventana")), QString());

  TfImprimirReporte1 otra;
  prepara(otra);
  muestra(otra, [](TfImprimirReporte1& d) {
    EXPECT_EQ(d.vForma->text(), QStringLiteral("Forma A"));
    EXPECT_EQ(d.mForma->asString(QStringLiteral("Nombre")), QStringLiteral("Forma A"));
    d.bCancel->click();
  });
}

// The template is deleted while the dialog is open. Print and preview each check it, warn, show no
// preview and write no file, so the dialog stays open with result 0 until another template prints.
TEST_F(ImprimirReporte1Test, UnaFormaEliminadaAntesDeImprimirAvisaYElDialogoSigueAbierto) {
  const int a = guardaForma(QStringLiteral("Forma A"), forma(QStringLiteral("FORMA A")));
  guardaForma(QStringLiteral("Forma B"), forma(QStringLiteral("FORMA B")));
  recuerda(QStringLiteral("Forma A"));
  TfImprimirReporte1 d;
  prepara(d);
  const int r = muestra(d, [&](TfImprimirReporte1& d) {
    erp_.ejecuta(Base::Config, QStringLiteral("delete from rb_item where item_id = %1").arg(a));
    for (QPushButton* b : {d.bPrint, d.bPreview}) {
      // Clearing before each button keeps the message and modal checks to that click alone.
      guion_.limpia();
      b->click();
      ASSERT_NE(guion_.ultimoMensaje(), nullptr);
      EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("La forma seleccionada fue eliminada, seleccione una diferente"));
      EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
      EXPECT_EQ(guion_.ultimoMensaje()->flags, 64 | 4096);
      EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());  // no preview
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.result(), 0);
    }
    EXPECT_FALSE(QFile::exists(pdf(QStringLiteral("oficina.pdf"))));
    // Another template prints.
    eligeFila(d, QStringLiteral("Forma B"));
    d.bPrint->click();
  });
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(impreso().contains(QStringLiteral("FORMA B")));
}

// Choosing the second printer before showing sends the output to bodega.pdf. The nested handler
// answers the preview shown inside the print dialog, and printing from the preview closes both
// with 1.
TEST_F(ImprimirReporte1Test, ImprimirDesdeLaVistaPreviaDevuelveUnoYCierraAmbas) {
  guardaForma(QStringLiteral("Forma A"), forma(QStringLiteral("FORMA A")));
  recuerda(QStringLiteral("Forma A"));
  TfImprimirReporte1 d;
  prepara(d);
  d.vPrinters->setCurrentIndex(1);
  bool vistaMostrada = false;
  const int r = muestra(d, [&](TfImprimirReporte1& d) {
    guion_.respondeModal([&](QDialog& vista) {
      auto* preview = qobject_cast<informes::TfPreview*>(&vista);
      EXPECT_NE(preview, nullptr);
      // Returning 0 when the modal is not the preview still ends it.
      if (!preview) return 0;
      vistaMostrada = true;
      EXPECT_EQ(preview->pnlStatusBar->text(), QStringLiteral("Página 1 de 1"));
      preview->spbPreviewPrint->click();
      EXPECT_FALSE(preview->isVisible());
      return preview->result();
    });
    d.bPreview->click();
  });
  EXPECT_TRUE(vistaMostrada);
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(impreso(QStringLiteral("bodega.pdf")).contains(QStringLiteral("FORMA A C000001234")));
}

// A rejected preview returns to the print dialog, recorded as a second modal call; cancelling then
// gives 2 and writes no file.
TEST_F(ImprimirReporte1Test, CerrarLaVistaPreviaSinImprimirVuelveAlDialogo) {
  guardaForma(QStringLiteral("Forma A"), forma(QStringLiteral("FORMA A")));
  recuerda(QStringLiteral("Forma A"));
  TfImprimirReporte1 d;
  prepara(d);
  const int r = muestra(d, [&](TfImprimirReporte1& d) {
    guion_.respondeModal([](QDialog& vista) {
      vista.reject();
      return vista.result();
    });
    d.bPreview->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Modal).size(), 2u);
    d.bCancel->click();
  });
  EXPECT_EQ(r, 2);
  EXPECT_FALSE(QFile::exists(pdf(QStringLiteral("oficina.pdf"))));
  EXPECT_EQ(recordada(), QStringLiteral("Forma A"));  // a preview remembers the choice too
}

// In each case the window "Rep Diferencias" is remembered, and the name shown in the box is the
// one remembered afterwards, even "Inexistente", while the current row does the printing.
TEST_F(ImprimirReporte1Test, ElNombreDelReporteSeMuestraYSeEligeCuandoLaCarpetaLoTiene) {
  guardaForma(QStringLiteral("General"), forma(QStringLiteral("GENERAL")));
  guardaForma(QStringLiteral("Solo faltante"), forma(QStringLiteral("SOLO FALTANTE")));
  struct Caso {
    const char* nombreRep;
    const char* recordada;
    const char* muestra;
    const char* imprime;
  };
  const Caso casos[] = {
      {"General", "Solo faltante", "General", "GENERAL"},             // named and in the folder: it is printed
      {"Solo faltante", "", "Solo faltante", "SOLO FALTANTE"},
      {"Inexistente", "Solo faltante", "Inexistente", "SOLO FALTANTE"},  // not in the folder: the current row prints
      {"", "General", "General", "GENERAL"},                          // empty: the dialog as without a name
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombreRep);
    recuerda(QString::fromUtf8(c.recordada), QStringLiteral("Rep Diferencias"));
    // The old file is removed so each case reads only its own print.
    QFile::remove(pdf(QStringLiteral("oficina.pdf")));
    TfImprimirReporte1 d;
    prepara(d);
    d.Ventana = QStringLiteral("Rep Diferencias");
    // ID 0 binds the 'SIN FOLIO' row.
    d.ID = 0;
    d.nombreRep = QString::fromUtf8(c.nombreRep);
    const int r = muestra(d, [&](TfImprimirReporte1& d) {
      EXPECT_EQ(d.vForma->text(), QString::fromUtf8(c.muestra));
      EXPECT_TRUE(d.bPrint->isEnabled());
      d.bPrint->click();
    });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(impreso().startsWith(QString::fromUtf8(c.imprime))) << impreso().toStdString();
    EXPECT_EQ(recordada(QStringLiteral("Rep Diferencias")), QString::fromUtf8(c.muestra));
  }
}

// A query on a missing table shows the database error with the table name, sets bit 16 in the
// message flags, keeps the dialog open and writes no file, so cancelling gives 2.
TEST_F(ImprimirReporte1Test, UnErrorDelReporteSeMuestraYNoCuentaComoImpreso) {
  guardaForma(QStringLiteral("Rota"), forma(QStringLiteral("ROTA"), QStringLiteral("select folio from tabla_que_no_existe where id = :id")));
  recuerda(QStringLiteral("Rota"));
  TfImprimirReporte1 d;
  prepara(d);
  const int r = muestra(d, [&](TfImprimirReporte1& d) {
    d.bPrint->click();
    ASSERT_NE(guion_.ultimoMensaje(), nullptr);
    EXPECT_TRUE(guion_.ultimoTexto().contains(QStringLiteral("TABLA_QUE_NO_EXISTE"))) << guion_.ultimoTexto().toStdString();
    EXPECT_EQ(guion_.ultimoMensaje()->flags & 16, 16);
    EXPECT_TRUE(d.isVisible());
    d.bCancel->click();
  });
  EXPECT_EQ(r, 2);
  EXPECT_FALSE(QFile::exists(pdf(QStringLiteral("oficina.pdf"))));
}

// The page-setup dialog starts from the template's Letter portrait page. A4 landscape and two
// copies give two pages of 842 by 595 points. The next dialog goes back to one Letter page, 612
// points wide.
TEST_F(ImprimirReporte1Test, PropiedadesYCopiasSeAplicanAEsaImpresionYLaSiguienteVuelveALaPlantilla) {
  guardaForma(QStringLiteral("Forma A"), forma(QStringLiteral("FORMA A")));
  recuerda(QStringLiteral("Forma A"));
  {
    TfImprimirReporte1 d;
    prepara(d);
    const int r = muestra(d, [&](TfImprimirReporte1& d) {
      // The user picks A4 landscape in the page-setup dialog.
      guion_.respondeModal([&](QDialog& dialogo) {
        auto& ps = dynamic_cast<QPageSetupDialog&>(dialogo);
        // It starts from the template's own page: letter, upright.
        EXPECT_EQ(ps.printer()->pageLayout().pageSize().id(), QPageSize::Letter);
        EXPECT_EQ(ps.printer()->pageLayout().orientation(), QPageLayout::Portrait);
        ps.printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
        return static_cast<int>(QDialog::Accepted);
      });
      d.bPropiedades->click();
      d.vCopias->setValue(2);
      d.bPrint->click();
    });
    EXPECT_EQ(r, 1);
  }
  const QString archivo = pdf(QStringLiteral("oficina.pdf"));
  EXPECT_EQ(prueba::paginasPdf(archivo), 2);
  EXPECT_NEAR(prueba::tamanoPdf(archivo).width(), 842, 1);
  EXPECT_NEAR(prueba::tamanoPdf(archivo).height(), 595, 1);
  EXPECT_TRUE(impreso().contains(QStringLiteral("FORMA A")));

  TfImprimirReporte1 d;
  prepara(d);
  EXPECT_EQ(muestra(d, [](TfImprimirReporte1& d) { d.bPrint->click(); }), 1);
  EXPECT_EQ(prueba::paginasPdf(archivo), 1);
  EXPECT_NEAR(prueba::tamanoPdf(archivo).width(), 612, 1);
}

// The system list ends with the PDF-file entry. Choosing it asks for a file with kTituloPdf and a
// name taken from Documento. An empty answer prints nothing and keeps the dialog open; the second
// answer is written.
TEST_F(ImprimirReporte1Test, LaImpresoraArchivoPdfPideElArchivoYLoEscribe) {
  informes::Impresoras::instalar(nullptr);  // the system's list, which ends with the PDF file
  guardaForma(QStringLiteral("Forma A"), forma(QStringLiteral("FORMA A")));
  recuerda(QStringLiteral("Forma A"));
  const QString elegido = pdf(QStringLiteral("elegido.pdf"));
  TfImprimirReporte1 d;
  prepara(d);
  const int r = muestra(d, [&](TfImprimirReporte1& d) {
    const int i = d.vPrinters->findText(informes::Impresoras::kArchivoPdf);
    ASSERT_EQ(i, d.vPrinters->count() - 1);
    d.vPrinters->setCurrentIndex(i);
    EXPECT_EQ(d.lbTipo->text(), QStringLiteral("Documento PDF"));
    // Cancelling the file dialog prints nothing and leaves the dialog open.
    guion_.respondeArchivo(QString());
    d.bPrint->click();
    EXPECT_TRUE(d.isVisible());
    guion_.respondeArchivo(elegido);
    d.bPrint->click();
  });
  EXPECT_EQ(r, 1);
  const auto pedidos = guion_.llamadas(apoyo::Llamada::Tipo::GuardarArchivo);
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].texto, TfImprimirReporte1::kTituloPdf);
  EXPECT_EQ(pedidos[0].nombre, QStringLiteral("Compra C000001234.pdf"));
  EXPECT_TRUE(prueba::plano(prueba::textoPdf(elegido)).contains(QStringLiteral("FORMA A C000001234")));
}

}  // namespace
