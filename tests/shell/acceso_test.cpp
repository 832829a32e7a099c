// The whole logon chain of the main window (TfMain::Acceso) on a real ERP
// data folder: cancelling, an ordinary user with rights rows, the
// administrator with and without a current schema, the administrator's
// setting, and the ribbon enabled by the rights words.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "plataforma/sistema/ini.h"
#include "shell/administrador.h"
#include "shell/conecta.h"
#include "shell/conexiones_erp.h"
#include "shell/logon_apoyo.h"
#include "shell/main.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using apoyo::ErpTemporal;
using shell::TfMain;

class AccesoTest : public ::testing::Test {
 protected:
  explicit AccesoTest(ErpTemporal::Opciones opciones = {false, false, true}) : erp_(opciones) {}
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }

  void SetUp() override {
    maquina_.escribeConexiones({{QStringLiteral("Demo"), QString(), erp_.carpeta()}});
    maquina_.escribeUltimoUsuario(shell::ConexionesErp::UsuarioWindows(), QString(), QStringLiteral("Demo"));
    comun::UsuarioActual().clear();  // left by any earlier logon of this process
  }

  // The next connection dialog gets this user and password, and Aceptar.
  void respondeConecta(const QString& usuario, const QString& clave = QStringLiteral("x")) {
    guion_.respondeModal([=](QDialog& d) {
      auto& c = static_cast<shell::TfConecta&>(d);
      QTest::keyClicks(c.vUsuario, usuario);
      QTest::keyClicks(c.vPass, clave);
      QTest::mouseClick(c.bOk, Qt::LeftButton);
      return c.result();
    });
  }

  void fijaAdministrador(const QString& nombre) {
    sistema::ArchivoIni(shell::ArchivoQuolmeraIni())
        .escribeTexto(QStringLiteral("Quolmera"), QStringLiteral("Administrador"), nombre);
  }

  // Leaves the program's schema one version behind.
  void desactualiza() {
    erp_.ejecuta(erp::Base::Empresa,
                 QStringLiteral("update kvr_registro set valor = '000011' where nombre = 'InvKVR_DB' and padre_id = 0"));
  }

  // How many times the schema installer was opened.
  int instalador() const {
    int n = 0;
    for (const auto& l : guion_.llamadas(apoyo::Llamada::Tipo::Modal)) n += l.nombre == QStringLiteral("fDBScript");
    return n;
  }

  std::array<std::uint32_t, comun::kModulos> todos(std::uint32_t palabra) {
    std::array<std::uint32_t, comun::kModulos> a{};
    a.fill(palabra);
    a[0] = 1;
    return a;
  }

  apoyo::MaquinaLogon maquina_;
  ErpTemporal erp_;  // with the program's schema unless a case says otherwise
  apoyo::DialogosGuion guion_;
  TfMain w_;
};

TEST_F(AccesoTest, CancellingTheConnectionDialogEndsTheProgram) {
  guion_.respondeModal([](QDialog& d) {
    QTest::mouseClick(static_cast<shell::TfConecta&>(d).bCancel, Qt::LeftButton);
    return d.result();
  });
  EXPECT_FALSE(w_.Acceso());
  EXPECT_EQ(maquina_.terminaciones(), 1);
  EXPECT_TRUE(comun::UsuarioActual().isEmpty());
  EXPECT_TRUE(w_.Usuario().isEmpty());
}

TEST_F(AccesoTest, AUserTypedInLowerCaseWithBlanksLogsOnInCapitalsWithTheRibbonOfItsRights) {
  apoyo::AgregaPermiso(erp_, 132, QStringLiteral("CAJERO"), 0x1);
  apoyo::AgregaPermiso(erp_, 90, QStringLiteral("CAJERO"), 0x5);
  apoyo::AgregaPermiso(erp_, 131, QStringLiteral("cajero"), 0x1);  // rows are per user in capitals
  apoyo::AgregaPermiso(erp_, 129, QStringLiteral("SYSDBA"), 0x1);
  respondeConecta(QStringLiteral(" caj ero "));
  ASSERT_TRUE(w_.Acceso()) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(comun::UsuarioActual(), QStringLiteral("CAJERO"));
  EXPECT_EQ(w_.Usuario(), QStringLiteral("CAJERO"));
  EXPECT_EQ(w_.NomEmp(), QStringLiteral("Empresa de prueba"));
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(instalador(), 0);

  std::array<std::uint32_t, comun::kModulos> esperado{};
  esperado[0] = 1;
  esperado[132] = 0x1;
  esperado[90] = 0x5;
  EXPECT_EQ(w_.sesion().Accesos, esperado);

  struct Comando {
    QAction* accion;
    QToolButton* boton;
    bool habilitado;
  };
  const Comando comandos[] = {
      {w_.accQuolmera, w_.dxBarLargeButton37, true}, {w_.Movimientos, w_.dxBarLargeButton50, false},
      {w_.AccCompras, nullptr, false},               {w_.SubirColectora, nullptr, false},
      {w_.actEtiq, nullptr, true},                   {w_.accRdif, nullptr, false},
      {w_.aSisPermisos, nullptr, false},             {w_.aSisConfiguracion, nullptr, false},
      {w_.acc_AcercaDe, nullptr, true},  // module 0 has rights word 1 for everyone
  };
  for (const Comando& c : comandos) {
    SCOPED_TRACE(c.accion->objectName().toStdString());
    EXPECT_EQ(c.accion->isEnabled(), c.habilitado);
    if (c.boton) {
      EXPECT_EQ(c.boton->isEnabled(), c.habilitado);
    }
  }
  EXPECT_FALSE(w_.bBaseDatos->isEnabled());
  // The view transaction is started at logon and left running.
  EXPECT_TRUE(w_.sesion().fbViewTrans.activa());
}

TEST_F(AccesoTest, TheFirstActivationShowsTheUserAndCompanyInTheCaption) {
  guion_.respondeModal([](QDialog&) { return 0; });  // the splash
  respondeConecta(QStringLiteral("cajero"));
  w_.show();
  // The connection dialog took the activation; the caption tells the logon ran.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w_.windowTitle() == QStringLiteral("CAJERO - Empresa de prueba"); }, 2000))
      << w_.windowTitle().toStdString();
}

TEST_F(AccesoTest, TheAdministratorGetsEveryRightAndTheInstallerWhenTheSchemaIsNotCurrent) {
  desactualiza();
  respondeConecta(QStringLiteral("sysdba"));
  ASSERT_TRUE(w_.Acceso());
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("Es necesario actualizar la base de datos para continuar")});
  EXPECT_EQ(instalador(), 1);
  EXPECT_EQ(w_.sesion().Accesos, todos(0xFFFFF));
  EXPECT_TRUE(w_.bBaseDatos->isEnabled());
  for (QAction* a : {w_.accQuolmera, w_.Movimientos, w_.AccCompras, w_.SubirColectora, w_.actEtiq, w_.accRdif,
                     w_.aSisPermisos, w_.aSisConfiguracion, w_.acc_AcercaDe})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_EQ(w_.Usuario(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(w_.NomEmp(), QStringLiteral("Empresa de prueba"));
}

// A company the program was never installed on, as the demo's before it is
// prepared: the administrator's first logon offers the installer, whose
// "Actualizar DB" installs the schema.
class AccesoSinInstalar : public AccesoTest {
 protected:
  AccesoSinInstalar() : AccesoTest({.conDemo = true, .conSucursales = false, .instalada = false}) {}
};

TEST_F(AccesoSinInstalar, TheAdministratorsFirstLogonOffersActualizarDbAndItInstallsTheSchema) {
  ASSERT_FALSE(erp_.valor(erp::Base::Empresa, QStringLiteral("select 1 from rdb$relations where "
                                                             "rdb$relation_name = 'KVR_REGISTRO'")));
  respondeConecta(QStringLiteral("sysdba"));
  QString bitacora;
  guion_.respondeModal([&](QDialog& d) {
    auto* bInicia = d.findChild<QPushButton*>(QStringLiteral("bInicia"));
    if (!bInicia) return 0;
    EXPECT_EQ(bInicia->text(), QStringLiteral("Actualizar DB"));
    QTest::mouseClick(bInicia, Qt::LeftButton);
    bitacora = d.findChild<QPlainTextEdit*>(QStringLiteral("vLog"))->toPlainText();
    return 0;
  });
  ASSERT_TRUE(w_.Acceso()) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(instalador(), 1);
  EXPECT_TRUE(bitacora.endsWith(QStringLiteral("* Terminado *"))) << bitacora.toStdString();
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral("Es necesario actualizar la base de datos para continuar")})
      << "a clean install adds no warning";
  EXPECT_EQ(erp_.valor(erp::Base::Empresa, QStringLiteral("select valor from kvr_registro where nombre = 'InvKVR_DB' "
                                                          "and padre_id = 0"))
                ->aString(),
            QStringLiteral("000012"));
}

TEST_F(AccesoTest, TheAdministratorWithACurrentSchemaGoesStraightToTheMainWindow) {
  apoyo::AgregaPermiso(erp_, 132, QStringLiteral("SYSDBA"), 0x1);  // the administrator needs no rows
  respondeConecta(QStringLiteral("SYSDBA"));
  ASSERT_TRUE(w_.Acceso());
  EXPECT_TRUE(guion_.textos().isEmpty());
  EXPECT_EQ(instalador(), 0);
  EXPECT_EQ(w_.sesion().Accesos, todos(0xFFFFF));
}

TEST_F(AccesoTest, TheAdministratorIsTheNameOfTheSettingAsTheServerAuthenticatedIt) {
  fijaAdministrador(QStringLiteral("cajero"));
  EXPECT_EQ(shell::NombreAdministrador(), QStringLiteral("CAJERO"));
  respondeConecta(QStringLiteral("Cajero"));
  ASSERT_TRUE(w_.Acceso());
  EXPECT_EQ(w_.sesion().Accesos, todos(0xFFFFF));
  EXPECT_TRUE(w_.bBaseDatos->isEnabled());
}

TEST_F(AccesoTest, AnotherUserOnAnOutdatedSchemaEndsTheLogonWithoutRights) {
  // SYSDBA passes the connection dialog's check, but with another
  // administrator it is an ordinary user for the rest of the chain.
  fijaAdministrador(QStringLiteral("ADMINISTRADOR"));
  desactualiza();
  respondeConecta(QStringLiteral("SYSDBA"));
  EXPECT_FALSE(w_.Acceso());
  EXPECT_EQ(guion_.textos(), QStringList{QStringLiteral(
                                 "Es necesario actualizar la base de datos, para eso necesita entrar al sistema con el usuario SYSDBA")});
  EXPECT_EQ(instalador(), 0);
  EXPECT_EQ(maquina_.terminaciones(), 0);
  std::array<std::uint32_t, comun::kModulos> ninguno{};
  EXPECT_EQ(w_.sesion().Accesos, ninguno);
  EXPECT_TRUE(w_.NomEmp().isEmpty());
  EXPECT_TRUE(w_.Usuario().isEmpty());
  EXPECT_FALSE(w_.bBaseDatos->isEnabled());
}

TEST(Administrador, WithoutTheSettingItIsSysdba) {
  apoyo::MaquinaLogon maquina;
  EXPECT_EQ(shell::NombreAdministrador(), QStringLiteral("SYSDBA"));
  EXPECT_TRUE(shell::EsAdministrador(QStringLiteral("SYSDBA")));
  EXPECT_FALSE(shell::EsAdministrador(QStringLiteral("sysdba")));  // the server's spelling, not a typed one
  EXPECT_FALSE(shell::EsAdministrador(QString()));
  EXPECT_TRUE(shell::ArchivoQuolmeraIni().endsWith(QStringLiteral("/Dornalux/quolmera.ini")));
}

}  // namespace
