// The ERP's connection list and last-user store: read from the ERP's XML
// files or, without the connection file, from the registry; the last user
// written back only where it was found.

#include "plataforma/sistema/registro.h"
#include "shell/conexiones_erp.h"
#include "shell/logon_apoyo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using shell::ConexionesErp;

// Tests how ConexionesErp loads the connection list and the remembered last user, and when
// GuardaUltimo may write the last user back. Each case writes the connection file under the
// fixture's machine data folder and the last-user file under its local data folder, or fills
// registry keys, then calls Carga and checks conexiones, usuario, ultimaConexion, errores and
// bProgData. A save is tried only after a load. In these cases GuardaUltimo refuses when the load
// found no element or key for this Windows user. The last-user file nests one element per Windows
// user, named by NodoUsuario.
void escribe(const QString& archivo, const QByteArray& texto) {
  QDir().mkpath(QFileInfo(archivo).absolutePath());
  QFile f(archivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(texto);
}

// Wraps the given connection elements in the fixed nesting Carga reads them from, after a 22-byte
// XML declaration. The tests that truncate or splice the text count from this layout.
QByteArray archivoConexiones(const QByteArray& conexiones) {
  return "<?xml version=\"1.0\"?>\n<ProgramData><LocalMachine><Software><Microsip><Conexiones>" + conexiones +
         "</Conexiones></Microsip></Software></LocalMachine></ProgramData>\n";
}

// Uses the same layout for the last-user file: each Windows user's element sits directly under
// CurrentUser.
QByteArray archivoUltimo(const QByteArray& usuarios) {
  return "<?xml version=\"1.0\"?>\n<ProgramData><CurrentUser>" + usuarios + "</CurrentUser></ProgramData>\n";
}

// Builds one user's element, named as NodoUsuario turns the Windows name, around the values Carga
// reads (Usuario, Conexi_n) and any others the caller passes.
QByteArray nodoUsuario(const QString& windows, const QByteArray& barra) {
  const QByteArray n = ConexionesErp::NodoUsuario(windows).toUtf8();
  return "<" + n + "><Software><Microsip><Barra_Microsip>" + barra + "</Barra_Microsip></Microsip></Software></" + n + ">";
}

// Returns connection names in the order Carga stored them, so a skipped or reordered entry shows
// in one comparison.
QStringList nombres(const ConexionesErp& c) {
  QStringList r;
  for (const auto& x : c.conexiones) r << x.nombre;
  return r;
}

class ConexionesErpTest : public ::testing::Test {
 protected:
  // Both files share a name and differ only by folder: the machine-wide data folder for
  // connections, the per-user local data folder for the last user.
  QString fConexiones() const { return maquina_.programData() + QStringLiteral("/Microsip/ProgramData.xml"); }
  QString fUltimo() const { return maquina_.localAppData() + QStringLiteral("/Microsip/ProgramData.xml"); }
  QString yo() const { return ConexionesErp::UsuarioWindows(); }

  apoyo::MaquinaLogon maquina_;
};

TEST_F(ConexionesErpTest, TheFilesGiveTheConnectionsAndTheLastUserOfThisWindowsUser) {
  // SinCarpeta has no data folder and is expected to be dropped, as is the XML comment. A named
  // server is joined to the folder with a colon, while an empty server leaves the bare folder:
  // Remota gives erp:C:\Datos\.
  escribe(fConexiones(), archivoConexiones(
      "<Local><Nombre_del_servidor/><Directorio_de_datos>/srv/datos/</Directorio_de_datos><Protocolo>0</Protocolo></Local>"
      "<!-- a comment of the ERP -->"
      "<SinCarpeta><Nombre_del_servidor>erp</Nombre_del_servidor><Protocolo>0</Protocolo></SinCarpeta>"
      "<Remota><Nombre_del_servidor>erp</Nombre_del_servidor><Directorio_de_datos>C:\\Datos\\</Directorio_de_datos>"
      "<Protocolo>1</Protocolo></Remota>"));
  // The other user's element comes first, so taking the first element found would give ANA and
  // Local instead of cajero and Remota.
  escribe(fUltimo(), archivoUltimo(nodoUsuario(QStringLiteral("otro"), "<Usuario>ANA</Usuario><Conexi_n>Local</Conexi_n>") +
                                   nodoUsuario(yo(), "<Usuario>cajero</Usuario><Conexi_n>Remota</Conexi_n>")));
  ConexionesErp c;
  c.Carga();
  EXPECT_TRUE(c.bProgData);
  EXPECT_TRUE(c.errores.isEmpty());
  EXPECT_EQ(nombres(c), (QStringList{"Local", "Remota"}));
  EXPECT_EQ(c.conexiones[0].conn.DB, QStringLiteral("/srv/datos/"));
  EXPECT_EQ(c.conexiones[1].conn.DB, QStringLiteral("erp:C:\\Datos\\"));
  EXPECT_EQ(c.usuario, QStringLiteral("cajero"));
  EXPECT_EQ(c.ultimaConexion, QStringLiteral("Remota"));
  EXPECT_TRUE(c.hayBarraM());
}

TEST_F(ConexionesErpTest, AConnectionFileThatCannotBeParsedKeepsWhatWasReadBeforeTheFault) {
  // The cut falls at 260 bytes. The declaration and opening tags take 81 bytes, each connection
  // 71, and three closing tags 13, 11 and 11, reaching 258. The file therefore ends two characters
  // into the closing LocalMachine tag, with both connections whole.
  escribe(fConexiones(), archivoConexiones(
      "<Primera><Directorio_de_datos>/srv/uno/</Directorio_de_datos></Primera>"
      "<Segunda><Directorio_de_datos>/srv/dos/</Directorio_de_datos></Segunda>").left(260));
  escribe(fUltimo(), archivoUltimo(nodoUsuario(yo(), "<Usuario>SYSDBA</Usuario>")));
  ConexionesErp c;
  c.Carga();
  ASSERT_EQ(c.errores.size(), 1);
  // The message must carry the file's path in native separators, so a path written with forward
  // slashes would not match on Windows.
  EXPECT_TRUE(c.errores.front().contains(QDir::toNativeSeparators(fConexiones()))) << c.errores.front().toStdString();
  EXPECT_EQ(nombres(c), (QStringList{"Primera", "Segunda"}));
  EXPECT_EQ(c.usuario, QStringLiteral("SYSDBA"));  // the other file is read all the same
}

TEST_F(ConexionesErpTest, EntitiesOfADocumentTypeAreNeverExpanded) {
  const QString secreto = maquina_.programData() + QStringLiteral("/secreto.txt");
  escribe(secreto, "CONTENIDO-SECRETO");
  // The document type declares an external entity pointing at the file that holds the marker, and
  // the data folder refers to that entity. mid drops the helper's own declaration so the file
  // keeps only the one at its head.
  escribe(fConexiones(), "<?xml version=\"1.0\"?>\n<!DOCTYPE ProgramData [<!ENTITY s SYSTEM \"file://" +
                             secreto.toUtf8() + "\">]>\n" +
                             archivoConexiones("<Local><Directorio_de_datos>&s;</Directorio_de_datos></Local>")
                                 .mid(int(qstrlen("<?xml version=\"1.0\"?>\n"))));
  escribe(fUltimo(), archivoUltimo(QByteArray()));
  ConexionesErp c;
  c.Carga();
  ASSERT_EQ(c.conexiones.size(), 1);
  // The connection is still loaded; only the entity's content must stay out of its folder.
  EXPECT_FALSE(c.conexiones.front().conn.DB.contains(QStringLiteral("CONTENIDO-SECRETO")));
}

TEST_F(ConexionesErpTest, WithoutAnElementForThisWindowsUserNothingIsReadOrRemembered) {
  escribe(fConexiones(), archivoConexiones("<Local><Directorio_de_datos>/srv/</Directorio_de_datos></Local>"));
  // Kept so the file can be compared byte for byte after the refused save.
  const QByteArray ultimo = archivoUltimo(nodoUsuario(QStringLiteral("otro"), "<Usuario>ANA</Usuario>"));
  escribe(fUltimo(), ultimo);
  ConexionesErp c;
  c.Carga();
  EXPECT_TRUE(c.errores.isEmpty());
  EXPECT_TRUE(c.usuario.isEmpty());
  EXPECT_FALSE(c.hayBarraM());
  // Without this user's element GuardaUltimo returns false and leaves the file exactly as written,
  // instead of adding an element.
  EXPECT_FALSE(c.GuardaUltimo(QStringLiteral("cajero"), QStringLiteral("Local")));
  EXPECT_EQ(apoyo::MaquinaLogon::lee(fUltimo()), ultimo);

  // No last-user file at all: the load fails with its message, and still nothing is written.
  QFile::remove(fUltimo());
  // Reloading after the file is removed must report one error that names the missing file's path.
  c.Carga();
  ASSERT_EQ(c.errores.size(), 1);
  EXPECT_TRUE(c.errores.front().contains(QDir::toNativeSeparators(fUltimo())));
  EXPECT_FALSE(c.GuardaUltimo(QStringLiteral("cajero"), QStringLiteral("Local")));
  // The refused save must not create the file either.
  EXPECT_FALSE(QFileInfo::exists(fUltimo()));
}

TEST_F(ConexionesErpTest, RememberingTheUserSetsOnlyItsTwoValuesAndKeepsTheRestOfTheFile) {
  escribe(fConexiones(), archivoConexiones("<Local><Directorio_de_datos>/srv/</Directorio_de_datos></Local>"));
  escribe(fUltimo(), archivoUltimo(nodoUsuario(QStringLiteral("otro"), "<Usuario>ANA</Usuario>") +
                                   nodoUsuario(yo(), "<Usuario>SYSDBA</Usuario><Tema>Azul</Tema>")));
  ConexionesErp c;
  c.Carga();
  ASSERT_TRUE(c.GuardaUltimo(QStringLiteral("cajero"), QStringLiteral("Local")));

  ConexionesErp leido;
  leido.Carga();
  EXPECT_EQ(leido.usuario, QStringLiteral("cajero"));
  EXPECT_EQ(leido.ultimaConexion, QStringLiteral("Local"));
  const QByteArray texto = apoyo::MaquinaLogon::lee(fUltimo());
  EXPECT_TRUE(texto.contains("<Tema>Azul</Tema>"));
  EXPECT_TRUE(texto.contains("<Usuario>ANA</Usuario>"));
  // Exactly two Usuario tags, ANA's and this user's, show the value was replaced in place rather
  // than a new one appended.
  EXPECT_EQ(texto.count("<Usuario>"), 2);
}

TEST_F(ConexionesErpTest, ALastUserFileThatCannotBeParsedIsNeverWrittenBack) {
  escribe(fConexiones(), archivoConexiones("<Local><Directorio_de_datos>/srv/</Directorio_de_datos></Local>"));
  const QByteArray ultimo =
      archivoUltimo(nodoUsuario(yo(), "<Usuario>SYSDBA</Usuario>") + "<Otro><Software>").left(200);
  escribe(fUltimo(), ultimo);
  ConexionesErp c;
  c.Carga();
  EXPECT_EQ(c.errores.size(), 1);
  EXPECT_FALSE(c.GuardaUltimo(QStringLiteral("cajero"), QStringLiteral("Local")));
  // When the load reported an error on this file, GuardaUltimo refuses and the bytes stay as
  // written.
  EXPECT_EQ(apoyo::MaquinaLogon::lee(fUltimo()), ultimo);
}

TEST_F(ConexionesErpTest, WithoutTheConnectionFileTheRegistryHoldsBoth) {
  {
    // The connection keys sit under the machine root, one subkey per connection, with values named
    // like the file's elements but with spaces. The scope ends these Registro objects before Carga
    // runs.
    sistema::Registro maquina(sistema::RaizRegistro::Maquina);
    ASSERT_TRUE(maquina.abreClave(QStringLiteral("SOFTWARE\\Microsip\\Conexiones\\Oficina"), true));
    maquina.escribeEntero(QStringLiteral("Protocolo"), 0);
    maquina.escribeTexto(QStringLiteral("Nombre del servidor"), QStringLiteral("erp"));
    maquina.escribeTexto(QStringLiteral("Directorio de datos"), QStringLiteral("C:\\Datos\\"));
    ASSERT_TRUE(maquina.abreClave(QStringLiteral("SOFTWARE\\Microsip\\Conexiones\\Local"), true));
    maquina.escribeTexto(QStringLiteral("Directorio de datos"), QStringLiteral("/srv/"));
  }
  ConexionesErp sinClave;
  sinClave.Carga();
  // With no connection file written, bProgData stays false and the connections come from these
  // keys.
  EXPECT_FALSE(sinClave.bProgData);
  EXPECT_TRUE(sinClave.usuario.isEmpty());
  // The user's key is not created to remember anyone.
  EXPECT_FALSE(sinClave.GuardaUltimo(QStringLiteral("cajero"), QStringLiteral("Local")));
  // Checked through a default Registro, the same root the user's key is written to below.
  EXPECT_FALSE(sistema::Registro().existeClave(QStringLiteral("Software\\Microsip\\Barra Microsip")));

  {
    sistema::Registro usuario;
    ASSERT_TRUE(usuario.abreClave(QStringLiteral("Software\\Microsip\\Barra Microsip"), true));
    usuario.escribeTexto(QStringLiteral("Usuario"), QStringLiteral("SYSDBA"));
    usuario.escribeTexto(QStringLiteral("Conexión"), QStringLiteral("Oficina"));
  }
  ConexionesErp c;
  c.Carga();
  QStringList leidas = nombres(c);
  // The names are sorted before comparing, so the test does not depend on the order in which
  // subkeys are read.
  leidas.sort();
  EXPECT_EQ(leidas, (QStringList{"Local", "Oficina"}));
  for (const auto& x : c.conexiones)
    EXPECT_EQ(x.conn.DB, x.nombre == QStringLiteral("Local") ? QStringLiteral("/srv/") : QStringLiteral("erp:C:\\Datos\\"));
  EXPECT_EQ(c.usuario, QStringLiteral("SYSDBA"));
  EXPECT_EQ(c.ultimaConexion, QStringLiteral("Oficina"));

  // With the user's key present the save succeeds, and a fresh load reads the new user and
  // connection from it.
  ASSERT_TRUE(c.GuardaUltimo(QStringLiteral("cajero"), QStringLiteral("Local")));
  ConexionesErp leido;
  leido.Carga();
  EXPECT_EQ(leido.usuario, QStringLiteral("cajero"));
  EXPECT_EQ(leido.ultimaConexion, QStringLiteral("Local"));
}

TEST(ConexionesErp, TheWindowsUserElementReplacesAccentedVowels) {
  // Lowercase accented vowels become underscores, while ñ and a capital Ú are kept.
  EXPECT_EQ(ConexionesErp::NodoUsuario(QStringLiteral("José Ramírez Núñez")), QStringLiteral("Jos_ Ram_rez N_ñez"));
  EXPECT_EQ(ConexionesErp::NodoUsuario(QStringLiteral("María Pérez Ruíz Gómez Úrsula")), QStringLiteral("Mar_a P_rez Ru_z G_mez Úrsula"));
  EXPECT_FALSE(ConexionesErp::UsuarioWindows().isEmpty());
}

}  // namespace
