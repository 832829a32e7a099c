// The differences report window as a user meets it: its lists, the rights
// of its buttons, "Actualizar", the lines notice, the workbook export
// through the shell's opener, and the print through the report print dialog
// with the shipped templates, its rows gone afterwards.

#include "diferencias_fixture.h"
#include "principal_prueba.h"

#include "comun/imprimir_reporte1.h"
#include "comun/periodo_dlg.h"
#include "comun/periodo_store.h"
#include "inventario/modulos_inventario.h"
#include "inventario/rep_diferencias.h"
#include "plataforma/informes/almacen_plantillas.h"
#include "plataforma/informes/impresoras_pdf.h"
#include "plataforma/informes/pdf_texto.h"
#include "plataforma/vista/check_combo.h"
#include "plataforma/vista/lookup_combo.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

namespace conteo_test {
namespace {

using inventario::TfRep_Diferencias;

// Sets the rights word for module 133, a home folder under the company's temporary folder, and two
// ERP documents with known differences; helpers open the window, find its widgets, read grid cells
// and store the shipped print templates.
class RepDiferenciasTest : public DiferenciasFixture {
 protected:
  RepDiferenciasTest() {
    // Rights word 0x7; the rights test below shows bit 0x2 enabling export and bit 0x4 enabling
    // print.
    sesion_.Accesos[133] = 0x7;
    // The export test expects its workbook under this temporary folder.
    qputenv("HOME", erp_.carpetaTemporal().toLocal8Bit());
    const int a = articulo("00123");
    const int b = articulo("B2");
    movimiento(a, "E", 10, kCaptura);
    movimiento(b, "E", 4, kCaptura);
    doc1_ = docErp("INV000001", kEnvio.date());
    // Stock 10 minus counted 7.5.
    lineaErp(doc1_, a, "00123", 7.5);  // difference 2.5
    lineaErp(doc1_, b, "B2", 4);       // none
    doc2_ = docErp("INV000002", kEnvio.date().addDays(1));
    // Stock 4 minus counted 0.5.
    lineaErp(doc2_, b, "B2", 0.5);  // difference 3.5
    // Only 00123 has a price, so the report's value is 2.5 times 2 = $5.00.
    precio(a, 2);
  }
  ~RepDiferenciasTest() override {
    // The window goes before the printers are uninstalled, and later tests find no PDF printer
    // left installed.
    forma_.reset();
    informes::Impresoras::instalar(nullptr);
  }

  void abre() {
    // Any open window is replaced; its rights are copied from the session at this moment, so a
    // changed rights word needs another abre.
    forma_.reset(shell::TMForm::Crea<TfRep_Diferencias>());
    forma_->Acceso = sesion_.Accesos[133];
    forma_->resize(1200, 500);
    forma_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forma_.get()));
  }
  template <class T>
  T* c(const char* nombre) {
    // Looks the widget up by object name; a missing one is a non-fatal failure and a null return.
    T* w = forma_->findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
  }
  QString celda(int documento, int linea, int columna) {
    const QAbstractItemModel* m = forma_->cxGrid1->model();
    // Reads child row linea under the top-level row of the given document.
    return m->index(linea, columna, m->index(documento, 0)).data().toString();
  }
  void guardaPlantillas() {
    fb::Database db;
    db.conectar(erp_.parametros(erp::Base::Config));
    fb::Transaction tr(db);
    informes::AlmacenPlantillas almacen(db, tr);
    // The folder path is dereferenced directly, so the test fails hard if it cannot be made.
    const int carpeta =
        *almacen.carpeta({QStringLiteral("Dornalux"), QStringLiteral("Inventarios"), QStringLiteral("Formas")});
    for (const char* nombre : {"General", "Solo faltante"}) {
      // Reads "General" and "Solo faltante" from the QM_PLANTILLAS folder; a missing file stops
      // the helper.
      QFile f(QStringLiteral(QM_PLANTILLAS "/%1.xml").arg(QLatin1String(nombre)));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
      almacen.guarda(carpeta, QLatin1String(nombre), f.readAll());
    }
    // Committed so the window's own connection can read the templates.
    tr.commit();
  }

  int doc1_ = 0, doc2_ = 0;
  std::unique_ptr<TfRep_Diferencias> forma_;
};

TEST_F(RepDiferenciasTest, OpensWithItsListsAndShowsTheDocumentsOnActualizar) {
  abre();
  EXPECT_EQ(forma_->windowTitle(), "Reporte Diferencias");
  EXPECT_EQ(forma_->vPlazo->emptyText(), " < Seleccione un almacén >");
  EXPECT_FALSE(forma_->vPlazo->keyValue().isValid());
  EXPECT_GE(forma_->mAlmacenes->recordCount(), 2);
  EXPECT_TRUE(forma_->RadGeneral->isChecked());
  EXPECT_GT(forma_->FolderID, 0);
  EXPECT_EQ(forma_->Button1->toolTip(), "Actualizar la lista");
  EXPECT_EQ(forma_->ckClas->accionTodos()->text(), "&Seleccionar todos");
  EXPECT_EQ(forma_->CkValor->accionTodos()->text(), "&Select all");
  EXPECT_EQ(forma_->cxGrid1->model()->rowCount(), 0) << "empty until Actualizar";

  forma_->Button1->click();
  QTreeView* g = forma_->cxGrid1;
  ASSERT_EQ(g->model()->rowCount(), 2);
  EXPECT_TRUE(g->isExpanded(g->model()->index(0, 0)));
  // A document row shows folio, date and status in one text.
  EXPECT_EQ(g->model()->index(0, 0).data().toString(), "INV000001    10/05/2024    No aplicado");
  EXPECT_EQ(g->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // CLAVE NOMBRE CONTEO EXISTENCIA DIFERENCIA ENTRADA SALIDA TOTAL P.UNITARIO TOTAL PRECIO
  const QStringList esperada = {"00123", "ART 00123", "7.50", "10.00", "2.50", "0.00", "0.00", "7.50", "$2.00",
                                "$5.00"};
  // Quantities show two decimals and prices carry a dollar sign: 2.50 difference times $2.00 gives
  // $5.00.
  for (int col = 0; col < esperada.size(); ++col) EXPECT_EQ(celda(0, 0, col), esperada[col]) << col;
  EXPECT_EQ(g->model()->headerData(8, Qt::Horizontal).toString(), "P. UNITARIO");

  forma_->RadSoloDif->click();
  forma_->Button1->click();
  // With "Solo Diferencias", B2's line without a difference drops from the first document.
  EXPECT_EQ(g->model()->rowCount(g->model()->index(0, 0)), 1);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
}

// Once a warehouse is chosen, the empty choice at the top of the box
// brings every warehouse's documents back.
TEST_F(RepDiferenciasTest, TheEmptyWarehouseChoiceShowsAllWarehousesAgain) {
  abre();
  vista::LookupCombo* almacen = forma_->vPlazo;
  QTreeView* g = forma_->cxGrid1;
  // Index 0 is the empty choice, so the other warehouse is at 1 or 2, whichever is not kAlmacen.
  const int otro = almacen->findData(kAlmacen) == 1 ? 2 : 1;
  ASSERT_GT(almacen->count(), otro);
  almacen->setCurrentIndex(otro);
  forma_->Button1->click();
  // Both documents belong to kAlmacen, so the other warehouse shows none.
  EXPECT_EQ(g->model()->rowCount(), 0);
  almacen->setCurrentIndex(almacen->findData(kAlmacen));
  forma_->Button1->click();
  EXPECT_EQ(g->model()->rowCount(), 2);
  almacen->setCurrentIndex(otro);
  const int vacio = almacen->findText(almacen->emptyText());
  ASSERT_EQ(vacio, 0);
  almacen->setCurrentIndex(vacio);
  forma_->Button1->click();
  EXPECT_EQ(g->model()->rowCount(), 2);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
}

TEST_F(RepDiferenciasTest, RightsEnableExportAndPrint) {
  // Each tuple is a rights word with the expected state of the export and print buttons.
  for (auto [acceso, exporta, imprime] : {std::tuple{0x1, false, false}, {0x3, true, false}, {0x5, false, true},
                                          {0x7, true, true}}) {
    sesion_.Accesos[133] = acceso;
    abre();
    EXPECT_EQ(forma_->btnExportar->isEnabled(), exporta) << acceso;
    EXPECT_EQ(forma_->btnImprimir->isEnabled(), imprime) << acceso;
  }
}

TEST_F(RepDiferenciasTest, TooManyTickedLinesStopsAfterTheFirstDocument) {
  // 34 five-digit ids plus 33 commas make 203 characters, over the 200 limit.
  for (int i = 0; i < 34; ++i)  // 34 ids of five digits joined: 203 characters
    ejecuta(QStringLiteral("INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, ES_PREDET) "
                           "VALUES (%1, 'L%1', 'N')").arg(10000 + i));
  abre();
  forma_->ckLineas->showPopup();
  forma_->ckLineas->hidePopup();
  ASSERT_GE(forma_->ckLineas->cuenta(), 34);
  // Ticks every line, so the joined ids pass the limit.
  forma_->ckLineas->accionTodos()->trigger();
  forma_->Button1->click();
  EXPECT_EQ(guion_.textos(), QStringList{"Reduzca la cantidad de lineas seleccionadas"});
  // The notice ends the load after the first document, which keeps no lines.
  ASSERT_EQ(forma_->reporte().documentos.size(), 1u);
  EXPECT_TRUE(forma_->reporte().lineas.empty());
  // Ticking groups empties the lines for the new choice.
  forma_->ckGrupos->agrega(QStringLiteral("otro"));
  // Ticking a new group empties the line choices made for the earlier groups.
  forma_->ckGrupos->setMarcado(forma_->ckGrupos->cuenta() - 1, true);
  EXPECT_EQ(forma_->ckLineas->cuenta(), 0);
}

TEST_F(RepDiferenciasTest, ExportWritesTheWorkbookInDocumentsAndOpensIt) {
  abre();
  forma_->btnExportar->click();
  // Before "Actualizar" nothing is loaded, so export shows the notice and opens nothing.
  EXPECT_EQ(guion_.textos(), QStringList{"No tiene folios de inventarios sin aplicar."});
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::AbrirConShell).empty());

  guion_.limpia();
  forma_->Button1->click();
  // The second document is unticked, leaving the first one to export.
  forma_->cxGrid1->model()->setData(forma_->cxGrid1->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
  forma_->btnExportar->click();
  const auto abiertos = guion_.llamadas(apoyo::Llamada::Tipo::AbrirConShell);
  ASSERT_EQ(abiertos.size(), 1u);
  const QString ruta = abiertos[0].texto;
  EXPECT_TRUE(ruta.startsWith(erp_.carpetaTemporal())) << ruta.toStdString();
  // The name joins the report title with the clock's date and time.
  EXPECT_TRUE(ruta.endsWith(QStringLiteral("Reporte Diferencias 2024-05-10 120000.xlsx"))) << ruta.toStdString();
  EXPECT_TRUE(QFile::exists(ruta));
  EXPECT_TRUE(guion_.textos().isEmpty());

  // The shell opener now fails, so the window tells where the file was saved.
  guion_.shellAbre(false);
  // One second later gives a new name, 120001, instead of reusing the first file.
  sistema::RelojFijo despues(kEnvio.addSecs(1));
  forma_->btnExportar->click();
  ASSERT_EQ(guion_.textos().size(), 1);
  EXPECT_TRUE(guion_.ultimoTexto().startsWith("No hay un programa para abrir el libro. Quedó guardado en: "));
  EXPECT_TRUE(guion_.ultimoTexto().endsWith("120001.xlsx"));
}

// The print stages the ticked lines under its own number, the shipped
// template prints them with the grid's totals, and the rows go afterwards.
TEST_F(RepDiferenciasTest, PrintThroughTheDialogWithTheShippedTemplate) {
  // The print dialog needs the shipped templates in the configuration base.
  guardaPlantillas();
  informes::ImpresorasPdf impresoras;
  const QString pdf = erp_.carpetaTemporal() + QStringLiteral("/diferencias.pdf");
  // A PDF printer writing to a file the test reads back.
  impresoras.agrega(QStringLiteral("PDF"), pdf);
  informes::Impresoras::instalar(&impresoras);
  abre();
  forma_->Button1->click();

  int impresion = 0, carpeta = 0;
  double filas = 0;
  QString nombre;
  // Runs when the print dialog opens: it records the print number, folder and report name, counts
  // the staged rows before printing, then prints.
  const auto imprime = [&](QDialog& d) {
    auto* dialogo = qobject_cast<comun::TfImprimirReporte1*>(&d);
    EXPECT_NE(dialogo, nullptr);
    if (!dialogo) return 2;
    impresion = dialogo->ID;
    carpeta = dialogo->FolderID;
    nombre = dialogo->nombreRep + u'|' + dialogo->Sistema + u'|' + dialogo->Ventana + u'|' + dialogo->Documento;
    filas = numero(QStringLiteral("SELECT COUNT(*) FROM KVR_TEMPORAL WHERE IMPRESION = :p"), {{"p", impresion}});
    dialogo->bPrint->click();
    return dialogo->result();
  };
  guion_.respondeModal(imprime);
  forma_->btnImprimir->click();
  EXPECT_EQ(nombre, "General|Inventarios|Rep Diferencias|Diferencias");
  EXPECT_EQ(carpeta, forma_->FolderID);
  EXPECT_GT(impresion, 0);
  // Two lines of the first document and one of the second are staged.
  EXPECT_EQ(filas, 3);
  // After printing no staged rows remain under any number.
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_TEMPORAL")), 0);
  const QString texto = prueba::plano(prueba::textoPdf(pdf));
  // The grid's sums: counted 7.50 + 4.00 + 0.50, difference 2.50 + 0 + 3.50, value $5.00.
  for (const char* t : {"INV000001", "INV000002", "Total general 12.00 6.00 $5.00", "00123"})
    EXPECT_TRUE(texto.contains(QLatin1String(t))) << t << "\n" << texto.toStdString();
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();

  // "Solo Diferencias" prints with "Solo faltante", which leaves out the line without a difference.
  forma_->RadSoloDif->setChecked(true);
  // Removed so the text read next comes from the second print only.
  QFile::remove(pdf);
  guion_.respondeModal(imprime);
  forma_->btnImprimir->click();
  EXPECT_TRUE(nombre.startsWith("Solo faltante|")) << nombre.toStdString();
  const QString faltante = prueba::plano(prueba::textoPdf(pdf));
  // Counted 7.50 + 0.50 = 8.00, without B2's 4.00 line; difference and value are unchanged.
  EXPECT_TRUE(faltante.contains("Total general 8.00 6.00 $5.00")) << faltante.toStdString();
  EXPECT_TRUE(faltante.contains("Reporte de diferencias: solo faltante"));
  EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KVR_TEMPORAL")), 0);
}

// A period chosen in the dialog is stored under "VisorREPORTES" and the list reloads for it.
TEST_F(RepDiferenciasTest, ThePeriodIsStoredForTheReportAndReloads) {
  abre();
  guion_.respondeModal([](QDialog& d) {
    auto* dlg = qobject_cast<comun::TfPeriodo*>(&d);
    if (!dlg) return 0;
    // g5 selects the "Hoy" period.
    dlg->g5->setChecked(true);  // "Hoy"
    return static_cast<int>(QDialog::Accepted);
  });
  forma_->BtnPeriodo->click();
  EXPECT_EQ(forma_->periodo().cPeriodo, comun::Periodo::Hoy);
  // The stored value starts "5;" for "Hoy", and the entries view keeps nothing.
  EXPECT_TRUE(comun::PeriodoStore(sesion_).LeeValor(comun::VistaPeriodo::Reportes).startsWith("5;"));
  EXPECT_TRUE(comun::PeriodoStore(sesion_).LeeValor(comun::VistaPeriodo::Entradas).isEmpty());
  // After the reload only the first document is listed.
  ASSERT_EQ(forma_->reporte().documentos.size(), 1u);
  EXPECT_EQ(forma_->reporte().documentos[0].folio, "INV000001");
  // Opened again, the window starts with the stored period.
  abre();
  EXPECT_EQ(forma_->periodo().cPeriodo, comun::Periodo::Hoy);
  EXPECT_FALSE(forma_->vPeriodo->text().trimmed().isEmpty());
}

TEST_F(RepDiferenciasTest, LooksRight) {
  abre();
  forma_->ckGrupos->agrega(QStringLiteral("Ferretería"));
  forma_->ckGrupos->agrega(QStringLiteral("Pinturas"));
  forma_->ckGrupos->accionTodos()->trigger();
  forma_->Button1->click();
  // Lets pending paint events run before the grab.
  QTest::qWait(50);
  // Only a successful save is checked; the picture is left for a person to look at.
  EXPECT_TRUE(forma_->grab().save(QStringLiteral("/tmp/rep_diferencias.png")));
}

// Module 133 through the main window's launcher, with the user's rights word.
TEST(ModulosInventario, Module133OpensTheDifferencesReport) {
  PrincipalPrueba p;
  shell::TfMain& w = p.w();
  // The inventory modules are registered with the launcher before module 133 is opened.
  inventario::RegistraModulosInventario(*w.lanzador);
  // Rights 0x3: export without print, which the button checks below confirm.
  w.sesion().Accesos[133] = 0x3;
  w.show();
  w.lanzador->AbreModulo(133, QString());
  auto* forma = qobject_cast<TfRep_Diferencias*>(w.lanzador->Forma(133));
  // A null window means the open failed; the scripted messages are printed to show why.
  ASSERT_NE(forma, nullptr) << p.guion.textos().join('|').toStdString();
  EXPECT_EQ(forma->windowTitle(), QStringLiteral("Reporte Diferencias"));
  EXPECT_TRUE(forma->btnExportar->isEnabled());
  EXPECT_FALSE(forma->btnImprimir->isEnabled());
  EXPECT_TRUE(p.guion.textos().isEmpty()) << p.guion.textos().join('|').toStdString();
}

}  // namespace
}  // namespace conteo_test
