// Logons whose point is the password: only a real Firebird server checks
// it. The test command starts the server and hands over its address and
// SYSDBA password; a run without them says so and skips.

#include "apoyo/dialogos_guion.h"
#include "comun/sesion.h"
#include "shell/conecta.h"
#include "shell/conexiones_erp.h"
#include "shell/logon_apoyo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using shell::TfConecta;

class ServidorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }

  void SetUp() override {
    servidor_ = apoyo::Servidor::delEntorno();
    if (!servidor_)
      GTEST_SKIP() << "QUOLMERA_FB_SERVIDOR y QUOLMERA_FB_CLAVE no están definidas: "
                      "scripts/test arranca el servidor Firebird y las define";
    erp_ = std::make_unique<apoyo::ErpServidor>(*servidor_);
    maquina_.escribeConexiones({{QStringLiteral("Servidor"), servidor_->direccion, erp_->carpeta()}});
    maquina_.escribeUltimoUsuario(shell::ConexionesErp::UsuarioWindows(), QString(), QStringLiteral("Servidor"));
    comun::Sesion::instalar(&sesion_);
  }

  void entra(TfConecta& d, const QString& usuario, const QString& clave) {
    d.vUsuario->clear();
    QTest::keyClicks(d.vUsuario, usuario);
    d.vPass->clear();
    QTest::keyClicks(d.vPass, clave);
    QTest::mouseClick(d.bOk, Qt::LeftButton);
  }

  bool aceptado(const TfConecta& d) const { return d.result() == QDialog::Accepted && !d.isVisible(); }

  apoyo::MaquinaLogon maquina_;
  std::optional<apoyo::Servidor> servidor_;
  std::unique_ptr<apoyo::ErpServidor> erp_;
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
};

TEST_F(ServidorTest, AWrongPasswordIsRefusedWithItsMessageAndTheDialogStaysOpen) {
  TfConecta d(sesion_);
  d.show();
  entra(d, QStringLiteral("SYSDBA"), QStringLiteral("no-es-la-clave"));
  EXPECT_FALSE(aceptado(d));
  EXPECT_TRUE(d.isVisible());
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("El nombre de usuario o contraseña no es válido")});
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error de datos"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFFF, 16);
  EXPECT_FALSE(sesion_.fbConfig.conectado());
  // Nothing is remembered for a logon that did not happen.
  shell::ConexionesErp leido;
  leido.Carga();
  EXPECT_TRUE(leido.usuario.isEmpty());

  // The same dialog then takes the right password; SYSDBA typed in any case
  // is the account the server authenticates, so no schema check runs.
  int revisiones = 0;
  d.revisaBaseDatos = [&](bool) { ++revisiones; return false; };
  entra(d, QStringLiteral("sysdba"), servidor_->clave);
  EXPECT_TRUE(aceptado(d)) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(d.usuarioServidor, QStringLiteral("SYSDBA"));
  EXPECT_EQ(revisiones, 0);
}

TEST_F(ServidorTest, AnErpUserTypedInLowerCaseWithBlanksLogsOnAsTheServerKnowsIt) {
  erp_->creaEsquemaLogon();
  TfConecta d(sesion_);
  d.show();
  entra(d, QStringLiteral("  ") + erp_->usuario().toLower() + QStringLiteral(" "), erp_->clave());
  ASSERT_TRUE(aceptado(d)) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(d.userid, erp_->usuario().toLower());
  EXPECT_EQ(d.usuarioServidor, erp_->usuario());
  EXPECT_EQ(sesion_.fbDatabase.usuarioConectado(), erp_->usuario());
  EXPECT_TRUE(sesion_.fbMetadatos.conectado());
  // The password went into the connection parameters only.
  for (const QString& t : guion_.textos()) EXPECT_FALSE(t.contains(erp_->clave()));
  EXPECT_FALSE(apoyo::MaquinaLogon::lee(maquina_.localAppData() + QStringLiteral("/Microsip/ProgramData.xml"))
                   .contains(erp_->clave().toUtf8()));
}

}  // namespace
