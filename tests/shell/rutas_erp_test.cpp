// Where a connection's databases lie: the prefix of each kind of
// connection, the separator it implies, and the company file names refused.

#include "shell/rutas_erp.h"

#include <gtest/gtest.h>

namespace {

// One connection: server name (empty for a local one), data folder and protocol, with the prefix
// and Config.fdb path expected from them.
struct CasoPrefijo {
  const char* servidor;
  const char* carpeta;
  int protocolo;
  const char* prefijo;
  const char* config;
};

TEST(RutasErp, PrefixAndSystemDatabaseOfEachKindOfConnection) {
  // A local connection keeps the folder as it is; a named server puts "server:" in front. The
  // folder's own separator is reused, so "C:\Datos\" gives "System\Config.fdb".
  const CasoPrefijo casos[] = {
      {"", "/srv/microsip/", 0, "/srv/microsip/", "/srv/microsip/System/Config.fdb"},
      {"", "C:\\Microsip datos\\", 0, "C:\\Microsip datos\\", "C:\\Microsip datos\\System\\Config.fdb"},
      {"erp", "/srv/microsip/", 0, "erp:/srv/microsip/", "erp:/srv/microsip/System/Config.fdb"},
      {"erp", "C:\\Datos\\", 2, "erp:C:\\Datos\\", "erp:C:\\Datos\\System\\Config.fdb"},
      // Named pipes do not exist for this client: the same server over TCP.
      {"erp", "C:\\Datos\\", 1, "erp:C:\\Datos\\", "erp:C:\\Datos\\System\\Config.fdb"},
  };
  for (const CasoPrefijo& c : casos) {
    SCOPED_TRACE(c.prefijo);
    const QString prefijo = shell::PrefijoConexion(QString::fromUtf8(c.servidor), QString::fromUtf8(c.carpeta), c.protocolo);
    EXPECT_EQ(prefijo, QString::fromUtf8(c.prefijo));
    // RutaSistema puts the file under "System" in the prefix, using the prefix's own separator.
    EXPECT_EQ(shell::RutaSistema(prefijo, QStringLiteral("Config.fdb")), QString::fromUtf8(c.config));
  }
  EXPECT_EQ(shell::RutaSistema(QStringLiteral("/d/"), QStringLiteral("Metadatos.fdb")),
            QStringLiteral("/d/System/Metadatos.fdb"));
}

TEST(RutasErp, CompanyFileComesFromTheShortNameUnlessItLeadsElsewhere) {
  EXPECT_EQ(shell::RutaEmpresa(QStringLiteral("erp:C:\\Datos\\"), QStringLiteral("Demo")),
            QStringLiteral("erp:C:\\Datos\\Demo.fdb"));
  // Blanks and inner dots survive: the short name only gains ".fdb".
  EXPECT_EQ(shell::RutaEmpresa(QStringLiteral("/d/"), QStringLiteral("Mi Empresa 2.0")),
            QStringLiteral("/d/Mi Empresa 2.0.fdb"));
  // Refused: empty names, "..", any separator, a drive colon and absolute paths; for each,
  // RutaEmpresa gives an empty path rather than one that leads elsewhere.
  for (const char* nombre : {"", "../Demo", "..", "a/b", "a\\b", "C:Demo", "x..y", "/etc/passwd"}) {
    SCOPED_TRACE(nombre);
    EXPECT_FALSE(shell::NombreCortoValido(QString::fromUtf8(nombre)));
    EXPECT_TRUE(shell::RutaEmpresa(QStringLiteral("/d/"), QString::fromUtf8(nombre)).isEmpty());
  }
}

}  // namespace
