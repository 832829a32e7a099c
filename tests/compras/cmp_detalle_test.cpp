// The purchase editor as a user meets it on the demo company: a new
// document of each type, a stored one loaded, the supplier box, the
// warehouses a user may see, the invoice and folio boxes, the lines typed
// into the embedded grid, the closing question.

#include "codigos_prueba.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "compras/cmp_detalle.h"
#include "compras/modulos_compras.h"
#include "comun/lista_seleccion.h"
#include "compras/lineas_compra.h"
#include "compras/panel_lineas.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/rejilla_lineas.h"
#include "shell/lanzador.h"
#include "shell/main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using compras::Tfcmp_detalle;
using compras::TipoDocumento;

// --- the header's rules, apart from the window -----------------------------------

TEST(ReglasEncabezadoCompra, FolioManualYFacturaSiguenSusPatrones) {
  // Each case pairs a typed folio and a series setting with whether ValidaFolioManual accepts it;
  // an empty returned message means accepted.
  struct Caso {
    const char* folio;
    const char* serie;
    bool pasa;
  };
  // With series "A", "AB123" is accepted while "123", "ABCD1" and "AB" are refused; with "@" the
  // digits "123" pass and "A123" does not; with an empty series "A1" passes.
  const Caso casos[] = {{"AB123", "A", true},  {"123", "A", false}, {"ABCD1", "A", false}, {"AB", "A", false},
                        {"123", "@", true},    {"A123", "@", false}, {"A1", "", true}};
  // The streamed folio and series name the failing case, since all cases share one assertion.
  for (const Caso& c : casos)
    EXPECT_EQ(compras::ValidaFolioManual(QString::fromLatin1(c.folio), QString::fromLatin1(c.serie)).isEmpty(), c.pasa)
        << c.folio << " / " << c.serie;
  // A folio of blanks only gets the generic message rather than the series one.
  EXPECT_EQ(compras::ValidaFolioManual(QStringLiteral("  "), QStringLiteral("A")),
            QStringLiteral("Debe indicar un folio válido."));
  // Digits with no letters under series "A" give the missing-series message, the same one the
  // folio box shows in LaFacturaYElFolioRevisanLoTecleado.
  EXPECT_EQ(compras::ValidaFolioManual(QStringLiteral("12"), QStringLiteral("A")),
            QStringLiteral("El folio no contiene una serie, favor de verificar."));
  // Accepted invoices here are digits alone or up to three uppercase letters before digits.
  for (const char* si : {"12", "AB12", "ABC0001"}) EXPECT_TRUE(compras::FacturaValida(QString::fromLatin1(si))) << si;
  // Four letters, letters alone, empty text, a trailing letter and lowercase letters are all
  // refused.
  for (const char* no : {"ABCD12", "AB", "", "12A", "ab12"})
    EXPECT_FALSE(compras::FacturaValida(QString::fromLatin1(no))) << no;
}

// --- the window ------------------------------------------------------------------

class CmpDetalleTest : public ::testing::Test {
 protected:
  // Each test starts on the demo company with these four purchase settings; a test may overwrite
  // one with ajuste before it opens a window.
  CmpDetalleTest() {
    apoyo::aseguraAplicacion();
    erp_.conecta(sesion_);
    ajuste("serie", "A");
    ajuste("serieOC", "OC");
    ajuste("serieR", "RM");
    ajuste("almacen", "19");
  }
  // The window goes first; deleting the data of a null QPointer does nothing, so tests that
  // already deleted the window or had it delete itself are covered. RollbackUpdate then runs
  // before the session is uninstalled.
  ~CmpDetalleTest() override {
    delete f_.data();
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  // Writes one setting under the "ComprasHarnelo" key, the same place the constructor writes its
  // defaults.
  void ajuste(const char* nombre, const char* valor) {
    QString v = QString::fromLatin1(valor);
    comun::ValorRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QString::fromLatin1(nombre), v, false);
  }
  // Runs SQL on the temporary company database, to shape demo data before a window loads it.
  void ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }

  // The document type is handed over before show, so the window is shown already holding a new
  // document.
  Tfcmp_detalle& abreNuevo(TipoDocumento tipo) {
    f_ = shell::TMForm::Crea<Tfcmp_detalle>();
    f_->edicion().EntregaNuevo(tipo);
    muestra();
    return *f_;
  }
  // A folio that is not found makes the window close itself during load (see the "A99" case).
  Tfcmp_detalle& abreGuardado(TipoDocumento tipo, const QString& folio) {
    f_ = shell::TMForm::Crea<Tfcmp_detalle>();
    f_->edicion().EntregaGuardado({.folio = folio, .tipo = tipo});
    muestra();
    return *f_;
  }
  // After show the window may already be gone or hidden, so the exposure wait and activation only
  // run while one is still visible.
  void muestra() {
    f_->show();
    if (f_ && f_->isVisible()) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(f_.data()));
      f_->activateWindow();
    }
    QApplication::processEvents();
  }
  // Finds a widget by object name for widgets the form does not expose as members; yields null
  // when none has that name.
  template <class W>
  W* w(const char* nombre) {
    return f_->findChild<W*>(QString::fromLatin1(nombre));
  }
  // Each character goes to whatever has the focus at that moment, since Enter moves it; the 60 ms
  // wait lets the previous key's events run first.
  static void teclea(const QString& texto) {
    for (QChar ch : texto) {
      QTest::qWait(60);
      if (ch == QLatin1Char('\r')) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    QApplication::processEvents();
  }
  // Enter on the supplier box runs the lookup of the typed key.
  void escribeProveedor(const QString& clave) {
    f_->vProv->setFocus();
    f_->vProv->setText(clave);
    QTest::keyClick(f_->vProv, Qt::Key_Return);
    QApplication::processEvents();
  }

  // A temporary ERP with the demo company installed; the tests' supplier, article and warehouse
  // ids come from its data.
  apoyo::ErpTemporal erp_{{.conDemo = true, .instalada = true}};
  comun::Sesion sesion_;
  // Records every message and modal the window raises and answers them from the test's script.
  apoyo::DialogosGuion guion_;
  // A QPointer so that a window that deletes itself on close leaves it null, which the tests
  // check.
  QPointer<Tfcmp_detalle> f_;
};

TEST_F(CmpDetalleTest, CadaTipoNuevoTieneSuTituloFacturaYFolio) {
  // One new document per case, with the expected title, invoice label, folio mode and status.
  struct Caso {
    const char* tipo;
    const char* serie;  // the type's series setting
    const char* titulo;
    const char* rotulo;  // empty: vFactura hidden
    bool manual;
    const char* estatus;
  };
  // An empty series setting makes the folio manual and its box editable, as in the "R" and second
  // "C" cases; only the order hides the invoice box.
  const Caso casos[] = {
      {"O", "OC", "Orden de compra", "", false, "P"},
      {"R", "", "Recepción de mercancía", "Remisión:", true, "P"},
      {"C", "A", "Compra", "Factura:", false, "N"},
      {"C", "", "Compra", "Factura:", true, "N"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + "/" + c.serie);
    // Each type reads its own series setting: "O" uses serieOC, "R" uses serieR, a purchase uses
    // serie.
    ajuste(c.tipo == QLatin1String("O") ? "serieOC" : c.tipo == QLatin1String("R") ? "serieR" : "serie", c.serie);
    Tfcmp_detalle& f = abreNuevo(codigos_prueba::tipo(c.tipo));
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(f.lbTipo->text(), QString::fromUtf8(c.titulo));
    // The invoice box is visible exactly when the case has a label.
    EXPECT_EQ(f.vFactura->isVisible(), *c.rotulo != 0);
    if (*c.rotulo) {
      EXPECT_EQ(f.Label5->text(), QString::fromUtf8(c.rotulo));
    }
    EXPECT_EQ(f.edicion().SerieMan(), c.manual);
    // The folio box is read-only exactly when the series is automatic.
    EXPECT_EQ(f.vFolio->isReadOnly(), !c.manual);
    EXPECT_EQ(f.edicion().Serie(), QString::fromLatin1(c.serie));
    EXPECT_EQ(f.edicion().estatus(), codigos_prueba::estatus(c.estatus));
    // The warehouse comes from the "almacen" setting written by the fixture.
    EXPECT_EQ(f.edicion().CveAlmacen(), 19);
    EXPECT_EQ(f.edicion().CveProv(), 0);
    EXPECT_TRUE(f.bEdit->isChecked());
    EXPECT_EQ(f.vFecha->date(), QDate::currentDate());
    // A new document starts with one row in the grid.
    EXPECT_EQ(f.panel().lineas().filas(), 1);
    EXPECT_TRUE(f.tHora->isActive());  // the clock runs for a new document
    EXPECT_TRUE(f.bSaveClose->isEnabled());
    EXPECT_TRUE(f.bSaveNew->isEnabled());
    EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
    // Deleted so the next case opens a fresh window under its own setting.
    delete f_.data();
  }
}

TEST_F(CmpDetalleTest, UnaCompraGuardadaMuestraSuEncabezadoYSusLineas) {
  // Header id 9001 with warehouse 442, discount type 'I' of 25.5, status 'F', FORMA_EMITIDA 'S'
  // and a creation time of 16:05.
  ejecuta(QStringLiteral(
      "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, CLAVE_PROV, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, "
      "ESTATUS, TIPO_DSCTO, DSCTO_PCTJE, DSCTO_IMPORTE, FOLIO_PROV, DESCRIPCION, FORMA_EMITIDA, TIENE_CFD, "
      "FECHA_HORA_CREACION) VALUES (9001, 'C', 'A00000015', DATE '2026-11-03', 'FERNOR', 511, 442, 1, 'F', 'I', 0, "
      "25.5, 'B00000012', 'Entrega parcial', 'S', 'N', TIMESTAMP '2026-11-03 16:05:00')"));
  // A0002 is inserted before A0001, both at position 7, to show the load keeps stored order; each
  // line is 4 units at 12.5 with 10 percent discount.
  for (const char* clave : {"A0002", "A0001"})
    ejecuta(QStringLiteral(
                "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES, "
                "UNIDADES_REC_DEV, UNIDADES_A_REC, UMED, CONTENIDO_UMED, PRECIO_UNITARIO, PCTJE_DSCTO, "
                "PRECIO_TOTAL_NETO, POSICION) SELECT -1, 9001, K.CLAVE_ARTICULO, K.ARTICULO_ID, 4, 0, 0, 'PZA', 1, "
                "12.5, 10, 45, 7 FROM CLAVES_ARTICULOS K WHERE K.CLAVE_ARTICULO = '%1'")
                .arg(QLatin1String(clave)));
  // The short folio "A15" is expanded to "A00000015": the series followed by the number
  // zero-padded to nine characters in all.
  Tfcmp_detalle& f = abreGuardado(TipoDocumento::Compra, QStringLiteral("A15"));
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(f.edicion().Id_Doc(), 9001);
  EXPECT_EQ(f.edicion().FolioX(), 9001);
  EXPECT_EQ(f.vFolio->text(), QStringLiteral("A00000015"));
  EXPECT_EQ(f.vFecha->date(), QDate(2026, 11, 3));
  // The stored "B00000012" is shown without its padding zeros.
  EXPECT_EQ(f.vFactura->text(), QStringLiteral("B12"));
  EXPECT_EQ(f.vObs->toPlainText(), QStringLiteral("Entrega parcial"));
  // 16:05 is shown on a twelve-hour clock as "4:05 pm".
  EXPECT_EQ(f.lHora->text(), QStringLiteral("4:05 pm"));
  EXPECT_FALSE(f.tHora->isActive());  // the creation time stays
  EXPECT_EQ(f.edicion().CveProv(), 511);
  EXPECT_EQ(f.edicion().proveedor().ClaveProvStr, QStringLiteral("FERNOR"));
  EXPECT_EQ(f.vProv->text(), QStringLiteral("Ferretera del Norte, S.A. de C.V."));
  EXPECT_EQ(f.edicion().proveedor().PlazoProv, 502);
  EXPECT_EQ(f.edicion().CveAlmacen(), 442);  // the stored warehouse, not the setting's
  EXPECT_EQ(f.vMonedas->keyValue().toInt(), 1);
  // Any discount type other than "P" is an amount.
  EXPECT_EQ(w<QComboBox>("vTipoDesc")->currentText(), QStringLiteral("importe"));
  // 25.5 is shown with two decimals.
  EXPECT_EQ(w<QLineEdit>("vDescExtra")->text(), QStringLiteral("25.50"));
  // FORMA_EMITIDA 'S' checks the printed box.
  EXPECT_TRUE(f.chb_impresa->isChecked());
  // Status 'F' shows the invoiced marker and hides every other status marker.
  EXPECT_TRUE(f.iFacturada->isVisible());
  for (QLabel* otro : {f.iPendiente, f.iRecibida, f.iCancelada, f.iDevuelta, f.iNormal})
    EXPECT_FALSE(otro->isVisible()) << otro->objectName().toStdString();
  // Neither elaborate button is enabled for this stored invoiced purchase.
  EXPECT_FALSE(f.bElaboraCM->isEnabled());
  EXPECT_FALSE(f.bElaboraR->isEnabled());
  // Viewing: the boxes are read-only and the loaded observations changed nothing.
  EXPECT_FALSE(f.bEdit->isChecked());
  EXPECT_TRUE(f.vProv->isReadOnly());
  EXPECT_TRUE(f.vObs->isReadOnly());
  // Filling the observations during the load does not count as a change.
  EXPECT_FALSE(f.edicion().Modificado());
  const auto& l = f.panel().lineas();
  ASSERT_EQ(l.filas(), 2);
  EXPECT_EQ(l.linea(0).Clave, QStringLiteral("A0002"));  // in the order stored
  EXPECT_DOUBLE_EQ(l.linea(0).Cantidad, 4);
  // The line's amount holds the stored unit price, 12.5, not the net total.
  EXPECT_EQ(l.linea(0).Importe, compras::Dinero::lee(QStringLiteral("12.5")).value());
  EXPECT_DOUBLE_EQ(l.linea(0).Descuento, 10);
  EXPECT_EQ(l.linea(0).MonedaID, 1);
  EXPECT_GT(l.linea(1).Id_det, l.linea(0).Id_det);
  EXPECT_EQ(l.textoPartidas(), QStringLiteral("Partidas: 2"));
  // Closing a window that only shows asks nothing.
  f.close();
  // No question was raised by the close.
  EXPECT_TRUE(guion_.textos().isEmpty());
}

// The demo order OC1 loads pending, with the received column shown, three lines and a percentage
// discount.
TEST_F(CmpDetalleTest, UnaOrdenPendienteMuestraRecibidasYUnFolioAusenteCierra) {
  Tfcmp_detalle& f = abreGuardado(TipoDocumento::Orden, QStringLiteral("OC1"));
  EXPECT_TRUE(f.iPendiente->isVisible());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Orden de compra"));
  EXPECT_FALSE(f.vFactura->isVisible());
  EXPECT_FALSE(f.panel().rejilla()->isColumnHidden(compras::LineasCompra::Recibido));
  EXPECT_EQ(f.panel().lineas().filas(), 3);
  EXPECT_EQ(w<QComboBox>("vTipoDesc")->currentText(), QStringLiteral("porcentaje"));
  delete f_.data();

  // "A99" is padded to "A00000099" in the notice, and the window does not stay up.
  abreGuardado(TipoDocumento::Compra, QStringLiteral("A99"));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("No se encontró la compra con folio: A00000099"));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  // Either the window deleted itself or it is hidden.
  EXPECT_TRUE(!f_ || !f_->isVisible());
}

TEST_F(CmpDetalleTest, LaClaveDelProveedorLoEligeOLoRechaza) {
  // Supplier 512, PAPCEN, is given status 'B' so its key is refused as withdrawn.
  ejecuta(QStringLiteral("UPDATE PROVEEDORES SET ESTATUS = 'B' WHERE PROVEEDOR_ID = 512"));
  struct Caso {
    const char* clave;
    int proveedor;     // 0: refused
    const char* texto;  // the notice; empty when none
    const char* titulo;
  };
  // The notice ends with two "\r" and the key typed; a valid supplier raises no notice.
  const Caso casos[] = {
      {"DISSUS", 0, "El proveedor está suspendido para compras\r\rDISSUS", "Validando proveedor"},
      {"PAPCEN", 0, "El proveedor está dado de baja\r\rPAPCEN", "Validando proveedor"},
      {"NOHAY", 0, "No fue posible encontrar al proveedor con clave = NOHAY", "Aviso del sistema"},
      {"IMPGLO", 513, "", ""},
  };
  // One window serves all cases; each starts from FERNOR chosen so a refusal must clear a
  // supplier, not merely leave none.
  Tfcmp_detalle& f = abreNuevo(TipoDocumento::Compra);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    // A supplier chosen before: a refusal leaves the document without one.
    escribeProveedor(QStringLiteral("FERNOR"));
    ASSERT_EQ(f.edicion().CveProv(), 511);
    // Counting calls before the key proves it raised exactly one notice or none.
    const std::size_t antes = guion_.llamadas().size();
    escribeProveedor(QString::fromLatin1(c.clave));
    EXPECT_EQ(f.edicion().CveProv(), c.proveedor);
    // The header copy of the supplier id agrees with the edit's.
    EXPECT_EQ(f.edicion().encabezado().CveProv, c.proveedor);
    if (*c.texto) {
      ASSERT_EQ(guion_.llamadas().size(), antes + 1);
      EXPECT_EQ(guion_.ultimoTexto(), QString::fromUtf8(c.texto));
      EXPECT_EQ(guion_.ultimoMensaje()->titulo, QString::fromUtf8(c.titulo));
      // A refusal clears the key and name left by FERNOR.
      EXPECT_TRUE(f.edicion().proveedor().ClaveProvStr.isEmpty());
      EXPECT_TRUE(f.edicion().proveedor().NombreProv.isEmpty());
    } else {
      EXPECT_EQ(guion_.llamadas().size(), antes);
      EXPECT_EQ(f.vProv->text(), QStringLiteral("Importadora Global, S.A. de C.V."));
      EXPECT_EQ(f.edicion().proveedor().ClaveProvStr, QStringLiteral("IMPGLO"));
      EXPECT_EQ(f.edicion().proveedor().PlazoProv, 504);
      EXPECT_EQ(f.vMonedas->keyValue().toInt(), 431);  // the supplier's currency
      EXPECT_EQ(f.vProv->toolTip(), QStringLiteral("IGL010320EF3\nBlvd. Aeropuerto 7\n\n"));
      // A valid supplier sends the focus on to the observations.
      EXPECT_EQ(QApplication::focusWidget(), f.vObs);
    }
  }
  // A text longer than a key is not looked up.
  const std::size_t antes = guion_.llamadas().size();
  // 21 characters: no notice is raised and the focus still moves to the observations.
  escribeProveedor(QString(21, QLatin1Char('X')));
  EXPECT_EQ(guion_.llamadas().size(), antes);
  EXPECT_EQ(QApplication::focusWidget(), f.vObs);
}

TEST_F(CmpDetalleTest, ExcelImportarLlenaLasLineasDeUnaCompraNueva) {
  Tfcmp_detalle& f = abreNuevo(TipoDocumento::Compra);
  escribeProveedor(QStringLiteral("FERNOR"));
  ASSERT_EQ(f.edicion().CveProv(), 511);
  ASSERT_TRUE(f.bDoExcel->isEnabled());
  auto* importar = f.findChild<QAction*>(QStringLiteral("bImportar"));
  ASSERT_NE(importar, nullptr);
  guion_.limpia();
  // The file dialog is answered with the demo lines file, and the import dialog by pressing its
  // bNext button.
  guion_.respondeArchivo(QStringLiteral(QM_DEMO_LINEAS));
  guion_.respondeModal([](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("bNext"))->click();
    return d.result();
  });
  importar->trigger();
  // The only message is the count of imported lines, matching the four lines in the grid.
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("Se importaron 4 partidas")});
  EXPECT_EQ(f.panel().lineas().textoPartidas(), QStringLiteral("Partidas: 4"));
}

TEST_F(CmpDetalleTest, ElUsuarioEligeProveedorYTecleaDosArticulos) {
  sesion_.Accesos[129] = 0x200000;  // "Consultar artículos"
  Tfcmp_detalle& f = abreNuevo(TipoDocumento::Compra);
  EXPECT_TRUE(f.bListaArt->isEnabled());
  // The article list needs a supplier first.
  f.bListaArt->click();
  // Clicking the list before any supplier only gives this notice.
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Primero debe seleccionar un proveedor"));
  escribeProveedor(QStringLiteral("FERNOR"));
  ASSERT_EQ(f.edicion().CveProv(), 511);
  f.panel().rejilla()->setFocus();
  QApplication::processEvents();
  // The Enters after A0001 carry the cursor through its row to a new line, where A0002 is typed.
  teclea(QStringLiteral("A0001\r\r\r\rA0002\r"));
  // Still one notice: the typing itself raised none.
  EXPECT_TRUE(guion_.cuenta(QStringLiteral("Primero debe seleccionar un proveedor")) == 1)
      << guion_.textos().join('|').toStdString();
  const auto& l = f.panel().lineas();
  ASSERT_GE(l.filas(), 2);
  EXPECT_EQ(l.linea(0).Clave, QStringLiteral("A0001"));
  EXPECT_EQ(l.linea(1).Clave, QStringLiteral("A0002"));
  EXPECT_GT(l.linea(0).Importe, compras::Dinero());  // the supplier's price
  EXPECT_EQ(l.textoPartidas(), QStringLiteral("Partidas: 2"));

  // A picker that finds no purchase prices of the supplier gives the window back for another one.
  f.PrimeraV = false;
  // Puts the window in the state the call must undo: the first-time flag off and the supplier box
  // locked.
  f.vProv->setReadOnly(true);
  f.panel().SinPreciosDeCompra();
  QApplication::processEvents();
  EXPECT_TRUE(f.PrimeraV);
  EXPECT_FALSE(f.vProv->isReadOnly());
  EXPECT_EQ(QApplication::focusWidget(), f.vProv);

  // Leaving the edit asks; No keeps the window and its lines.
  guion_.responde(7);
  // The scripted 7 is the No answer to the closing question.
  f.close();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("¿Desea cancelar la edición de la Compra?"));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Salir"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFFF, 292);
  // No kept the window alive and shown.
  ASSERT_TRUE(f_);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(l.textoPartidas(), QStringLiteral("Partidas: 2"));
}

// A value refused with a message box (up a while, as a person reads it)
// leaves the cursor on its cell: the key that removes a line then removes
// that line, not the first.
TEST_F(CmpDetalleTest, TrasUnRechazoElCursorSigueEnLaCeldaRechazada) {
  // Discount and cost editing are enabled so those cells take typed values and can refuse them.
  ajuste("editar_descuento", "Si");
  ajuste("editar_costo", "Si");
  Tfcmp_detalle& f = abreNuevo(TipoDocumento::Compra);
  escribeProveedor(QStringLiteral("FERNOR"));
  ASSERT_EQ(f.edicion().CveProv(), 511);
  vista::RejillaLineas* g = f.panel().rejilla();
  g->setFocus();
  QApplication::processEvents();
  // Three lines, so row 2 is the last and a removal of the first row would be visible.
  teclea(QStringLiteral("A0001\r\r\r\rA0002\r\r\r\rA0003\r"));
  const auto& l = f.panel().lineas();
  ASSERT_EQ(l.textoPartidas(), QStringLiteral("Partidas: 3")) << guion_.textos().join('|').toStdString();
  struct Caso {
    int columna;
    const char* valor;
    int visible;  // ms the message stays up; 0: answered at once
  };
  // A discount of 150 both answered at once and left up 150 ms, a negative price and a negative
  // quantity; each is refused with one message.
  for (const Caso& c : {Caso{compras::LineasCompra::Dscto, "150", 0}, Caso{compras::LineasCompra::Dscto, "150", 150},
                        Caso{compras::LineasCompra::Precio, "-5", 150}, Caso{compras::LineasCompra::Cantidad, "-1", 150}}) {
    SCOPED_TRACE(std::string(c.valor) + " " + std::to_string(c.visible));
    guion_.avisosVisibles(c.visible);
    // The cursor goes to the third line's cell for this case.
    g->setCurrentIndex(l.index(2, c.columna));
    g->setFocus();
    guion_.limpia();
    teclea(QString::fromLatin1(c.valor) + u'\r');
    // Longer than the 150 ms the message stays up, so it has closed and its aftermath run before
    // the cursor is checked.
    QTest::qWait(300);
    ASSERT_EQ(guion_.textos().size(), 1) << guion_.textos().join('|').toStdString();
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(g->currentIndex().column(), c.columna);
  }
  // Ctrl+Delete removes the line under the cursor; with the cursor kept on row 2, A0003 goes and
  // the first two lines remain.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(l.textoPartidas(), QStringLiteral("Partidas: 2"));
  EXPECT_EQ(l.linea(0).Clave, QStringLiteral("A0001"));
  EXPECT_EQ(l.linea(1).Clave, QStringLiteral("A0002"));
}

TEST_F(CmpDetalleTest, LosAlmacenesSeLimitanConElDerechoDelUsuario) {
  struct Caso {
    std::uint32_t acceso;
    const char* usuario;
    int almacenes;  // -1: every warehouse of the company
  };
  int todos = erp_.valor(erp::Base::Empresa, QStringLiteral("SELECT COUNT(*) FROM ALMACENES"))->aInt();
  // With right 0x400000 CAJERO sees 2 warehouses and ANA none; without it, or for SYSDBA, all are
  // offered.
  const Caso casos[] = {{0x400000, "CAJERO", 2}, {0x400000, "ANA", 0}, {0, "CAJERO", -1}, {0x400000, "SYSDBA", -1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.usuario);
    sesion_.Accesos[129] = c.acceso;
    sesion_.Usuario = QString::fromLatin1(c.usuario);
    Tfcmp_detalle& f = abreNuevo(TipoDocumento::Compra);
    // -1 stands for every warehouse, counted above.
    EXPECT_EQ(f.tablas().mAlmacenes->recordCount(), c.almacenes < 0 ? todos : c.almacenes);
    // The box is enabled only when the user has that right, and hidden in all cases.
    EXPECT_EQ(f.vAlmacenes->isEnabled(), c.acceso != 0);
    EXPECT_FALSE(f.vAlmacenes->isVisible());
    delete f_.data();
  }
}

TEST_F(CmpDetalleTest, LaFacturaYElFolioRevisanLoTecleado) {
  // An empty series makes the folio manual so its box can be typed into.
  ajuste("serie", "");
  Tfcmp_detalle& f = abreNuevo(TipoDocumento::Compra);
  ASSERT_TRUE(f.edicion().SerieMan());
  // Leaving a wrong invoice takes the focus back, and entering it again refuses it aloud.
  f.vFactura->setFocus();
  // "ABCD12" has four letters, so leaving the box refuses it.
  f.vFactura->setText(QStringLiteral("ABCD12"));
  f.vObs->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), f.vFactura);
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("La factura del proveedor no es correcta, revisar folio.")});
  // The refused invoice is also cleared.
  EXPECT_TRUE(f.vFactura->text().isEmpty());
  f.vFactura->setText(QStringLiteral("AB12"));
  f.vObs->setFocus();
  f.vFactura->setFocus();
  QApplication::processEvents();
  // A valid invoice left and entered again adds no message.
  EXPECT_EQ(guion_.textos().size(), 1);
  EXPECT_EQ(f.vFactura->text(), QStringLiteral("AB12"));

  // A typed folio without series, and one with it.
  f.vFolio->setFocus();
  // Digits only: leaving the box gives the missing-series message and keeps the focus.
  f.vFolio->setText(QStringLiteral("123"));
  f.vObs->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El folio no contiene una serie, favor de verificar."));
  EXPECT_EQ(QApplication::focusWidget(), f.vFolio);
  const std::size_t antes = guion_.llamadas().size();
  // With a series the folio passes and Enter moves on without any notice.
  f.vFolio->setText(QStringLiteral("AB123"));
  QTest::keyClick(f.vFolio, Qt::Key_Return);  // on to the invoice box
  QApplication::processEvents();
  EXPECT_EQ(guion_.llamadas().size(), antes);
  EXPECT_EQ(QApplication::focusWidget(), f.vFactura);
  // The observations mark the document changed.
  EXPECT_FALSE(f.edicion().Modificado());
  // Setting the observations text marks the document modified.
  f.vObs->setPlainText(QStringLiteral("nota"));
  EXPECT_TRUE(f.edicion().Modificado());
}

TEST_F(CmpDetalleTest, OtroProveedorDeLaListaPreguntaYVaciaLasLineas) {
  Tfcmp_detalle& f = abreNuevo(TipoDocumento::Compra);
  escribeProveedor(QStringLiteral("FERNOR"));
  const int martillo =
      erp_.valor(erp::Base::Empresa, QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'A0001'"))
          ->aInt();
  // One line is added straight to the model, so a supplier change has lines to discard.
  ASSERT_TRUE(f.panel().lineas().AgregaArt(martillo, 2, QString(), QString()));
  // The list is answered twice with the second supplier: No keeps everything, Yes takes it.
  const auto eligePapelera = [](QDialog& d) {
    auto& l = static_cast<comun::TFLista&>(d);
    const QAbstractItemModel* m = l.Lista->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data().toString() == QLatin1String("PAPCEN")) l.Lista->setCurrentIndex(m->index(r, 0));
    l.Aceptar->click();
    return l.result();
  };
  // The first round answers No (7) and keeps FERNOR and the line; the second answers Yes (6) and
  // takes PAPCEN.
  for (int respuesta : {7, 6}) {
    SCOPED_TRACE(respuesta);
    // The list modal is answered first, then the question that follows it.
    guion_.respondeModal(eligePapelera).responde(respuesta);
    f.vProvBoton->trigger();
    EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Se perderá la captura. ¿Desea continuar?"));
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Cancelar"));
  }
  // After the Yes round PAPCEN, 512, is the supplier and the lines are gone.
  EXPECT_EQ(f.edicion().CveProv(), 512);
  EXPECT_EQ(f.vProv->text(), QStringLiteral("Papelera Central, S.A."));
  EXPECT_EQ(f.panel().lineas().totales().Partidas, 0);
  EXPECT_EQ(f.tablas().mProvs->recordCount(), 3);  // the suspended supplier is not offered
  // One list dialog was shown per round.
  EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Modal).size(), 2u);

  // Escape closes the window once the user says the edit may go.
  guion_.responde(6);
  QTest::keyClick(f.vObs, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("¿Desea cancelar la edición de la Compra?"));
  EXPECT_TRUE(!f_ || !f_->isVisible());
}

// The shell's command opens a new purchase in the editor, modally, and
// lets it go when it closes.
TEST(ComprasEnLaCinta, AbreUnaCompraNuevaEnElEditor) {
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  shell::TfMain principal;
  // Stubbed to accept, so the main window does not check a database.
  principal.revisaBaseDatos = [](bool) { return true; };
  // Registers the purchase modules so the command has an editor to open.
  compras::RegistraModulosCompras(*principal.lanzador);
  principal.sesion().Accesos[129] = 0x1;
  // Returns null because the editor runs modally and is already closed when the command returns.
  EXPECT_EQ(shell::EjecutaComando(shell::Comando::NuevaCompra), nullptr);
  // The script answers the modal editor at once, closing it.
  const auto modales = guion.llamadas(apoyo::Llamada::Tipo::Modal);
  ASSERT_EQ(modales.size(), 1u);
  EXPECT_EQ(modales[0].nombre, QStringLiteral("fcmp_detalle"));
  // The closed editor is not left as a child of the main window.
  EXPECT_EQ(principal.findChildren<Tfcmp_detalle*>().size(), 0);
  // A second run opens a new editor, so the first was released.
  EXPECT_EQ(shell::EjecutaComando(shell::Comando::NuevaCompra), nullptr);  // closed again: released
  EXPECT_EQ(guion.llamadas(apoyo::Llamada::Tipo::Modal).size(), 2u);
}

}  // namespace
