#pragma once
// A fresh simulated ERP for one test: its own data folder in a temporary
// folder with System/Config.fdb, System/Metadatos.fdb and the company
// "Demo" (Demo.fdb), built from the project's scripts.
//
// The databases are built once per test run (or once per test process when
// the run did not build them) into a template folder and each ErpTemporal
// copies the closed files into its own folder, so every
// test starts from the same state at the cost of a file copy. The template
// registers the company "Demo" and the users SYSDBA (every company) and
// CAJERO (only "Demo"); with `conDemo` the company holds the demo rows
// (warehouses, about 300 articles with keys, prices and stock, suppliers,
// a pending order), without it only what every ERP company starts with.
// With `instalada` the company is as the program's schema installer leaves
// it (its tables, procedures, rights rows and grants, the version
// "000012") and the configuration database has the report folders; that
// template too is built once per process, by running the installer itself.
//
//   apoyo::ErpTemporal erp;          // declare it before the session
//   comun::Sesion sesion;
//   erp.conecta(sesion);             // connected and installed
//
// Every database is reached through the embedded engine; a test process
// keeps its own lock folder (FIREBIRD_LOCK, set by ctest).

#include "erp/creador.h"
#include "plataforma/fb/fb.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace comun {
class Sesion;
}

namespace apoyo {

class ErpTemporal {
 public:
  struct Opciones {
    bool conDemo = true;         // the demo company's rows
    bool conSucursales = false;  // the company as one of an ERP with branches (erp::kScriptSucursales)
    bool instalada = false;      // the program's schema installed (config::Instalador)
  };

  static constexpr auto kEmpresa = erp::kEmpresaDemo;  // short name of the company
  static constexpr auto kUsuario = erp::kUsuarioDemo;  // the ordinary user

  ErpTemporal();
  explicit ErpTemporal(const Opciones& opciones);
  ~ErpTemporal();
  ErpTemporal(const ErpTemporal&) = delete;
  ErpTemporal& operator=(const ErpTemporal&) = delete;

  // The data folder (ends with "/") and the three databases in it.
  const QString& carpeta() const { return carpeta_; }
  QString ruta(erp::Base base) const;
  QString rutaConfig() const { return ruta(erp::Base::Config); }
  QString rutaMetadatos() const { return ruta(erp::Base::Metadatos); }
  QString rutaEmpresa() const { return ruta(erp::Base::Empresa); }

  // User (SYSDBA unless told), role USUARIO_MICROSIP, character set NONE.
  fb::ParametrosConexion parametros(erp::Base base, const QString& usuario = erp::kAdministrador) const;

  // A folder of this test for files of its own (it goes with the fixture).
  QString carpetaTemporal() const { return dir_.path(); }

  // Writes the ERP connection file for this data folder under the
  // PROGRAMDATA-style root that it returns (<root>/Microsip/ProgramData.xml).
  QString escribeConexiones(const QString& nombreConexion = QStringLiteral("Demo")) const;

  // Connects the session's three databases as `usuario`, puts the user in
  // capitals into Sesion::Usuario and UsuarioActual(), and installs the
  // session. Its transactions are left for the test to start.
  void conecta(comun::Sesion& sesion, const QString& usuario = erp::kAdministrador) const;

  // Runs a script (statements split as the program's scripts are; each one
  // committed) on a database as SYSDBA.
  void ejecuta(erp::Base base, const QString& sql) const;
  // The first field of the first row of a statement run as SYSDBA (nullopt
  // when there is no row).
  std::optional<fb::Campo> valor(erp::Base base, const QString& sql,
                                 const std::vector<std::pair<QString, fb::Valor>>& binds = {}) const;

 private:
  QTemporaryDir dir_;
  QString carpeta_;
  QByteArray programaPropio_;  // the program data folder this company set, when the test had none
};

// The first field of the first row of a statement on its own attachment and
// transaction (committed); nullopt when there is no row.
std::optional<fb::Campo> ValorEn(const fb::ParametrosConexion& p, const QString& sql,
                                 const std::vector<std::pair<QString, fb::Valor>>& binds = {});

// Runs the program's schema installer as the administrator on the three
// databases that `parametros` reaches.
void InstalaEsquema(const std::function<fb::ParametrosConexion(erp::Base)>& parametros);

// Builds the two templates of one kind (the plain company, with or without
// the demo rows, and the same company installed) into <raiz>/demo and
// <raiz>/demo-instalada, or <raiz>/vacia and <raiz>/vacia-instalada. The
// test run does it once, before its database suites, and hands them the
// folder in QUOLMERA_PLANTILLAS_ERP; a suite run without it builds its own.
void ConstruyePlantillas(const QString& raiz, bool conDemo);

// The settings table (with its id trigger and grant) for a company that
// needs nothing else of the installation.
QString DdlKvrRegistro();

}  // namespace apoyo
