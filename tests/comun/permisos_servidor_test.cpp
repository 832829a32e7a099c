// Authorisations whose point is the password or the account the server
// authenticates: only a real Firebird server checks them. The test command
// starts the server and hands over its address and SYSDBA password; a run
// without them says so and skips.

#include "apoyo/dialogos_guion.h"
#include "comun/acceso.h"
#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "comun/sesion.h"
#include "erp/creador.h"
#include "shell/logon_apoyo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using comun::TfAcceso;

class PermisosServidorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }

  void SetUp() override {
    servidor_ = apoyo::Servidor::delEntorno();
    if (!servidor_)
      GTEST_SKIP() << "QUOLMERA_FB_SERVIDOR y QUOLMERA_FB_CLAVE no están definidas: "
                      "scripts/test arranca el servidor Firebird y las define";
    erp_ = std::make_unique<apoyo::ErpServidor>(*servidor_);
    erp_->creaEsquemaLogon();
    // The main window's company connection, as the throwaway ERP user.
    fb::ParametrosConexion p = erp::parametros(empresa(), erp_->usuario());
    p.password = erp_->clave();
    sesion_.fbDatabase.conectar(p);
    comun::Sesion::instalar(&sesion_);
  }
  void TearDown() override {
    if (comun::Sesion::hayActual() && &comun::Sesion::actual() == &sesion_) comun::Sesion::instalar(nullptr);
  }

  QString empresa() const {
    return servidor_->direccion + u':' + erp::CarpetaErp(erp_->carpeta()).rutaEmpresa(QStringLiteral("Demo"));
  }
  // A statement of a separate SYSDBA connection; the first field of its first row.
  std::optional<fb::Campo> comoSysdba(const QString& sql) {
    fb::ParametrosConexion p = erp::parametros(empresa());
    p.password = servidor_->clave;
    db_.conectar(p);
    fb::Transaction tr(db_);
    auto v = fb::valorUnico(db_, tr, sql);
    tr.commit();
    return v;
  }

  static void entra(QDialog& d, const QString& usuario, const QString& clave) {
    auto& acceso = static_cast<TfAcceso&>(d);
    acceso.vUser->clear();
    QTest::keyClicks(acceso.vUser, usuario);
    acceso.vPass->clear();
    QTest::keyClicks(acceso.vPass, clave);
    acceso.bOk->click();
  }

  std::optional<apoyo::Servidor> servidor_;
  std::unique_ptr<apoyo::ErpServidor> erp_;
  comun::Sesion sesion_;
  fb::Database db_;
  apoyo::DialogosGuion guion_;
};

TEST_F(PermisosServidorTest, SysdbaAuthenticatedByTheServerGrantsWithoutARightsRow) {
  ASSERT_EQ(comoSysdba(QStringLiteral("select count(*) from kvr_permisos"))->aInt(), 0);
  guion_.responde(comun::kSi);
  QString autenticado;
  guion_.respondeModal([&](QDialog& d) {
    entra(d, QStringLiteral("sysdba"), servidor_->clave);
    autenticado = static_cast<TfAcceso&>(d).usuarioServidor;
    return d.result();
  });
  EXPECT_TRUE(comun::TienePermiso(129, 0x300000, QStringLiteral("eliminar XML")));
  EXPECT_EQ(autenticado, QStringLiteral("SYSDBA"));
  EXPECT_EQ(guion_.textos().size(), 1);  // the question only
}

TEST_F(PermisosServidorTest, AWrongPasswordKeepsTheDialogOpenAndThePendingWorkOfTheUpdateTransaction) {
  // A document window's unsaved work on the main update transaction.
  sesion_.StartUpdate();
  fb::Query q(sesion_.fbDatabase, sesion_.fbUpdateTrans);
  q.setSql(QStringLiteral("insert into kvr_permisos (modulo, usuario, acceso) values (131, :u, 6)"));
  q.bind(QStringLiteral("u"), erp_->usuario());
  q.exec();

  guion_.responde(comun::kSi);
  bool abiertoTrasFallo = false;
  bool trabajoIntacto = false;
  guion_.respondeModal([&](QDialog& d) {
    entra(d, erp_->usuario(), QStringLiteral("no-es-la-clave"));
    abiertoTrasFallo = d.isVisible() && d.result() != QDialog::Accepted;
    trabajoIntacto = sesion_.fbUpdateTrans.activa();
    static_cast<TfAcceso&>(d).bCancel->click();
    return d.result();
  });
  EXPECT_FALSE(comun::TienePermiso(131, 0x6, QStringLiteral("hacer un movimiento")));
  EXPECT_TRUE(abiertoTrasFallo);
  EXPECT_TRUE(trabajoIntacto);
  EXPECT_EQ(guion_.textos(), (QStringList{
                                 QStringLiteral("No tiene permisos para hacer un movimiento\r¿Desea que otro usuario lo autorice?"),
                                 QStringLiteral("El nombre de usuario o contraseña no es válido")}));
  EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Mensaje).back().titulo, QStringLiteral("Error de datos"));

  // The pending row is still there and commits with its unit of work.
  ASSERT_TRUE(sesion_.fbUpdateTrans.activa());
  EXPECT_EQ(fb::valorUnico(sesion_.fbDatabase, sesion_.fbUpdateTrans,
                           QStringLiteral("select count(*) from kvr_permisos where modulo = 131"))->aInt(), 1);
  sesion_.CommitUpdate();
  EXPECT_EQ(comoSysdba(QStringLiteral("select acceso from kvr_permisos where modulo = 131"))->aInt(), 6);

  // The same dialog takes the right password after a wrong one.
  guion_.limpia();
  guion_.responde(comun::kSi);
  guion_.respondeModal([&](QDialog& d) {
    entra(d, erp_->usuario(), QStringLiteral("otra-mala"));
    entra(d, erp_->usuario().toLower(), erp_->clave());
    return d.result();
  });
  EXPECT_TRUE(comun::TienePermiso(131, 0x6, QStringLiteral("hacer un movimiento")));
  EXPECT_EQ(guion_.cuenta(QStringLiteral("El nombre de usuario o contraseña no es válido")), 1);
  // No password ever reaches a message.
  for (const QString& t : guion_.textos()) EXPECT_FALSE(t.contains(erp_->clave()));
}

}  // namespace
