#pragma once
// The ERP's connection list and the store of the last user and connection,
// in the files and keys the ERP itself keeps.
//
// With the connection file %ProgramData%\Microsip\ProgramData.xml the
// connections are its elements ProgramData/LocalMachine/Software/Microsip/
// Conexiones/<name>, and the last user lives in the per-user file
// %LocalAppData%\Microsip\ProgramData.xml under ProgramData/CurrentUser/
// <Windows user>/Software/Microsip/Barra_Microsip. Without the connection
// file both come from the registry: the machine's key
// SOFTWARE\Microsip\Conexiones (one sub-key per connection) and the current
// user's key Software\Microsip\Barra Microsip.
//
// The XML files are read with pugixml, which expands no entity beyond the
// five predefined ones and character references: a document type
// declaration is skipped, so nothing outside the file is ever fetched.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace shell {

// What an entry of the connection list carries: its data-folder prefix.
struct TConn {
  QString DB;
};

struct ConexionErp {
  QString nombre;
  TConn conn;
};

class ConexionesErp {
 public:
  ConexionesErp();
  ~ConexionesErp();
  ConexionesErp(const ConexionesErp&) = delete;
  ConexionesErp& operator=(const ConexionesErp&) = delete;

  // The two ERP files (empty when the platform gives no such folder).
  static QString ArchivoConexiones();
  static QString ArchivoUltimoUsuario();
  // The name the operating system knows the current user by.
  static QString UsuarioWindows();
  // The element of a Windows user in the last-user file: the name with
  // "á", "é", "í", "ó" and "ú" each replaced by "_".
  static QString NodoUsuario(const QString& usuarioWindows);

  // Reads the connections and the last user and connection. A file that
  // cannot be loaded leaves a text in `errores` and whatever was read
  // before the failure.
  void Carga();

  // Remembers the user and the connection where they were read from: the
  // current user's registry key when there is no connection file (only when
  // the key exists), else the last-user element of the Windows user (only
  // when the file held it). False when nothing could be written.
  bool GuardaUltimo(const QString& usuario, const QString& conexion);

  bool bProgData = false;  // the connection file exists
  QString fProgData;       // path of the connection file
  QString fLocalData;      // path of the last-user file
  QList<ConexionErp> conexiones;
  QString usuario;         // the last user
  QString ultimaConexion;  // the last connection's name
  QStringList errores;     // one text per file that could not be loaded
  bool hayBarraM() const;  // the last-user element was found in a file read whole

 private:
  void cargaXml();
  void cargaRegistro();
  bool guardaXml(const QString& usuario, const QString& conexion);

  struct Xml;
  std::unique_ptr<Xml> xml_;
};

}  // namespace shell
