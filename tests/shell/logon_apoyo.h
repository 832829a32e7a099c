#pragma once
// Fixtures of the logon tests: a private machine (ProgramData, LocalAppData,
// registry and the end-of-program action), the program's own tables that
// the logon reads, and an ERP served by the real Firebird server.

#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>

namespace apoyo {

// While it lives: PROGRAMDATA and LOCALAPPDATA point into a folder of its
// own, the registry stand-in lives there too, and TerminaAplicacion only
// counts. Everything is put back when it goes.
class MaquinaLogon {
 public:
  MaquinaLogon();
  ~MaquinaLogon();
  MaquinaLogon(const MaquinaLogon&) = delete;
  MaquinaLogon& operator=(const MaquinaLogon&) = delete;

  QString programData() const;
  QString localAppData() const;
  int terminaciones() const { return terminaciones_; }

  // Points PROGRAMDATA at `raiz` (the connection file's root an ErpTemporal wrote).
  void usaProgramData(const QString& raiz);
  // Writes the connection file with one connection per (name, server, data folder).
  void escribeConexiones(const QList<QStringList>& conexiones);
  // Writes the last-user file with the element of `usuarioWindows` holding
  // Usuario and Conexi_n.
  void escribeUltimoUsuario(const QString& usuarioWindows, const QString& usuario, const QString& conexion);
  // The text of a file, empty when it is not there.
  static QByteArray lee(const QString& archivo);

 private:
  QTemporaryDir dir_;
  std::optional<QByteArray> programDataAntes_;
  std::optional<QByteArray> localAppDataAntes_;
  int terminaciones_ = 0;
};

// The program's tables the logon reads, on the company database that
// `empresa` reaches, as the schema installer defines them: KVR_REGISTRO (with its index, generator and trigger) holding the
// root value InvKVR_DB = `version`, and KVR_PERMISOS; both granted to the ERP's role.
// (For a database the schema installer cannot reach: the server's.)
void CreaEsquemaLogon(const fb::ParametrosConexion& empresa, const QString& version = QStringLiteral("000012"));
// Inserts a rights row of KVR_PERMISOS.
void AgregaPermiso(const ErpTemporal& erp, int modulo, const QString& usuario, std::uint32_t acceso);

// The Firebird server the test command starts (apoyo/erp_servidor.h).
using Servidor = ServidorFb;

// An ERP data folder built through the server in a folder the server's user
// can write (System/Config.fdb, System/Metadatos.fdb, Demo.fdb), with the
// company "Demo" and a throwaway Firebird user created through the server
// and registered in the ERP with its role. Everything is dropped at the end.
class ErpServidor {
 public:
  explicit ErpServidor(const Servidor& servidor);
  ~ErpServidor();
  ErpServidor(const ErpServidor&) = delete;
  ErpServidor& operator=(const ErpServidor&) = delete;

  const QString& carpeta() const { return carpeta_; }  // the data folder, ending with "/"
  const QString& usuario() const { return usuario_; }  // the throwaway user, in capitals
  const QString& clave() const { return clave_; }      // its password
  // CreaEsquemaLogon on the company database.
  void creaEsquemaLogon();

 private:
  fb::ParametrosConexion parametros(const QString& ruta) const;
  void creaBase(erp::Base base, const QString& ruta);
  void ejecuta(const QString& ruta, const QString& sql);
  void creaUsuario();

  Servidor servidor_;
  QTemporaryDir dir_;
  QString carpeta_;
  QString usuario_;
  QString clave_;
  QStringList bases_;
  bool usuarioCreado_ = false;
};

}  // namespace apoyo
