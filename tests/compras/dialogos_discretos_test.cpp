// The "Lotes" and "Números de serie" dialogs as a user or a scanner meets
// them on a fresh company: keys typed into the grid and where the focus
// goes, the pick list of serials, the guard that keeps a stray Enter from
// accepting, the acceptance that stores the new keys, and the read-only
// dialog outside edit mode.

#include "apoyo/dialogos_guion.h"
#include "compras/inv_lotes.h"
#include "compras/inv_numseries.h"
#include "comun/lista_seleccion.h"
#include "comun/mensaje.h"
#include "discretos_fixture.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace discretos_test;
using compras::DialogoDiscretos;
using compras::Tfinv_lotes;
using compras::Tfinv_numseries;

const QDate kHoy(2026, 12, 16);

class DialogosDiscretosTest : public DiscretosTest {
 protected:
  DialogosDiscretosTest() { apoyo::aseguraAplicacion(); }

  static void muestra(DialogoDiscretos& d, bool editable = true) {
    d.setEditable(editable);
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    QApplication::processEvents();
  }
  // Keys into whatever has the focus, `ms` apart; '\r' is Enter.
  static void teclea(const QString& texto, int ms = 60) {
    for (QChar ch : texto) {
      QWidget* w = QApplication::focusWidget();
      if (ch == u'\r') QTest::keyClick(w, Qt::Key_Return);
      else QTest::keyClick(w, ch.toLatin1());
      QTest::qWait(ms);
    }
    QApplication::processEvents();
  }
  static QModelIndex actual(const DialogoDiscretos& d) { return d.cxGrid->currentIndex(); }
  // "clave=id" of each row ("-" for no id), blank rows included.
  template <class D>
  static QString resumen(const D& d) {
    QStringList r;
    for (const auto& f : d.lista().filas()) {
      QString id = QStringLiteral("-");
      if (f.Id) id = *f.Id >= 8000 && *f.Id < 9000 ? QString::number(*f.Id) : QString::number(*f.Id > 0);
      r << f.Clave + u'=' + id;
    }
    return r.join(u' ');
  }

  sistema::RelojFijo reloj_{kHoy};
  apoyo::DialogosGuion guion_;
};

TEST_F(DialogosDiscretosTest, LosLotesSeTecleanDeLoteAUnidadesYAlAceptarSeGuardanLosNuevos) {
  Tfinv_lotes d(store_, kArticulo, kAqui);
  muestra(d);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Lotes"));
  ASSERT_EQ(actual(d), d.cxGrid->model()->index(0, Tfinv_lotes::Lote));
  struct Paso {
    const char* teclas;
    int columna;          // where the focus is afterwards
    const char* aviso;    // the notice shown, "" none
  };
  const Paso pasos[] = {
      {"L-001\r", Tfinv_lotes::Unidades, ""},  // in stock here: its id and date
      {"2.5\r", Tfinv_lotes::Lote, ""},
      {"L-002\r", Tfinv_lotes::Unidades, ""},  // known without stock here: new for now
      {"4\r", Tfinv_lotes::Lote, ""},
      {"L-001\r", Tfinv_lotes::Lote, "El lote ya está en la lista"},
      {"NUEVO\r", Tfinv_lotes::Unidades, ""},
      {"1\r", Tfinv_lotes::Lote, ""},
  };
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.teclas);
    guion_.limpia();
    teclea(QString::fromLatin1(p.teclas));
    EXPECT_EQ(actual(d).column(), p.columna);
    EXPECT_EQ(guion_.ultimoTexto(), QString::fromUtf8(p.aviso));
    if (*p.aviso) {
      EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
      EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xF0, comun::caja::informacion);
    }
  }
  EXPECT_EQ(resumen(d), QStringLiteral("L-001=8001 L-002=0 NUEVO=0 =-"));
  EXPECT_EQ(actual(d).row(), 3);
  const auto celda = [&](int fila, int columna) { return d.cxGrid->model()->index(fila, columna); };
  EXPECT_EQ(celda(0, Tfinv_lotes::Caducidad).data().toString(), QStringLiteral("31/01/2027"));
  EXPECT_EQ(celda(1, Tfinv_lotes::Caducidad).data().toString(), QStringLiteral("16/12/2026"));
  // A new lot takes the expiry typed for it; a stored one keeps the catalogue's.
  EXPECT_FALSE(celda(0, Tfinv_lotes::Caducidad).flags() & Qt::ItemIsEditable);
  ASSERT_TRUE(celda(2, Tfinv_lotes::Caducidad).flags() & Qt::ItemIsEditable);
  d.cxGrid->model()->setData(celda(2, Tfinv_lotes::Caducidad), QDate(2028, 5, 31));
  EXPECT_EQ(d.lPieLotes->text().trimmed(), QStringLiteral("3 lotes"));
  EXPECT_EQ(d.lPieUnidades->text().trimmed(), QStringLiteral("7.5"));

  const auto antes = discretos().size();
  d.bAceptar->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(discretos().size(), antes + 1);  // L-002 is reused, only NUEVO is stored
  EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE, TIPO, FECHA FROM ARTICULOS_DISCRETOS WHERE CLAVE IN ('L-002', 'NUEVO') "
                                 "ORDER BY 1")),
            QStringList({QStringLiteral("L-002|L|2027-02-28"), QStringLiteral("NUEVO|L|2028-05-31")}));
  QStringList desglose;
  for (const auto& f : d.desglose()) desglose << QStringLiteral("%1:%2").arg(f.clave).arg(f.unidades);
  EXPECT_EQ(desglose, QStringList({QStringLiteral("L-001:2.5"), QStringLiteral("L-002:4"), QStringLiteral("NUEVO:1")}));
}

TEST_F(DialogosDiscretosTest, ElEnterDelEscanerODelAvisoNoAceptaYUnoTardioSi) {
  Tfinv_lotes d(store_, kArticulo, kAqui);
  muestra(d);
  // Scanned at 5 ms a character: the key is taken and the units come next.
  teclea(QStringLiteral("L-001\r"), 5);
  EXPECT_EQ(actual(d), d.cxGrid->model()->index(0, Tfinv_lotes::Unidades));
  teclea(QStringLiteral("3\r"), 5);
  EXPECT_EQ(actual(d), d.cxGrid->model()->index(1, Tfinv_lotes::Lote));
  // The scanner's second Enter, right after the units, stays in the grid.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_NE(QApplication::focusWidget(), d.bAceptar);

  // A repeated lot: the Enter that closes the notice, and one right after, are not "accept".
  QTest::qWait(Tfinv_lotes::kEsperaMs + 100);
  guion_.avisosVisibles(1000);
  QTimer::singleShot(100, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
  teclea(QStringLiteral("L-001\r"), 5);
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El lote ya está en la lista"));
  EXPECT_TRUE(d.Ready());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_NE(QApplication::focusWidget(), d.bAceptar);
  EXPECT_TRUE(d.isVisible());

  // Enter on the blank row once the guard's time passed reaches "Aceptar", and Enter there accepts.
  QTest::qWait(400);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.bAceptar);
  QTest::keyClick(d.bAceptar, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  ASSERT_EQ(d.desglose().size(), 1u);
  EXPECT_EQ(d.desglose()[0].idNum, 8001);
  EXPECT_EQ(d.desglose()[0].unidades, 3);
}

TEST_F(DialogosDiscretosTest, LasSeriesTecleadasOElegidasConF4SeRevisanYLasNuevasSeGuardanSinFecha) {
  Tfinv_numseries d(store_, kArticulo, kAqui);
  muestra(d);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Números de serie"));
  EXPECT_FALSE(d.bAgregar->isEnabled());
  EXPECT_TRUE(d.cxGrid->isColumnHidden(Tfinv_numseries::Confirmado));
  struct Paso {
    QString teclas;   // typed; empty: F4 and `elegida` picked
    QString elegida;
    QString aviso;
  };
  const Paso pasos[] = {
      {QStringLiteral("S-1\r"), {}, QStringLiteral("La serie ya se encuentra asignada al artículo.")},
      {QStringLiteral("S-2\r"), {}, {}},  // elsewhere: taken
      {QStringLiteral("NUEVA\r"), {}, {}},
      {QStringLiteral("S-2\r"), {}, QStringLiteral("El número de serie ya está en la lista")},
      {QStringLiteral("SERIE-ESCANEADA-DE-25-CH\r"), {},
       QStringLiteral("La clave \"SERIE-ESCANEADA-DE-25-CH\" tiene más de 20 caracteres.")},
      {{}, QStringLiteral("S-1"), QStringLiteral("La serie ya se encuentra asignada al artículo.")},
      {{}, QStringLiteral("L-003"), QStringLiteral("La serie no existe")},
      {{}, QStringLiteral("S-3"), {}},  // sold here: taken
  };
  for (const Paso& p : pasos) {
    SCOPED_TRACE((p.teclas + p.elegida).toStdString());
    guion_.limpia();
    QTest::qWait(Tfinv_numseries::kEsperaMs);
    if (!p.teclas.isEmpty()) {
      teclea(p.teclas, 5);
    } else {
      guion_.respondeModal([&](QDialog& l) {
        EXPECT_EQ(l.windowTitle(), QStringLiteral("Lista de series"));
        EXPECT_TRUE(d.mNum->locate(QStringLiteral("CLAVE"), p.elegida));
        static_cast<comun::TFLista&>(l).Aceptar->click();
        return l.result();
      });
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
      EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Modal).size(), 1u);
      d.activateWindow();  // back from the list
      QTest::qWait(20);
    }
    EXPECT_EQ(guion_.ultimoTexto(), p.aviso);
    // After a serial taken the next one goes on a blank row of its own.
    if (p.aviso.isEmpty()) EXPECT_EQ(actual(d).row(), d.cxGrid->model()->rowCount() - 1);
  }
  EXPECT_EQ(resumen(d), QStringLiteral("S-2=0 NUEVA=0 S-3=0 =-"));
  EXPECT_EQ(d.lPieSeries->text(), QStringLiteral("3 números de serie"));

  const auto antes = discretos().size();
  d.bAceptar->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(resumen(d), QStringLiteral("S-2=8012 NUEVA=1 S-3=8013 =-"));
  EXPECT_EQ(discretos().size(), antes + 1);
  EXPECT_EQ(filas(QStringLiteral("SELECT TIPO, FECHA FROM ARTICULOS_DISCRETOS WHERE CLAVE = 'NUEVA'")),
            QStringList({QStringLiteral("S|-")}));
}

TEST_F(DialogosDiscretosTest, UnLoteRechazadoAlAceptarMuestraElErrorYElDialogoSigueSinGuardarNinguno) {
  rechazaInsercion(QStringLiteral("N-2"));
  Tfinv_lotes d(store_, kArticulo, kAqui);
  muestra(d);
  teclea(QStringLiteral("N-1\r1\rN-2\r2\rN-3\r3\r"), 5);
  const QStringList antes = discretos();
  d.bAceptar->click();
  ASSERT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Mensaje).size(), 1u);
  EXPECT_NE(guion_.ultimoTexto().indexOf(QStringLiteral("Lote rechazado")), -1) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xF0, comun::caja::error);
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_EQ(discretos(), antes);
  EXPECT_EQ(resumen(d), QStringLiteral("N-1=0 N-2=0 N-3=0 =-"));
  EXPECT_TRUE(d.desglose().empty());

  permite();
  d.bAceptar->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE, COUNT(*) FROM ARTICULOS_DISCRETOS WHERE CLAVE STARTING 'N-' GROUP BY 1")),
            QStringList({QStringLiteral("N-1|1"), QStringLiteral("N-2|1"), QStringLiteral("N-3|1")}));
  EXPECT_EQ(d.desglose().size(), 3u);
}

TEST_F(DialogosDiscretosTest, FueraDeEdicionLosDialogosSoloMuestranElDesglose) {
  const std::vector<compras::FilaDiscreto> desglose = {
      {8001, kArticulo, 2, QStringLiteral("L-001"), QStringLiteral("L"), QDate(2027, 1, 31), 1, 5},
      {8011, kArticulo, 1, QStringLiteral("S-1"), QStringLiteral("S"), {}, 2, 6},
      {8021, kOtroArticulo, 3, QStringLiteral("L-009"), QStringLiteral("L"), {}, 3, 7}};
  Tfinv_lotes lotes(store_, kArticulo, kAqui);
  Tfinv_numseries series(store_, kArticulo, kAqui);
  for (DialogoDiscretos* d : {static_cast<DialogoDiscretos*>(&lotes), static_cast<DialogoDiscretos*>(&series)}) {
    SCOPED_TRACE(d->windowTitle().toStdString());
    d->carga(desglose);
    muestra(*d, false);
    EXPECT_FALSE(d->bAceptar->isEnabled());
    EXPECT_TRUE(d->bCancelar->isEnabled());
    d->cxGrid->setFocus();
    teclea(QStringLiteral("X\r"), 5);
    for (Qt::Key tecla : {Qt::Key_B, Qt::Key_Delete}) QTest::keyClick(d->cxGrid, tecla, Qt::ControlModifier);
    QTest::keyClick(d->cxGrid, Qt::Key_F4);
    EXPECT_TRUE(guion_.llamadas().empty());
    QTest::keyClick(d->cxGrid, Qt::Key_Escape);
    EXPECT_EQ(d->result(), QDialog::Rejected);
  }
  // Only the dialog's article's rows, untouched.
  EXPECT_EQ(resumen(lotes), QStringLiteral("L-001=8001 S-1=8011"));
  EXPECT_EQ(resumen(series), QStringLiteral("L-001=8001 S-1=8011"));
  EXPECT_EQ(lotes.lPieLotes->text().trimmed(), QStringLiteral("2 lotes"));
  EXPECT_EQ(lotes.lPieUnidades->text().trimmed(), QStringLiteral("3"));
}

}  // namespace
