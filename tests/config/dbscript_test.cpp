// The installer's window as the administrator meets it, offscreen: its page,
// the run from its button with the log it writes, and the messages for a
// newer schema and for a run that did not complete.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "apoyo/impresion_qt.h"
#include "comun/sesion.h"
#include "config/dbscript.h"
#include "plataforma/sistema/reloj.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using config::TfDBScript;
using erp::Base;

// SetUpTestSuite makes sure the application object exists, once for all tests. Each test then gets
// a fresh ERP connected in the constructor and its own message script.
class VentanaInstalador : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }
  explicit VentanaInstalador(apoyo::ErpTemporal::Opciones o = {}) : erp_(o) { erp_.conecta(sesion_); }

  // The log split at newlines, so the blank line before a run's closing line comes out as an empty
  // string.
  QStringList lineas(const TfDBScript& w) const { return w.vLog->toPlainText().split(u'\n'); }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
};

TEST_F(VentanaInstalador, UnaPaginaConAvisoBotonYBitacora) {
  TfDBScript w;
  EXPECT_EQ(w.objectName(), QStringLiteral("fDBScript"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Base de datos"));
  // The window is fixed at 475 by 427, and the next test checks that size again after it is shown.
  EXPECT_EQ(w.size(), QSize(475, 427));
  ASSERT_EQ(w.pPaginas->count(), 1);
  EXPECT_EQ(w.pPaginas->tabText(0), QStringLiteral("Actualizar"));
  EXPECT_EQ(w.Label1->text(), QStringLiteral("Cierre todas las otras sesiones de Microsip y Sistemas Trelvik que tenga \n"
                                             "abiertas antes de actualizar la base de datos"));
  EXPECT_TRUE(w.Label1->font().bold());
  EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("bInicia")), w.bInicia);
  EXPECT_EQ(w.bInicia->text(), QStringLiteral("Actualizar DB"));
  EXPECT_EQ(w.findChild<QPlainTextEdit*>(QStringLiteral("vLog")), w.vLog);
  EXPECT_EQ(w.vLog->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The window keeps its size; the notice, in bold, is shown whole inside it,
// on as many lines as it takes.
TEST_F(VentanaInstalador, ElAvisoSeMuestraEnteroEnLaVentana) {
  TfDBScript w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect r = w.Label1->contentsRect();
  // The label's own wrap setting decides whether the measure wraps. The 100000 height leaves room
  // for any number of lines, so only the width limits the measured text.
  const int ajuste = w.Label1->wordWrap() ? Qt::TextWordWrap : 0;
  const QRect necesita =
      w.Label1->fontMetrics().boundingRect(QRect(0, 0, r.width(), 100000), ajuste | Qt::AlignLeft, w.Label1->text());
  EXPECT_LE(necesita.width(), r.width());
  EXPECT_LE(necesita.height(), r.height());
  // The label's rectangle in page coordinates, which must lie wholly inside the page.
  const QRect enLaPagina(w.Label1->mapTo(w.tsActualizar, QPoint()), w.Label1->size());
  EXPECT_TRUE(w.tsActualizar->rect().contains(enLaPagina));
  EXPECT_EQ(w.size(), QSize(475, 427));
}

TEST_F(VentanaInstalador, ElBotonInstalaYEscribeLaBitacoraConLaHora) {
  // With the clock fixed, every log line starts with "17:30:05: ".
  sistema::RelojFijo reloj(QDateTime(QDate(2024, 6, 1), QTime(17, 30, 5)));
  TfDBScript w;
  w.show();
  QTest::mouseClick(w.bInicia, Qt::LeftButton);

  EXPECT_EQ(lineas(w), (QStringList{"17:30:05: Inicia", "17:30:05:  - Se crearon las tablas",
                                    "17:30:05:  - Se insertaron los datos", "17:30:05:  - Se crearon los índices",
                                    "17:30:05:  - Se crearon los procedimientos", "17:30:05:  - Se dieron permisos",
                                    "", "17:30:05: * Terminado *"}));
  // A run with no failure writes only to the log. The button comes back enabled and no override
  // cursor stays set.
  EXPECT_TRUE(guion_.llamadas().empty()) << "a clean run shows no message";
  EXPECT_TRUE(w.bInicia->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(erp_.valor(Base::Empresa, QStringLiteral("select valor from kvr_registro where nombre = 'InvKVR_DB'"))
                ->aString(),
            QStringLiteral("000012"));

  // The same window runs again; the log goes on below.
  QTest::mouseClick(w.bInicia, Qt::LeftButton);
  // Eight lines per run, the blank one included, so two runs leave 16.
  EXPECT_EQ(lineas(w).size(), 16);
  EXPECT_TRUE(guion_.llamadas().empty());
}

TEST_F(VentanaInstalador, UnaCorridaIncompletaLoDice) {
  // A rights table of an older shape that cannot hold the rows.
  erp_.ejecuta(Base::Empresa, QStringLiteral("CREATE TABLE KVR_MENUSISTEMA (CLAVE INTEGER NOT NULL PRIMARY KEY, "
                                             "TITULO VARCHAR(5), DEPENDE INTEGER)"));
  // The pre-made KVR_MENUSISTEMA has five-character titles, so writing its rows fails and the run
  // does not complete.
  TfDBScript w;
  QTest::mouseClick(w.bInicia, Qt::LeftButton);

  ASSERT_EQ(guion_.llamadas().size(), 1u);
  const apoyo::Llamada& m = guion_.llamadas().front();
  EXPECT_EQ(m.texto, QStringLiteral("No se completó la actualización de la base de datos; "
                                    "revise los errores anotados en la bitácora y vuelva a intentarlo"));
  EXPECT_EQ(m.titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_EQ(m.flags, 48 | 4096);
  EXPECT_TRUE(w.vLog->toPlainText().contains(QStringLiteral("Falló la sentencia: UPDATE OR INSERT INTO KVR_MENUSISTEMA")));
  EXPECT_TRUE(w.bInicia->isEnabled());
  // No InvKVR_DB row exists, because an incomplete run records no version.
  EXPECT_FALSE(erp_.valor(Base::Empresa, QStringLiteral("select valor from kvr_registro where nombre = 'InvKVR_DB'")));
}

class VentanaSobreBaseInstalada : public VentanaInstalador {
 protected:
  // A company with demo data, no branches and the installer already run.
  VentanaSobreBaseInstalada() : VentanaInstalador({.conDemo = true, .conSucursales = false, .instalada = true}) {}
};

TEST_F(VentanaSobreBaseInstalada, UnEsquemaMasNuevoSeAvisaYNoCorreNada) {
  // The stored version is set above the program's 000012.
  erp_.ejecuta(Base::Empresa, QStringLiteral("update kvr_registro set valor = '000013' where nombre = 'InvKVR_DB'"));
  TfDBScript w;
  QTest::mouseClick(w.bInicia, Qt::LeftButton);

  EXPECT_EQ(guion_.textos(),
            QStringList{"La base de datos no es compatible, es necesario actualizar el sistema Zelmora "});
  ASSERT_NE(guion_.ultimoMensaje(), nullptr);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags, 64 | 4096);
  // Nothing is written to the log, so no script ran.
  EXPECT_TRUE(w.vLog->toPlainText().isEmpty());
  EXPECT_TRUE(w.bInicia->isEnabled());
}

}  // namespace
