// Rights checks and another user's authorisation on an installed company
// (embedded engine: the user named is the user connected, no password is
// checked). The password cases are in permisos_servidor_test.cpp.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/acceso.h"
#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "comun/sesion.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using comun::TfAcceso;

// One installed company serves the whole suite; each test clears its rights rows and connects its
// own session.
class PermisosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    apoyo::aseguraAplicacion();
    // Built once for the suite; ANA, LUIS, PEDRO and CAJERO below get the role so that the dialog
    // can log them on.
    erp_ = new apoyo::ErpTemporal({.conDemo = false, .instalada = true});
    // The ERP grants its role to every user it registers.
    erp_->ejecuta(erp::Base::Empresa, QStringLiteral("GRANT USUARIO_MICROSIP TO ANA;\n"
                                                     "GRANT USUARIO_MICROSIP TO LUIS;\n"
                                                     "GRANT USUARIO_MICROSIP TO PEDRO;\n"
                                                     "GRANT USUARIO_MICROSIP TO CAJERO;"));
  }
  static void TearDownTestSuite() {
    delete erp_;
    erp_ = nullptr;
  }

  void SetUp() override {
    // Emptying kvr_permisos first keeps one test's rows from granting anything in the next.
    erp_->ejecuta(erp::Base::Empresa, QStringLiteral("delete from kvr_permisos"));
    erp_->conecta(sesion_, QLatin1String(apoyo::ErpTemporal::kUsuario));
  }

  // The word goes through a signed 32-bit cast so that 0x80000000 is written as a negative int;
  // the user name is spliced between quotes, so only plain names fit.
  static void permiso(int modulo, const QString& usuario, std::uint32_t acceso) {
    erp_->ejecuta(erp::Base::Empresa, QStringLiteral("insert into kvr_permisos (modulo, usuario, acceso) values (%1, '%2', %3)")
                                          .arg(modulo)
                                          .arg(usuario)
                                          .arg(static_cast<std::int32_t>(acceso)));
  }

  // Next question: Yes; next modal dialog: `usuario` logs on.
  void autorizaComo(const QString& usuario) {
    // The scripted answers are used in order: Yes to the question, then the logon dialog fills in
    // user and password and presses OK.
    guion_.responde(comun::kSi);
    guion_.respondeModal([usuario](QDialog& d) {
      QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("vUser")), usuario);
      // Any password will do here, since the embedded engine checks none.
      QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("vPass")), QStringLiteral("x"));
      d.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
      return d.result();
    });
  }

  // inline static gives the suite one shared company that SetUpTestSuite and TearDownTestSuite
  // manage.
  static inline apoyo::ErpTemporal* erp_ = nullptr;
  apoyo::DialogosGuion guion_;
  comun::Sesion sesion_;
};

// palabra is the current user's own rights word, mascara the bits the action asks for.
struct CasoPropio {
  std::uint32_t palabra;
  std::uint32_t mascara;
  bool permitido;
};

TEST_F(PermisosTest, TheUsersOwnWordNeedsEveryBitOfTheMask) {
  // 0x2 and 0x4 each hold only one of the two bits of 0x6 and are refused, while 0xF holds both;
  // bit 31 behaves like any other bit.
  const CasoPropio casos[] = {
      {0x6, 0x6, true}, {0xF, 0x6, true}, {0x2, 0x6, false}, {0x4, 0x6, false},
      {0x0, 0x1, false}, {0x1, 0x1, true}, {0x80000000u, 0x80000000u, true},
  };
  for (const auto& c : casos) {
    guion_.limpia();
    // No ends a refused check at the question, so a refusal makes exactly one call.
    guion_.responde(comun::kNo);
    sesion_.Accesos[131] = c.palabra;
    EXPECT_EQ(comun::TienePermiso(131, c.mascara, QStringLiteral("x")), c.permitido) << c.palabra << " " << c.mascara;
    // Allowed by the own word: nothing is asked.
    EXPECT_EQ(guion_.llamadas().size(), c.permitido ? 0u : 1u);
  }
}

// ANA's 0x4 holds one bit of 0x6 and authorises; LUIS has 0x8 in module 129 and 0x6 only in module
// 131, so he is refused.
TEST_F(PermisosTest, TheAuthorisersWordNeedsOnlyOneBitOfTheMask) {
  sesion_.Accesos[129] = 0x2;
  permiso(129, QStringLiteral("ANA"), 0x4);
  permiso(129, QStringLiteral("LUIS"), 0x8);
  permiso(131, QStringLiteral("LUIS"), 0x6);

  // Lower case works because the dialog turns letters into capitals.
  autorizaComo(QStringLiteral("ana"));
  EXPECT_TRUE(comun::TienePermiso(129, 0x6, QStringLiteral("hacer una compra nueva")));
  // Two calls: the question, then the logon dialog.
  ASSERT_EQ(guion_.llamadas().size(), 2u);
  const apoyo::Llamada pregunta = guion_.llamadas()[0];
  EXPECT_EQ(pregunta.texto, QStringLiteral("No tiene permisos para hacer una compra nueva\r¿Desea que otro usuario lo autorice?"));
  EXPECT_EQ(pregunta.titulo, QStringLiteral("Permisos"));
  EXPECT_EQ(pregunta.flags, 292 | 4096);
  EXPECT_EQ(guion_.llamadas()[1].titulo, QStringLiteral("Acceso al sistema"));
  // The authorisation changes nothing of the current user.
  EXPECT_EQ(sesion_.Accesos[129], 0x2u);

  // LUIS has rights, but neither bit of this mask in this module.
  guion_.limpia();
  autorizaComo(QStringLiteral("LUIS"));
  EXPECT_FALSE(comun::TienePermiso(129, 0x6, QStringLiteral("hacer una compra nueva")));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El usuario seleccionado no tiene acceso"));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFFF, 64);

  // Without any row the word counts as 0.
  guion_.limpia();
  // PEDRO has the role but no rights row.
  autorizaComo(QStringLiteral("PEDRO"));
  EXPECT_FALSE(comun::TienePermiso(129, 0x6, QStringLiteral("x")));
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("El usuario seleccionado no tiene acceso"));
}

TEST_F(PermisosTest, SysdbaAuthorisesWithoutARightsRow) {
  autorizaComo(QStringLiteral("sysdba"));
  EXPECT_TRUE(comun::TienePermiso(129, 0x30, QStringLiteral("x")));
  // Only the question and the dialog: no error message follows.
  EXPECT_EQ(guion_.llamadas().size(), 2u);
}

TEST_F(PermisosTest, TheAdministratorIsAskedForTheRightsAboveBit19) {
  // 0xFFFFF sets bits 0 to 19, so bit 19 passes on the user's own word without a call, while bits
  // 20 and 21 lie outside it and bring up the question.
  sesion_.Accesos.fill(0xFFFFF);
  EXPECT_TRUE(comun::TienePermiso(129, 1u << 19, QStringLiteral("x")));
  EXPECT_TRUE(guion_.llamadas().empty());
  for (int bit : {20, 21}) {
    guion_.limpia();
    guion_.responde(comun::kNo);
    EXPECT_FALSE(comun::TienePermiso(129, 1u << bit, QStringLiteral("eliminar XML")));
    // Cancelling the question refuses without anything more.
    EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("No tiene permisos para eliminar XML\r¿Desea que otro usuario lo autorice?")});
    EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
  }
}

TEST_F(PermisosTest, CancellingTheDialogRefusesSilently) {
  guion_.responde(comun::kSi);
  bool cancelado = false;
  guion_.respondeModal([&](QDialog& d) {
    QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("vUser")), QStringLiteral("SYSDBA"));
    d.findChild<QPushButton*>(QStringLiteral("bCancel"))->click();
    // Cancel refuses even with a user already typed, and no message follows the question.
    cancelado = !static_cast<TfAcceso&>(d).cancelar;
    return d.result();
  });
  EXPECT_FALSE(comun::TienePermiso(131, 0x1, QStringLiteral("x")));
  EXPECT_TRUE(cancelado);
  EXPECT_EQ(guion_.textos().size(), 1);  // the question only
}

TEST_F(PermisosTest, TheDialogLogsOnWithItsOwnConnectionInDialect1) {
  TfAcceso d;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Acceso al sistema"));
  EXPECT_EQ(d.size(), QSize(325, 103));
  EXPECT_EQ(d.vPass->echoMode(), QLineEdit::Password);
  d.activateWindow();
  // Keyboard focus arrives only after activation, hence the wait of up to a second before typing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == d.vUser; }, 1000));
  // Letters turn into capitals; Enter goes from field to field.
  QTest::keyClicks(d.vUser, QStringLiteral(" an a"));
  // Letters become capitals while the spaces stay in the field.
  EXPECT_EQ(d.vUser->text(), QStringLiteral(" AN A"));
  QTest::keyClick(d.vUser, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.vPass);
  QTest::keyClicks(d.vPass, QStringLiteral("clave"));
  QTest::keyClick(d.vPass, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.bOk);
  EXPECT_TRUE(d.isVisible());
  QTest::keyClick(d.bOk, Qt::Key_Return);

  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The spaces typed are gone from both names: " AN A" logs on as ANA.
  EXPECT_EQ(d.userid, QStringLiteral("ANA"));
  EXPECT_EQ(d.usuarioServidor, QStringLiteral("ANA"));
  // IBLocal is the dialog's own connection to the session's database, in dialect 1 with the ERP
  // role, character set NONE and the typed password.
  ASSERT_TRUE(d.IBLocal.conectado());
  const auto& p = d.IBLocal.parametros();
  EXPECT_EQ(p.dialecto, 1);
  EXPECT_EQ(p.base, sesion_.fbDatabase.parametros().base);
  EXPECT_EQ(p.rol, QStringLiteral("USUARIO_MICROSIP"));
  EXPECT_EQ(p.lcCtype, QStringLiteral("NONE"));
  EXPECT_EQ(p.password, QStringLiteral("clave"));
  EXPECT_TRUE(guion_.textos().isEmpty());
  // The logon does not start the session's update transaction.
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
}

}  // namespace
