#pragma once
// The simulated ERP: builds its databases from the scripts embedded under
// :/erp (the configuration database System/Config.fdb, the metadata database
// System/Metadatos.fdb and one database per company), lays out a whole ERP
// data folder with its companies and users, and writes the ERP's connection
// file. Every database is created by SYSDBA through the embedded engine (or
// a server, by the path given) and left detached.

#include "plataforma/fb/fb.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace erp {

inline constexpr auto kRol = "USUARIO_MICROSIP";
inline constexpr auto kAdministrador = "SYSDBA";

enum class Base { Config, Metadatos, Empresa };

// Resource paths (relative to :/erp) of the scripts that build each kind of
// database, in the order they run. The company's list ends with its grants;
// demo rows (scriptsDemo) run before those grants.
QStringList scripts(Base base);
QStringList scriptsDemo();
// Optional script that turns a company into one of an ERP with branches.
inline constexpr auto kScriptSucursales = "empresa/sucursales.sql";
// PRECIO_CON_IMPTO_SI as ERP versions declare it with 9 to 12 inputs.
QString scriptPrecioConImpuesto(int entradas);

// The text of an embedded script ("empresa/general.sql"); throws
// std::runtime_error when there is no such resource.
QString leeScript(const QString& recurso);

// Runs a script (statements split as fb::Script does) on an attached database.
void ejecutaScript(fb::Database& db, const QString& texto);
// Attaches `p`, runs the script and detaches.
void ejecutaScript(const fb::ParametrosConexion& p, const QString& texto);

// Connection parameters of an ERP database: the given user with the ERP's
// role and character set NONE. No password: the embedded engine needs none,
// and a server caller sets its own.
fb::ParametrosConexion parametros(const QString& ruta, const QString& usuario = kAdministrador);

// Whether the databases created from now on in this process keep forced
// writes (on unless told). The test support turns them off for its
// throwaway databases; the demo and the program never do.
void escriturasForzadas(bool si);
bool escriturasForzadas();

// Creates a database file of the given kind (parent folders created when
// missing) and runs its scripts; a company also gets `scriptsDemo()` when
// `conDemo`. A failure drops the half-built database and throws.
void creaBase(Base base, const QString& ruta, bool conDemo = false);

// One company of a data folder.
struct Empresa {
  QString nombreCorto;  // file name of its database, without ".fdb"
  QString nombre;       // display name (DatosEmpresa/Nombre of its registry)
  bool conDemo = false; // fill it with the demo company's rows
};

// One user of the ERP; `empresas` empty means every company.
struct Usuario {
  QString nombre;
  QString nombreCompleto;
  QStringList empresas;  // short names of the companies assigned
};

// An ERP data folder: System/Config.fdb, System/Metadatos.fdb and
// <ShortName>.fdb for each company.
class CarpetaErp {
 public:
  explicit CarpetaErp(const QString& carpetaDatos);

  const QString& carpeta() const { return carpeta_; }  // ends with "/"
  QString rutaConfig() const;
  QString rutaMetadatos() const;
  QString rutaEmpresa(const QString& nombreCorto) const;

  // Creates the configuration and metadata databases.
  void creaSistema() const;
  // Creates the company's database and registers it in Config.fdb; returns
  // its EMPRESA_ID. The short name must be usable as a file name.
  int agregaEmpresa(const Empresa& e) const;
  // Registers a user in Config.fdb (all companies, or only those named)
  // and grants it the ERP's role in every database of the folder. The name
  // must be a plain identifier.
  void agregaUsuario(const Usuario& u) const;
  // Short names of the companies registered in Config.fdb.
  QStringList empresas() const;

 private:
  QString carpeta_;
};

// Creates the databases of a new data folder, with its companies and users.
void creaCarpetaErp(const QString& carpetaDatos, const QList<Empresa>& empresas,
                    const QList<Usuario>& usuarios = {});

// One entry of the ERP's connection list.
struct Conexion {
  QString nombre;        // element name: letters, digits, "_", "-", "."; no blank
  QString servidor;      // empty for the local machine
  QString carpetaDatos;  // written ending with "/"
  int protocolo = 0;
};

// <programData>/Microsip/ProgramData.xml
QString archivoConexiones(const QString& programData);
// Writes the connection file (folders created when missing). Throws
// std::runtime_error on a connection name that cannot be an XML element or
// when the file cannot be written.
void escribeConexiones(const QString& archivo, const QList<Conexion>& conexiones);

// The demo ERP under `carpeta`: data folder <carpeta>/datos/ with the company
// "Demo" and the users SYSDBA and CAJERO, and the connection file
// <carpeta>/ProgramData/Microsip/ProgramData.xml with the connection "Demo".
// Each part is created only when absent; the data folder is built aside and
// moved into place at the end, so an interrupted run leaves no half folder.
struct ResultadoDemo {
  QString carpetaDatos;
  QString archivoConexiones;
  bool creoDatos = false;
  bool creoConexiones = false;
};
inline constexpr auto kEmpresaDemo = "Demo";
inline constexpr auto kUsuarioDemo = "CAJERO";
ResultadoDemo creaDemo(const QString& carpeta);
// The demo data folder alone (the databases, users and companies), at
// `carpetaDatos`, which must not hold databases yet.
void creaDatosDemo(const QString& carpetaDatos);

}  // namespace erp
