// The link to the server lost in the middle of an action, through a relay
// the test cuts: the action fails with its work rolled back and says so in
// Spanish; the message that reports it attaches the databases again (asking
// the password when the server refuses the one held), so the user repeats
// the action and it goes through.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/relevo_tcp.h"
#include "comun/clave_conexion.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using comun::Rechazo;
using erp::Base;

const QString kRepita = QStringLiteral("Se conectó de nuevo con el servidor: repita la operación.");

class ConexionPerdidaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    apoyo::aseguraAplicacion();
    servidor_ = apoyo::ServidorFb::delEntorno();
    if (servidor_) erp_ = new apoyo::ErpEnServidor(*servidor_);
  }
  static void TearDownTestSuite() {
    delete erp_;
    erp_ = nullptr;
  }

  void SetUp() override {
    if (!servidor_)
      GTEST_SKIP() << "QUOLMERA_FB_SERVIDOR y QUOLMERA_FB_CLAVE no están definidas: "
                      "scripts/test arranca el servidor Firebird y las define";
    relevo_ = std::make_unique<apoyo::RelevoTcp>(3050);
    erp_->ejecuta(Base::Empresa, QStringLiteral("UPDATE REGISTRY SET VALOR = 'F0' WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"));
    erp_->conecta(sesion_, relevo_->puerto());
    sesion_.StartUpdate();  // as the logon leaves the session: the view transaction runs for good
    sesion_.CommitUpdate();
  }
  void TearDown() override {
    sesion_.desconectar();
    comun::Sesion::instalar(nullptr);
    fb::OlvidaEnlacePerdido();
  }

  // A save with a wording of its own for its failures, as the stores have.
  void guarda(const QString& folio) {
    comun::UnidadTrabajo(sesion_, [](const std::exception& e) {
      return Rechazo::Aviso(QStringLiteral("No se pudo guardar: ") + comun::TextoExcepcion(e));
    }).corre([&] {
      fb::Query q(sesion_.fbDatabase, sesion_.fbUpdateTrans);
      q.setSql(QStringLiteral("UPDATE REGISTRY SET VALOR = :v WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"));
      q.bind(QStringLiteral("v"), folio);
      q.exec();
    });
  }
  // The save as a window's action runs it: a refusal goes to the user.
  void guardaComoVentana(const QString& folio) {
    try {
      guarda(folio);
    } catch (const Rechazo& r) {
      comun::MuestraRechazo(r);
    }
  }
  // As another station sees it.
  QString guardado() const {
    return erp_->valor(Base::Empresa, QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"))
        ->aString();
  }
  // A read of a list window, on the view transaction.
  QString leeLista() {
    return fb::valorUnico(sesion_.fbDatabase, sesion_.fbViewTrans,
                          QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"))
        ->aString();
  }

  static std::optional<apoyo::ServidorFb> servidor_;
  static apoyo::ErpEnServidor* erp_;
  std::unique_ptr<apoyo::RelevoTcp> relevo_;
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
};
std::optional<apoyo::ServidorFb> ConexionPerdidaTest::servidor_;
apoyo::ErpEnServidor* ConexionPerdidaTest::erp_ = nullptr;

TEST_F(ConexionPerdidaTest, LaAccionFallaEnEspanolSeConectaDeNuevoYAlRepetirlaSeGuarda) {
  relevo_->corta();
  Rechazo r = Rechazo::Aviso(QString());
  try {
    guarda(QStringLiteral("F1"));
    FAIL() << "the save went through a cut link";
  } catch (const Rechazo& e) {
    r = e;
  }
  // Worded the same whatever the routine says of its own failures.
  EXPECT_EQ(r.tipo(), Rechazo::Tipo::ErrorDatos);
  EXPECT_EQ(r.texto(), comun::TextoConexionPerdida());
  EXPECT_EQ(guardado(), QStringLiteral("F0"));

  comun::MuestraRechazo(r);
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_EQ(guion_.ultimoTexto(), comun::TextoConexionPerdida() + QStringLiteral("\r\r") + kRepita);
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error de datos"));
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty()) << "the password held was enough";

  // Every database answers again, the view transaction runs again, and the
  // user's second try goes through.
  for (fb::Database* db : {&sesion_.fbConfig, &sesion_.fbMetadatos, &sesion_.fbDatabase}) EXPECT_TRUE(db->vive());
  EXPECT_TRUE(sesion_.fbViewTrans.activa());
  EXPECT_EQ(leeLista(), QStringLiteral("F0"));
  guardaComoVentana(QStringLiteral("F1"));
  EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Mensaje).size(), 1u);
  EXPECT_EQ(guardado(), QStringLiteral("F1"));
}

// A list read on the dead link: the same text, the same recovery, then the list loads.
TEST_F(ConexionPerdidaTest, UnaListaQueNoCargaSeConectaDeNuevo) {
  relevo_->corta();
  try {
    leeLista();
    FAIL() << "the list read through a cut link";
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
  EXPECT_EQ(guion_.ultimoTexto(), comun::TextoConexionPerdida() + QStringLiteral("\r\r") + kRepita);
  EXPECT_EQ(leeLista(), QStringLiteral("F0"));
}

// The server refuses the password held (changed meanwhile): it is asked
// through the seam, and a wrong answer is asked again.
TEST_F(ConexionPerdidaTest, SiElServidorRechazaLaClaveSePideOtraVez) {
  sesion_.CambiaClave(QStringLiteral("ya-no-es-la-clave"));
  relevo_->corta();
  QStringList avisos;
  auto responde = [&](const QString& clave) {
    guion_.respondeModal([&avisos, clave](QDialog& d) {
      auto& c = static_cast<comun::TfClaveConexion&>(d);
      avisos << c.lbAviso->text();
      EXPECT_FALSE(c.bOk->isEnabled());
      QTest::keyClicks(c.vPass, clave);
      c.bOk->click();
      return d.result();
    });
  };
  responde(QStringLiteral("tampoco"));
  responde(servidor_->clave);
  guardaComoVentana(QStringLiteral("F2"));

  const auto modales = guion_.llamadas(apoyo::Llamada::Tipo::Modal);
  ASSERT_EQ(modales.size(), 2u);
  EXPECT_EQ(modales[0].nombre, QStringLiteral("fClaveConexion"));
  ASSERT_EQ(avisos.size(), 2);
  EXPECT_TRUE(avisos[0].contains(QStringLiteral("SYSDBA")));
  EXPECT_TRUE(avisos[1].startsWith(QStringLiteral("El nombre de usuario o contraseña no es válido.")));
  EXPECT_EQ(guion_.ultimoTexto(), comun::TextoConexionPerdida() + QStringLiteral("\r\r") + kRepita);
  // No password is shown anywhere.
  for (const QString& t : guion_.textos() + avisos) EXPECT_FALSE(t.contains(servidor_->clave));
  guardaComoVentana(QStringLiteral("F2"));
  EXPECT_EQ(guardado(), QStringLiteral("F2"));
}

// The server out of reach: said so, and the next failing action tries again.
TEST_F(ConexionPerdidaTest, SinServidorSeDiceYLaSiguienteAccionLoIntentaDeNuevo) {
  relevo_->rechaza(true);
  relevo_->corta();
  guardaComoVentana(QStringLiteral("F3"));
  EXPECT_EQ(guion_.ultimoTexto(),
            comun::TextoConexionPerdida() +
                QStringLiteral("\r\rNo fue posible conectarse de nuevo con el servidor; repita la operación cuando "
                               "vuelva la conexión."))
      << guion_.ultimoTexto().toStdString();
  guardaComoVentana(QStringLiteral("F3"));  // still out of reach: refused as before, nothing written
  EXPECT_EQ(guardado(), QStringLiteral("F0"));

  relevo_->rechaza(false);
  guion_.limpia();
  guardaComoVentana(QStringLiteral("F3"));
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_TRUE(guion_.ultimoTexto().endsWith(kRepita)) << guion_.ultimoTexto().toStdString();
  guardaComoVentana(QStringLiteral("F3"));
  EXPECT_EQ(guardado(), QStringLiteral("F3"));
}

}  // namespace
