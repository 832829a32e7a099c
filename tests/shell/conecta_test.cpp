// The connection dialog as a user meets it, offscreen, on a real ERP data
// folder reached through the embedded engine: what it offers, when it can
// be accepted, the company choice, the schema refusal and the failures that
// keep it open.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "shell/conecta.h"
#include "shell/conexiones_erp.h"
#include "shell/empresas.h"
#include "shell/logon_apoyo.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apoyo::ErpTemporal;
using shell::TfConecta;

// The exact text of the refusal for an outdated schema; the loop in the schema test compares
// against it with equality, so any change in wording shows up there.
const QString kRefusal = QStringLiteral("Es necesario actualizar la base de datos, para hacerlo debe entrar con el usuario SYSDBA");

// Each case gets its own data folder, machine logon files, session and scripted dialogs, so no
// connection or remembered user carries over from one case to the next.
class ConectaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }

  // One connection named Demo points to this case's folder, and the last-user record has an empty
  // user, so the dialog opens with no user typed in. The fixture's session is installed as the
  // current one.
  void SetUp() override {
    maquina_.escribeConexiones({{QStringLiteral("Demo"), QString(), erp_.carpeta()}});
    maquina_.escribeUltimoUsuario(shell::ConexionesErp::UsuarioWindows(), QString(), QStringLiteral("Demo"));
    comun::Sesion::instalar(&sesion_);
  }

  // The focus checks depend on the window being active; a failed ASSERT here ends only this
  // helper, not the calling test.
  void muestra(TfConecta& d) {
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  }

  // Types user and password as a user would and presses Aceptar.
  void entra(TfConecta& d, const QString& usuario, const QString& clave) {
    // The field is cleared first because keyClicks adds to any text already there, such as a
    // pre-filled last user.
    d.vUsuario->clear();
    QTest::keyClicks(d.vUsuario, usuario);
    d.vPass->clear();
    QTest::keyClicks(d.vPass, clave);
    // Checked before the click because a click on a disabled button does nothing, and the test
    // would then fail later with a less clear message.
    ASSERT_TRUE(d.bOk->isEnabled());
    QTest::mouseClick(d.bOk, Qt::LeftButton);
  }

  // A dialog that refuses a logon stays visible, so both conditions are checked together.
  bool aceptado(const TfConecta& d) const { return d.result() == QDialog::Accepted && !d.isVisible(); }

  // Reads the last user back through the same loader the dialog uses, so the check covers what was
  // saved to disk.
  QString ultimoUsuarioGuardado() {
    shell::ConexionesErp c;
    c.Carga();
    return c.usuario;
  }

  // Walks the registry tree: a user node at the root (padre_id 0), its Microsip child, then that
  // child's Empresa value. The result is nullopt when any of these levels is missing.
  std::optional<fb::Campo> ultimaEmpresaDe(const QString& usuario) {
    return erp_.valor(erp::Base::Config,
                      QStringLiteral("select e.valor from registry u join registry m on m.padre_id = u.elemento_id "
                                     "join registry e on e.padre_id = m.elemento_id "
                                     "where u.padre_id = 0 and u.nombre = :u and m.nombre = 'Microsip' and e.nombre = 'Empresa'"),
                      {{QStringLiteral("u"), usuario}});
  }

  // The optional is dereferenced without a check, so the short name must exist in empresas.
  int empresaId(const QString& corto) {
    return erp_.valor(erp::Base::Config, QStringLiteral("select empresa_id from empresas where nombre_corto = :c"),
                      {{QStringLiteral("c"), corto}})
        ->aInt();
  }

  apoyo::MaquinaLogon maquina_;
  // Read as conDemo false, conSucursales false and instalada true, which gives one company, Demo,
  // with the current schema.
  ErpTemporal erp_{ErpTemporal::Opciones{false, false, true}};  // with the program's schema
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
};

TEST_F(ConectaTest, ItOffersTheConnectionsAndTheLastUserAndAcceptsOnlyWithUserPasswordAndConnection) {
  // The first connection points to a folder that does not exist. The last-user record names Demo,
  // so the second entry is the one preselected.
  maquina_.escribeConexiones({{QStringLiteral("Primera"), QString(), QStringLiteral("/srv/uno/")},
                              {QStringLiteral("Demo"), QString(), erp_.carpeta()}});
  maquina_.escribeUltimoUsuario(shell::ConexionesErp::UsuarioWindows(), QStringLiteral("CAJERO"), QStringLiteral("Demo"));
  TfConecta d(sesion_);
  muestra(d);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Trelvik"));
  EXPECT_EQ(d.vConexiones->count(), 2);
  EXPECT_EQ(d.vConexiones->currentText(), QStringLiteral("Demo"));
  EXPECT_EQ(d.vUsuario->text(), QStringLiteral("CAJERO"));
  // Because a user is already filled in, focus starts in the password field.
  EXPECT_EQ(QApplication::focusWidget(), d.vPass);
  EXPECT_EQ(d.vUsuario->maxLength(), 31);
  EXPECT_EQ(d.vPass->maxLength(), 31);
  EXPECT_EQ(d.vPass->echoMode(), QLineEdit::Password);

  // Aceptar stays disabled while the password is empty, even with a user and a connection
  // selected.
  EXPECT_FALSE(d.bOk->isEnabled());
  QTest::keyClicks(d.vPass, QStringLiteral("x"));
  EXPECT_TRUE(d.bOk->isEnabled());
  // After trimming, this text is empty, so it counts as no user.
  d.vUsuario->setText(QStringLiteral(" \r\n "));  // blanks and line breaks are no user
  EXPECT_FALSE(d.bOk->isEnabled());
  d.vUsuario->setText(QStringLiteral("ana"));
  // An index of -1 means no connection is selected, and that alone disables Aceptar.
  d.vConexiones->setCurrentIndex(-1);
  EXPECT_FALSE(d.bOk->isEnabled());
  d.vConexiones->setCurrentIndex(0);
  EXPECT_TRUE(d.bOk->isEnabled());
  // None of the steps above opened a message box or a modal dialog.
  EXPECT_TRUE(guion_.llamadas().empty());
}

TEST_F(ConectaTest, EnterMovesFromFieldToFieldAndAcceptsInThePasswordOnlyWhenAceptarCanBePressed) {
  TfConecta d(sesion_);
  muestra(d);
  EXPECT_TRUE(d.bOk->isDefault());
  // With the empty last user from SetUp, focus starts in the user field.
  ASSERT_EQ(QApplication::focusWidget(), d.vUsuario);  // no last user
  QTest::keyClicks(d.vUsuario, QStringLiteral("cajero"));
  QTest::keyClick(d.vUsuario, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.vConexiones);
  // Key_Enter is the keypad key; it moves focus just as Return does.
  QTest::keyClick(d.vConexiones, Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), d.vPass);
  // Return in the password field only accepts when Aceptar is enabled; otherwise focus stays where
  // it is and the dialog stays open.
  QTest::keyClick(d.vPass, Qt::Key_Return);  // no password yet: Aceptar cannot be pressed
  EXPECT_EQ(QApplication::focusWidget(), d.vPass);
  EXPECT_TRUE(d.isVisible());
  QTest::keyClicks(d.vPass, QStringLiteral("clave"));
  QTest::keyClick(d.vPass, Qt::Key_Return);
  EXPECT_TRUE(aceptado(d)) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(d.usuarioServidor, QStringLiteral("CAJERO"));
}

TEST_F(ConectaTest, AConnectionFileThatCannotBeParsedIsReportedAndWhatWasReadIsOffered) {
  QFile f(maquina_.programData() + QStringLiteral("/Microsip/ProgramData.xml"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file is cut off in the middle of the Rota entry's closing tag, so parsing fails only after
  // Demo has been read in full.
  f.write("<ProgramData><LocalMachine><Software><Microsip><Conexiones>"
          "<Demo><Directorio_de_datos>" + erp_.carpeta().toUtf8() + "</Directorio_de_datos></Demo>"
          "<Rota><Directorio_de_datos>/x/</Directorio_de");
  f.close();
  TfConecta d(sesion_);
  muestra(d);
  ASSERT_EQ(guion_.textos().size(), 1);
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(QStringLiteral("No fue posible cargar la configuración XML\r")));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  // Only the low twelve bits of the flags are compared.
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFFF, 64);
  // Two entries are offered, Demo and the truncated Rota, so everything read before the parse
  // error is kept.
  ASSERT_EQ(d.vConexiones->count(), 2);
  EXPECT_EQ(d.vConexiones->currentText(), QStringLiteral("Demo"));

  // Still usable: the connection read before the fault logs on.
  entra(d, QStringLiteral("cajero"), QStringLiteral("x"));
  EXPECT_TRUE(aceptado(d));
}

TEST_F(ConectaTest, WithExactlyOneCompanyTheUserLogsOnWithoutTheCompanyDialog) {
  TfConecta d(sesion_);
  muestra(d);
  // The user is typed with leading blanks, a trailing tab and mixed case to test the trimming and
  // case rules.
  entra(d, QStringLiteral("  caJero \t"), QStringLiteral("x"));
  ASSERT_TRUE(aceptado(d)) << guion_.ultimoTexto().toStdString();
  // No modal was recorded, which shows that the company dialog was skipped when there is exactly
  // one company.
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());
  // The typed user is trimmed but keeps its case, while the name the server reports comes back in
  // capitals.
  EXPECT_EQ(d.userid, QStringLiteral("caJero"));
  EXPECT_EQ(d.usuarioServidor, QStringLiteral("CAJERO"));
  EXPECT_EQ(d.Empresa, QStringLiteral("Demo"));
  EXPECT_EQ(d.EmpresaID, empresaId(QStringLiteral("Demo")));
  EXPECT_TRUE(sesion_.fbConfig.conectado());
  EXPECT_TRUE(sesion_.fbMetadatos.conectado());
  ASSERT_TRUE(sesion_.fbDatabase.conectado());
  EXPECT_EQ(sesion_.fbDatabase.parametros().base, erp_.rutaEmpresa());
  // The company connection uses the trimmed user as typed, not the capitalized server name.
  EXPECT_EQ(sesion_.fbDatabase.parametros().usuario, QStringLiteral("caJero"));
  EXPECT_EQ(shell::RutaConexion(), erp_.rutaMetadatos());
  // Remembered where the ERP keeps it: the user as typed without blanks,
  // the company under the user's folder in capitals.
  EXPECT_EQ(ultimoUsuarioGuardado(), QStringLiteral("caJero"));
  ASSERT_TRUE(ultimaEmpresaDe(QStringLiteral("CAJERO")));
  EXPECT_EQ(ultimaEmpresaDe(QStringLiteral("CAJERO"))->aString(), QString::number(d.EmpresaID));
}

TEST_F(ConectaTest, WithoutALastUserElementOnlyTheCompanyIsRemembered) {
  // The last-user element is stored under another Windows user's name, so the current user has
  // none, and the user field opens empty.
  maquina_.escribeUltimoUsuario(QStringLiteral("otro-usuario"), QStringLiteral("ANA"), QStringLiteral("Demo"));
  const QByteArray antes = apoyo::MaquinaLogon::lee(maquina_.localAppData() + QStringLiteral("/Microsip/ProgramData.xml"));
  TfConecta d(sesion_);
  muestra(d);
  EXPECT_TRUE(d.vUsuario->text().isEmpty());
  entra(d, QStringLiteral("cajero"), QStringLiteral("x"));
  ASSERT_TRUE(aceptado(d)) << guion_.ultimoTexto().toStdString();
  // The local file is compared byte for byte: since the current user has no element, the logon
  // must not add one.
  EXPECT_EQ(apoyo::MaquinaLogon::lee(maquina_.localAppData() + QStringLiteral("/Microsip/ProgramData.xml")), antes);
  ASSERT_TRUE(ultimaEmpresaDe(QStringLiteral("CAJERO")));
  EXPECT_EQ(ultimaEmpresaDe(QStringLiteral("CAJERO"))->aString(), QString::number(empresaId(QStringLiteral("Demo"))));
}

TEST_F(ConectaTest, SeveralCompaniesAreOfferedSortedWithTheLastOneChosenPreselected) {
  // Zeta and Alfa are added next to Demo. Registry rows 9001 and 9002 build the SYSDBA/Microsip
  // path, under which the next statement stores Zeta's id as the last company.
  erp_.ejecuta(erp::Base::Config, QStringLiteral(
      "insert into empresas (empresa_id, nombre_corto, nombre) values (-1, 'Zeta', 'Zeta');\n"
      "insert into empresas (empresa_id, nombre_corto, nombre) values (-1, 'Alfa', 'Alfa');\n"
      "insert into registry (elemento_id, nombre, tipo, padre_id, valor) values (9001, 'SYSDBA', 'L', 0, '');\n"
      "insert into registry (elemento_id, nombre, tipo, padre_id, valor) values (9002, 'Microsip', 'L', 9001, '');"));
  erp_.ejecuta(erp::Base::Config, QStringLiteral(
      "insert into registry (elemento_id, nombre, tipo, padre_id, valor) "
      "select 9003, 'Empresa', 'V', 9002, empresa_id from empresas where nombre_corto = 'Zeta'"));

  QStringList ofrecidas;
  QString preseleccionada;
  // Answers the first company dialog: it records the offer and the preselection, then cancels.
  guion_.respondeModal([&](QDialog& dlg) {
    auto& e = static_cast<shell::TfEmpresas&>(dlg);
    for (int i = 0; i < e.vEmpresas->count(); ++i) ofrecidas << e.vEmpresas->item(i)->text();
    preseleccionada = e.seleccionada();
    QTest::mouseClick(e.bCancel, Qt::LeftButton);
    return e.result();
  });
  // Answers the second company dialog by choosing Demo. Return is pressed first to check that it
  // moves focus to Aceptar.
  guion_.respondeModal([&](QDialog& dlg) {
    auto& e = static_cast<shell::TfEmpresas&>(dlg);
    e.vEmpresas->setCurrentItem(e.vEmpresas->findItems(QStringLiteral("Demo"), Qt::MatchExactly).front());
    QTest::keyClick(e.vEmpresas, Qt::Key_Return);  // Enter goes to Aceptar
    EXPECT_EQ(e.focusWidget(), e.bOk);
    QTest::mouseClick(e.bOk, Qt::LeftButton);
    return e.result();
  });
  TfConecta d(sesion_);
  muestra(d);
  entra(d, QStringLiteral("sysdba"), QStringLiteral("x"));
  // Cancelling the company choice keeps the connection dialog open, silently.
  EXPECT_FALSE(aceptado(d));
  EXPECT_TRUE(guion_.textos().isEmpty());
  // The companies are offered sorted by name, whatever order they were inserted in.
  EXPECT_EQ(ofrecidas, (QStringList{"Alfa", "Demo", "Zeta"}));
  EXPECT_EQ(preseleccionada, QStringLiteral("Zeta"));

  // The user and password typed earlier are still in place, so pressing Aceptar again runs the
  // logon a second time and brings up the second company dialog.
  QTest::mouseClick(d.bOk, Qt::LeftButton);
  ASSERT_TRUE(aceptado(d)) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(d.Empresa, QStringLiteral("Demo"));
  EXPECT_EQ(ultimaEmpresaDe(QStringLiteral("SYSDBA"))->aString(), QString::number(empresaId(QStringLiteral("Demo"))));
}

TEST_F(ConectaTest, TheCompanyDialogCanOnlyBeCancelledWithoutCompaniesAndADoubleClickAccepts) {
  shell::TfEmpresas vacio;
  vacio.show();
  // With no companies in the list, Aceptar stays disabled, so Cancel is the only way out.
  EXPECT_FALSE(vacio.bOk->isEnabled());
  vacio.close();

  shell::TfEmpresas e;
  // The names are added out of order; after sorting they read A, b, c, which puts c at row 2.
  e.agregaEmpresas({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c")});
  e.Empresa = QStringLiteral("NoEsta");
  e.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  // The remembered company NoEsta is not in the list, so the first sorted entry is preselected.
  EXPECT_EQ(e.seleccionada(), QStringLiteral("A"));  // the first entry when the last company is not there
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Seleccione una empresa"));
  QListWidgetItem* c = e.vEmpresas->item(2);
  // A double click is a click followed by the double-click event.
  const QPoint centro = e.vEmpresas->visualItemRect(c).center();
  // A single click only selects the row; the dialog's result stays Rejected.
  QTest::mouseClick(e.vEmpresas->viewport(), Qt::LeftButton, {}, centro);
  EXPECT_EQ(e.result(), QDialog::Rejected);
  QTest::mouseDClick(e.vEmpresas->viewport(), Qt::LeftButton, {}, centro);
  EXPECT_EQ(e.result(), QDialog::Accepted);
  EXPECT_EQ(e.seleccionada(), QStringLiteral("c"));
}

TEST_F(ConectaTest, AnOutdatedSchemaRefusesEveryUserButSysdbaAfterRememberingThem) {
  struct Caso {
    const char* nombre;
    std::optional<QString> version;  // nullopt: the program's tables are not there
    bool acepta;
  };
  const Caso casos[] = {{"sin tablas", std::nullopt, false},
                        {"anterior", QStringLiteral("000011"), false},
                        {"posterior", QStringLiteral("000013"), false},
                        {"vigente", QStringLiteral("000012"), true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // The instalada flag follows the case, so the sin tablas case gets a folder without the
    // program's tables.
    ErpTemporal erp(ErpTemporal::Opciones{false, false, caso.version.has_value()});
    // Only the exact version string 000012 is current; both an earlier and a later value are
    // refused.
    if (caso.version)
      erp.ejecuta(erp::Base::Empresa,
                  QStringLiteral("update kvr_registro set valor = '%1' where nombre = 'InvKVR_DB' and padre_id = 0")
                      .arg(*caso.version));
    // The connection is pointed at this case's folder; the fixture's folder is left unused here.
    maquina_.escribeConexiones({{QStringLiteral("Demo"), QString(), erp.carpeta()}});
    // Calls recorded in earlier iterations are cleared, so each case's message check sees only its
    // own messages.
    guion_.limpia();
    // A new session for each case; because it is destroyed at the end of each iteration, the
    // fixture's session is installed again after the loop.
    comun::Sesion sesion;
    comun::Sesion::instalar(&sesion);
    TfConecta d(sesion);
    muestra(d);
    entra(d, QStringLiteral("cajero"), QStringLiteral("x"));
    EXPECT_EQ(aceptado(d), caso.acepta);
    if (caso.acepta) {
      EXPECT_TRUE(guion_.textos().isEmpty());
      continue;
    }
    EXPECT_EQ(guion_.textos(), QStringList{kRefusal});
    // After the refusal, the user field is set to SYSDBA, the password is emptied and focus moves
    // to the password field, ready for the administrator.
    EXPECT_EQ(d.vUsuario->text(), QStringLiteral("SYSDBA"));
    EXPECT_TRUE(d.vPass->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), d.vPass);
    // User and company were remembered before the check refused them.
    EXPECT_EQ(ultimoUsuarioGuardado(), QStringLiteral("cajero"));

    // The account SYSDBA skips the check and is let through.
    QTest::keyClicks(d.vPass, QStringLiteral("x"));
    QTest::mouseClick(d.bOk, Qt::LeftButton);
    EXPECT_TRUE(aceptado(d));
    // Still only the single refusal message, so letting SYSDBA through adds no further message.
    EXPECT_EQ(guion_.textos().size(), 1);
  }
  comun::Sesion::instalar(&sesion_);
}

TEST_F(ConectaTest, ACompanyShortNameThatLeadsOutOfTheDataFolderIsRefused) {
  // With this short name, a path built from it would point outside the data folder.
  erp_.ejecuta(erp::Base::Config, QStringLiteral("update empresas set nombre_corto = '../Demo' where nombre_corto = 'Demo'"));
  TfConecta d(sesion_);
  muestra(d);
  entra(d, QStringLiteral("cajero"), QStringLiteral("x"));
  EXPECT_FALSE(aceptado(d));
  // The refusal comes before any connection to the company database is made.
  EXPECT_FALSE(sesion_.fbDatabase.conectado());
  ASSERT_EQ(guion_.textos().size(), 1);
  // The refusal message quotes the offending short name.
  EXPECT_TRUE(guion_.ultimoTexto().contains(QStringLiteral("\"../Demo\""))) << guion_.ultimoTexto().toStdString();
}

TEST_F(ConectaTest, AMetadataDatabaseThatDoesNotConnectIsReportedAndNoCheckRunsOnIt) {
  // Moving the metadata file aside makes its connection fail; the file is left in a temporary
  // folder, not restored.
  ASSERT_TRUE(QFile::rename(erp_.rutaMetadatos(), erp_.rutaMetadatos() + QStringLiteral(".aparte")));
  int revisiones = 0;
  TfConecta d(sesion_);
  // The schema check is replaced by a counter, so a zero count shows the check was never reached.
  d.revisaBaseDatos = [&](bool) { ++revisiones; return true; };
  muestra(d);
  entra(d, QStringLiteral("cajero"), QStringLiteral("x"));
  EXPECT_FALSE(aceptado(d));
  EXPECT_EQ(revisiones, 0);
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error de datos"));
  // Only the leading engine error number and the carriage return after it are compared, not the
  // full message.
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(QStringLiteral("Error 335544344\r"))) << guion_.ultimoTexto().toStdString();
  EXPECT_FALSE(sesion_.fbMetadatos.conectado());
}

}  // namespace
