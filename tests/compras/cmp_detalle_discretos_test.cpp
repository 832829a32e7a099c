// The purchase editor's lots, serial numbers and notes on the demo company
// (paints tracked by lot, pliers by serial, both in stock in warehouse 19):
// which place opens which dialog, what a dialog's end leaves in the line and
// in the document's breakdown, a refused acceptance, and the line deleted.

#include "codigos_prueba.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "compras/cmp_detalle.h"
#include "compras/inv_lotes.h"
#include "compras/inv_numseries.h"
#include "compras/lineas_compra.h"
#include "compras/panel_lineas.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/rejilla_lineas.h"
#include "shell/tmform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using compras::LineaCompra;
using compras::Tfcmp_detalle;
using compras::TipoDocumento;

const QString kPintura = QStringLiteral("A0126");  // tracked by lot
const QString kPinzas = QStringLiteral("A0051");   // tracked by serial
const QString kMartillo = QStringLiteral("A0001");  // not tracked

// Each test gets a fresh fixture. Its members are destroyed in reverse order (f_, guion_, sesion_,
// erp_), so the destructor body deletes the form and rolls back while the temporary ERP still
// exists.
class CmpDetalleDiscretosTest : public ::testing::Test {
 protected:
  // The application must exist before any widget is made. The four purchase settings (series A,
  // OC, RM and warehouse 19) are written under ComprasHarnelo before any test opens a form.
  CmpDetalleDiscretosTest() {
    apoyo::aseguraAplicacion();
    erp_.conecta(sesion_);
    for (const auto& [nombre, valor] : {std::pair{"serie", "A"}, {"serieOC", "OC"}, {"serieR", "RM"}, {"almacen", "19"}}) {
      QString v = QString::fromLatin1(valor);
      comun::ValorRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QString::fromLatin1(nombre), v, false);
    }
  }
  // QPointer reads null once the form is gone, and deleting null does nothing, so tests that
  // already deleted f_ are safe here. The rollback discards every change a test made, including
  // created triggers and stored lots.
  ~CmpDetalleDiscretosTest() override {
    delete f_.data();
    sesion_.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }

  void ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }
  // Maps an article key such as A0126 to its ARTICULO_ID, the number that lines and breakdown
  // entries are matched by.
  int articulo(const QString& clave) {
    return erp_.valor(erp::Base::Empresa,
                      QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = '%1'").arg(clave))
        ->aInt();
  }
  // Joins the CLAVE|TIPO pairs of the matching ARTICULOS_DISCRETOS rows, sorted by key, into one
  // comma-separated string and splits it. For example, rows N-1 and N-2 of type L give {"N-1|L",
  // "N-2|L"}.
  QStringList catalogo(const QString& donde) {
    const auto v = erp_.valor(erp::Base::Empresa,
                              QStringLiteral("SELECT LIST(C, ',') FROM (SELECT CLAVE || '|' || TIPO AS C FROM "
                                             "ARTICULOS_DISCRETOS WHERE %1 ORDER BY CLAVE)")
                                  .arg(donde));
    // With no rows the aggregate is null, and this gives an empty list. Splitting an empty string
    // would give one empty entry instead.
    return !v || v->esNulo() ? QStringList() : v->aString().split(u',');
  }

  // A new document of `tipo` from FERNOR, with INTEG_IN_CM `integ`.
  Tfcmp_detalle& abre(TipoDocumento tipo, const QString& integ) {
    // The integration setting is changed before the form is created.
    ejecuta(QStringLiteral("UPDATE REGISTRY SET VALOR = '%1' WHERE NOMBRE = 'INTEG_IN_CM'").arg(integ));
    f_ = shell::TMForm::Crea<Tfcmp_detalle>();
    f_->edicion().EntregaNuevo(tipo);
    f_->show();
    // These are EXPECT rather than ASSERT because gtest's ASSERT macros need a void function, and
    // this one returns a reference.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f_.data()));
    f_->activateWindow();
    f_->vProv->setFocus();
    f_->vProv->setText(QStringLiteral("FERNOR"));
    // Return on the supplier field, then processEvents, lets the form look FERNOR up before the
    // check that the supplier is 511.
    QTest::keyClick(f_->vProv, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f_->edicion().CveProv(), 511);
    return *f_;
  }
  // The editor active again, as after a dialog it opened closed.
  void activa() {
    f_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f_.data()));
  }
  compras::LineasCompra& lineas() { return f_->panel().lineas(); }
  // filaDe gives -1 when the article has no line, as the deletion tests check.
  const LineaCompra& linea(const QString& clave) { return lineas().linea(lineas().filaDe(articulo(clave))); }
  void agrega(const QString& clave) { lineas().AgregaArt(articulo(clave), 1, QString(), QString()); }
  // Ctrl+S on the line of `clave`, the grid having the focus.
  void ctrlS(const QString& clave) {
    activa();
    vista::RejillaLineas* g = f_->panel().rejilla();
    g->setCurrentIndex(lineas().index(lineas().filaDe(articulo(clave)), compras::LineasCompra::Clave));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
  }
  // The dialog that opens next: shown, active, driven by `maneja`.
  void enElDialogo(std::function<void(compras::DialogoDiscretos&)> maneja) {
    guion_.respondeModal([maneja](QDialog& d) {
      // The cast assumes the next modal is a lots or serials dialog, so this is used only before
      // actions that open one.
      auto& dlg = static_cast<compras::DialogoDiscretos&>(d);
      d.activateWindow();
      // Typing starts only after the dialog's own kEsperaMs wait plus a 50 ms margin has passed.
      QTest::qWait(compras::Tfinv_lotes::kEsperaMs + 50);
      maneja(dlg);
      return d.result();
    });
  }
  // Lot and serial keys as a scanner types them, units as a clerk does (a
  // number at a scanner's pace would be a key).
  static void teclea(const QString& texto) {
    // Matches "2", "1.5" and "-1", but not "SN-A" or "L0126-1".
    const QRegularExpression numero(QStringLiteral("^-?[0-9.]+$"));
    qsizetype desde = 0;
    while (desde < texto.size()) {
      qsizetype fin = texto.indexOf(u'\r', desde);
      // The part keeps its \r. Without a further \r, the rest of the text is the last part.
      fin = fin < 0 ? texto.size() : fin + 1;
      const QString parte = texto.mid(desde, fin - desde);
      const int ms = numero.match(QString(parte).remove(u'\r')).hasMatch() ? 80 : 5;
      for (QChar ch : parte) {
        if (ch == u'\r') QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::qWait(ms);
      }
      desde = fin;
    }
  }
  // Entries come in mNumSeries order as key:type:units, for example "L0126-1:L:2". Lines are
  // matched by article id.
  QStringList desglose(const QString& clave) {
    QStringList r;
    for (const auto& d : f_->edicion().mNumSeries())
      if (d.articulo_id == articulo(clave)) r << QStringLiteral("%1:%2:%3").arg(d.clave, d.tipo).arg(d.unidades);
    return r;
  }
  // Lists only the modal titles recorded since the last limpia().
  QStringList modales() {
    QStringList r;
    for (const auto& l : guion_.llamadas(apoyo::Llamada::Tipo::Modal)) r << l.titulo;
    return r;
  }

  apoyo::ErpTemporal erp_{{.conDemo = true, .instalada = true}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  QPointer<Tfcmp_detalle> f_;
};

TEST_F(CmpDetalleDiscretosTest, CadaLugarAbreElDialogoDelSeguimientoONinguno) {
  const QString kSinIntegracion = QStringLiteral("La configuración no tiene integración con inventarios.");
  struct Caso {
    const char* tipo;
    const char* integ;
    QString clave;
    QString dialogo;  // opened on adding and on changing the units; empty: none
    QString ctrlS;    // what Ctrl+S does: a dialog's title, a notice, or nothing
  };
  const QString lotes = QStringLiteral("Lotes");
  const QString series = QStringLiteral("Números de serie");
  // Each case is run on a new document: add the article, set 3 units, then Ctrl+S.
  const Caso casos[] = {
      {"C", "S", kPintura, lotes, lotes},
      {"C", "S", kPinzas, series, series},
      {"R", "S", kPinzas, series, series},
      {"C", "N", kPintura, lotes, kSinIntegracion},  // lots whatever the integration says
      {"C", "N", kPinzas, {}, kSinIntegracion},
      {"O", "S", kPintura, {}, kSinIntegracion},    // never on an order
      {"O", "S", kPinzas, {}, kSinIntegracion},
      {"C", "S", kMartillo, {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE((QString::fromLatin1(c.tipo) + c.integ + c.clave).toStdString());
    // Drops the previous case's form. On the first pass f_ is null.
    delete f_.data();
    abre(codigos_prueba::tipo(c.tipo), QString::fromLatin1(c.integ));
    // Clearing between stages makes each expectation see only the dialogs its own action caused.
    guion_.limpia();
    agrega(c.clave);
    EXPECT_EQ(modales(), c.dialogo.isEmpty() ? QStringList() : QStringList{c.dialogo});
    guion_.limpia();
    lineas().tomaCantidad(lineas().filaDe(articulo(c.clave)), 3);
    EXPECT_EQ(modales(), c.dialogo.isEmpty() ? QStringList() : QStringList{c.dialogo});
    guion_.limpia();
    ctrlS(c.clave);
    // The notice is checked as a message, through its text, title and flags, not as a modal title.
    const bool aviso = c.ctrlS == kSinIntegracion;
    EXPECT_EQ(modales(), aviso || c.ctrlS.isEmpty() ? QStringList() : QStringList{c.ctrlS});
    EXPECT_EQ(guion_.ultimoTexto(), aviso ? kSinIntegracion : QString());
    if (aviso) {
      EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
      // The 0xF0 mask selects the part of the flags that is compared against
      // comun::caja::informacion.
      EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xF0, comun::caja::informacion);
    }
  }
}

TEST_F(CmpDetalleDiscretosTest, LaLineaQuedaConLasUnidadesDeSusLotesOSeries) {
  Tfcmp_detalle& f = abre(TipoDocumento::Recepcion, QStringLiteral("S"));
  const auto acepta = [](compras::DialogoDiscretos& d) { d.bAceptar->click(); };
  const auto cancela = [](compras::DialogoDiscretos& d) { QTest::keyClick(&d, Qt::Key_Escape); };
  struct Paso {
    const char* que;
    QString clave;
    QString teclas;  // typed into the dialog
    std::function<void(compras::DialogoDiscretos&)> fin;
    double unidades;
    int cDetalle;
    QStringList desglose;
  };
  // Steps run in order and build on each other. Accepting sets the line's units to the sum of the
  // entries, for example 2 + 1.5 = 3.5. Three serials of 1 each give 3. A cancel leaves what the
  // previous step left, so L0126-2's 4 units are discarded and 3.5 remains.
  const Paso pasos[] = {
      {"lotes cancelados sin lotes", kPintura, QStringLiteral("L0126-1\r2\r"), cancela, 0, 1, {}},
      {"lotes aceptados", kPintura, QStringLiteral("L0126-1\r2\rNUEVO-1\r1.5\r"), acepta, 3.5, 1,
       {QStringLiteral("L0126-1:L:2"), QStringLiteral("NUEVO-1:L:1.5")}},
      {"lotes cancelados con lotes", kPintura, QStringLiteral("L0126-2\r4\r"), cancela, 3.5, 1,
       {QStringLiteral("L0126-1:L:2"), QStringLiteral("NUEVO-1:L:1.5")}},
      {"series aceptadas", kPinzas, QStringLiteral("SN-A\rSN-B\rSN-C\r"), acepta, 3, 3,
       {QStringLiteral("SN-A:S:1"), QStringLiteral("SN-B:S:1"), QStringLiteral("SN-C:S:1")}},
      {"series canceladas", kPinzas, QStringLiteral("SN-D\r"), cancela, 3, 3,
       {QStringLiteral("SN-A:S:1"), QStringLiteral("SN-B:S:1"), QStringLiteral("SN-C:S:1")}},
  };
  guion_.limpia();
  agrega(kPintura);  // cancelled at once: no lots, no units
  EXPECT_EQ(linea(kPintura).Cantidad, 0);
  // No response is registered, so the serial dialog ends as cancelled, like the lot dialog above.
  agrega(kPinzas);
  EXPECT_FALSE(f.edicion().bMdet());  // a cancelled serial dialog captured nothing
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.que);
    enElDialogo([&](compras::DialogoDiscretos& d) {
      // The dialog opens showing the line's article and current units, formatted as
      // QString::number gives them, for example "3.5".
      EXPECT_EQ(d.vArticulo->text(), linea(p.clave).Articulo);
      EXPECT_EQ(d.vUnidades->text(), QString::number(linea(p.clave).Cantidad));
      teclea(p.teclas);
      p.fin(d);
    });
    ctrlS(p.clave);
    // Zero pending responses proves that Ctrl+S actually opened the dialog and used the response.
    EXPECT_EQ(guion_.pendientes(), 0u);
    EXPECT_DOUBLE_EQ(linea(p.clave).Cantidad, p.unidades);
    EXPECT_EQ(linea(p.clave).cDetalle, p.cDetalle);
    EXPECT_EQ(desglose(p.clave), p.desglose);
  }
  EXPECT_TRUE(f.edicion().bMdet());
  // The footer already counts the units the dialogs left.
  const auto mostradas = lineas().totales().Unidades;
  // Recalculating from scratch must give the same total, which shows that each dialog's end had
  // already updated the footer.
  lineas().CalculaTotales();
  EXPECT_EQ(lineas().totales().Unidades, mostradas);
  // Every serial deleted and accepted: the line has none.
  enElDialogo([](compras::DialogoDiscretos& d) {
    // Ctrl+B three times removes the three serials SN-A, SN-B and SN-C before accepting.
    for (int i = 0; i < 3; ++i) QTest::keyClick(d.cxGrid, Qt::Key_B, Qt::ControlModifier);
    d.bAceptar->click();
  });
  ctrlS(kPinzas);
  EXPECT_EQ(linea(kPinzas).Cantidad, 0);
  EXPECT_EQ(linea(kPinzas).cDetalle, 0);
  EXPECT_TRUE(desglose(kPinzas).isEmpty());
  // The paint's two lots are untouched by the serial line's change.
  EXPECT_EQ(desglose(kPintura).size(), 2);
}

TEST_F(CmpDetalleDiscretosTest, UnaAceptacionRechazadaNoTocaLaLineaNiElDesglose) {
  Tfcmp_detalle& f = abre(TipoDocumento::Compra, QStringLiteral("S"));
  // The article's key typed into the lines grid: the dialog it opens takes its own keys.
  enElDialogo([](compras::DialogoDiscretos& d) {
    teclea(QStringLiteral("L0126-1\r2\r"));
    d.bAceptar->click();
  });
  f.panel().rejilla()->setFocus();
  QApplication::processEvents();
  teclea(kPintura + u'\r');
  // These are ASSERTs because the refusal below needs exactly this starting breakdown.
  ASSERT_EQ(guion_.pendientes(), 0u);
  ASSERT_EQ(desglose(kPintura), QStringList{QStringLiteral("L0126-1:L:2")});
  // Makes inserting the key N-2 raise E_LOTE. The terminator is changed around the trigger body,
  // as Firebird scripts require.
  ejecuta(QStringLiteral("CREATE EXCEPTION E_LOTE 'Lote rechazado';\n"
                         "SET TERM ^;\n"
                         "CREATE TRIGGER RECHAZA_N2 FOR ARTICULOS_DISCRETOS BEFORE INSERT AS\n"
                         "BEGIN IF (NEW.CLAVE = 'N-2') THEN EXCEPTION E_LOTE; END^\n"
                         "SET TERM ;^"));
  bool abierto = false;
  enElDialogo([&](compras::DialogoDiscretos& d) {
    teclea(QStringLiteral("N-1\r1\rN-2\r1\rN-3\r1\r"));
    d.bAceptar->click();
    // Read right after the click: a refused acceptance leaves the dialog open and not accepted.
    // Escape then closes it.
    abierto = d.isVisible() && d.result() != QDialog::Accepted;
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  ctrlS(kPintura);
  EXPECT_TRUE(abierto);
  // Exactly one message is expected. On failure every recorded text is printed to show what else
  // appeared.
  ASSERT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Mensaje).size(), 1u) << guion_.textos().join(u'|').toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xF0, comun::caja::error);
  // The line keeps L0126-1's 2 units.
  EXPECT_EQ(linea(kPintura).Cantidad, 2);
  EXPECT_EQ(desglose(kPintura), QStringList{QStringLiteral("L0126-1:L:2")});
  // N-1 and N-3 precede or follow the refused N-2, yet none of the three remain, so the refusal
  // stores nothing.
  EXPECT_TRUE(catalogo(QStringLiteral("CLAVE STARTING 'N-'")).isEmpty());

  // Without the refusal the same lots are stored, each once.
  ejecuta(QStringLiteral("DROP TRIGGER RECHAZA_N2"));
  enElDialogo([](compras::DialogoDiscretos& d) {
    teclea(QStringLiteral("N-1\r1\rN-2\r1\rN-3\r1\r"));
    d.bAceptar->click();
  });
  ctrlS(kPintura);
  // With the trigger dropped, each key is stored once. The units become 2 + 1 + 1 + 1 = 5 over
  // four entries.
  EXPECT_EQ(catalogo(QStringLiteral("CLAVE STARTING 'N-'")),
            QStringList({QStringLiteral("N-1|L"), QStringLiteral("N-2|L"), QStringLiteral("N-3|L")}));
  EXPECT_EQ(linea(kPintura).Cantidad, 5);
  EXPECT_EQ(desglose(kPintura).size(), 4);
  (void)f;
}

TEST_F(CmpDetalleDiscretosTest, UnaLineaBorradaSeLlevaSuDesgloseYLaNotaGuardaDoscientosCincuenta) {
  Tfcmp_detalle& f = abre(TipoDocumento::Recepcion, QStringLiteral("S"));
  enElDialogo([](compras::DialogoDiscretos& d) {
    teclea(QStringLiteral("L0126-1\r2\r"));
    d.bAceptar->click();
  });
  agrega(kPintura);
  enElDialogo([](compras::DialogoDiscretos& d) {
    teclea(QStringLiteral("SN-X\r"));
    d.bAceptar->click();
  });
  agrega(kPinzas);
  // One lot entry for the paint and one serial entry for the pliers.
  ASSERT_EQ(f.edicion().mNumSeries().size(), 2u);

  // Ctrl+N in a cell of the serial line: the note keeps its first 250 characters.
  guion_.respondeModal([](QDialog& d) {
    d.findChild<QPlainTextEdit*>(QStringLiteral("vNota"))->setPlainText(QString(300, u'n'));
    d.findChild<QPushButton*>(QStringLiteral("bSave"))->click();
    return d.result();
  });
  activa();
  vista::RejillaLineas* g = f.panel().rejilla();
  g->setCurrentIndex(lineas().index(lineas().filaDe(articulo(kPinzas)), compras::LineasCompra::Clave));
  g->setFocus();
  // Ctrl+N has to reach the cell editor, so a key first opens the cell.
  QTest::keyClick(g, Qt::Key_Z);  // opens the key cell
  ASSERT_NE(g->editor(), nullptr);
  QTest::keyClick(g->editor(), Qt::Key_N, Qt::ControlModifier);
  // The cell is closed before the note is read from the line.
  g->cierraCelda(false);
  EXPECT_EQ(linea(kPinzas).Nota, QString(250, u'n'));

  // Ctrl+Delete on the lot line: its lots go, the serials stay.
  g->setCurrentIndex(lineas().index(lineas().filaDe(articulo(kPintura)), compras::LineasCompra::Clave));
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
  // -1 shows the paint's line itself is gone.
  EXPECT_EQ(lineas().filaDe(articulo(kPintura)), -1);
  EXPECT_TRUE(desglose(kPintura).isEmpty());
  EXPECT_EQ(desglose(kPinzas), QStringList{QStringLiteral("SN-X:S:1")});
}

// What the user gave in the dialogs is what a reopened document shows: the
// save writes the breakdown and the load reads it back, numbered in key order.
TEST_F(CmpDetalleDiscretosTest, UnaRecepcionGuardadaYReabiertaMuestraSusLotesYSeries) {
  Tfcmp_detalle& f = abre(TipoDocumento::Recepcion, QStringLiteral("S"));
  enElDialogo([](compras::DialogoDiscretos& d) {
    // NUEVO-7 is entered before L0126-1 and the serials out of order, so the reload's key ordering
    // can be seen.
    teclea(QStringLiteral("NUEVO-7\r1.5\rL0126-1\r2\r"));
    d.bAceptar->click();
  });
  agrega(kPintura);
  enElDialogo([](compras::DialogoDiscretos& d) {
    teclea(QStringLiteral("SN-C\rSN-A\rSN-B\r"));
    d.bAceptar->click();
  });
  agrega(kPinzas);
  // A0127 gets a lots dialog accepted without entries. Its line is then removed with Ctrl+Delete
  // before saving.
  enElDialogo([](compras::DialogoDiscretos& d) { d.bAceptar->click(); });  // lots of a line deleted below
  agrega(QStringLiteral("A0127"));
  vista::RejillaLineas* g = f.panel().rejilla();
  g->setCurrentIndex(lineas().index(lineas().filaDe(articulo(QStringLiteral("A0127"))), compras::LineasCompra::Clave));
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
  f.vFactura->setText(QStringLiteral("R7"));
  ASSERT_TRUE(f.edicion().GuardaDocumento()) << guion_.textos().join(u'|').toStdString();
  // The folio is assigned by the save and is what the document is reopened by.
  const QString folio = f.vFolio->text();
  ASSERT_FALSE(folio.isEmpty());
  // The old form must go before the new one loads. f_ reads null until it is reassigned.
  delete f_.data();

  f_ = shell::TMForm::Crea<Tfcmp_detalle>();
  f_->edicion().EntregaGuardado({.folio = folio, .tipo = TipoDocumento::Recepcion});
  f_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f_.data()));
  QApplication::processEvents();
  // 5 = two paint lots + three serials. A0127 adds none.
  ASSERT_EQ(f_->edicion().mNumSeries().size(), 5u) << guion_.textos().join(u'|').toStdString();
  QStringList claves;
  for (std::size_t i = 0; i < f_->edicion().mNumSeries().size(); ++i) {
    const compras::FilaDiscreto& d = f_->edicion().mNumSeries()[i];
    claves << QStringLiteral("%1:%2:%3").arg(d.clave, d.tipo).arg(d.unidades);
    // After loading, cons runs 1, 2, 3… in key order, and every entry carries a DesgloseID.
    EXPECT_EQ(d.cons, static_cast<int>(i) + 1);
    EXPECT_TRUE(d.DesgloseID.has_value());
  }
  EXPECT_EQ(claves, QStringList({QStringLiteral("L0126-1:L:2"), QStringLiteral("NUEVO-7:L:1.5"),
                                 QStringLiteral("SN-A:S:1"), QStringLiteral("SN-B:S:1"), QStringLiteral("SN-C:S:1")}));
  EXPECT_DOUBLE_EQ(linea(kPintura).Cantidad, 3.5);
  EXPECT_EQ(linea(kPintura).cDetalle, 1);
  EXPECT_EQ(linea(kPinzas).Cantidad, 3);
  EXPECT_EQ(lineas().filaDe(articulo(QStringLiteral("A0127"))), -1);
  // Nothing of the deleted line reached the ERP.
  EXPECT_EQ(erp_.valor(erp::Base::Empresa,
                       QStringLiteral("SELECT COUNT(*) FROM DESGLOSE_EN_DISCRETOS_CM B JOIN DOCTOS_CM_DET T ON "
                                      "T.DOCTO_CM_DET_ID = B.DOCTO_CM_DET_ID WHERE T.ARTICULO_ID = %1")
                           .arg(articulo(QStringLiteral("A0127"))))
                ->aInt(),
            0);
}

}  // namespace
