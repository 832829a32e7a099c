/*
 * Creates the simulated ERP's three databases through a Firebird server, inside a temporary folder
 * opened to every user, runs the project's scripts on each and then the program's schema
 * installer. Every later call reaches them through parametros, which joins the server address, an
 * optional relay port and the database's file path. The destructor connects to each database again
 * and drops it.
 */
#include "apoyo/erp_servidor.h"

#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace apoyo {

// Both variables must be non-empty; either one missing gives nullopt, so the test can skip.
std::optional<ServidorFb> ServidorFb::delEntorno() {
  const QString direccion = qEnvironmentVariable("QUOLMERA_FB_SERVIDOR");
  const QString clave = qEnvironmentVariable("QUOLMERA_FB_CLAVE");
  if (direccion.isEmpty() || clave.isEmpty()) return std::nullopt;
  return ServidorFb{direccion, clave};
}

ErpEnServidor::ErpEnServidor(const ServidorFb& servidor)
    : servidor_(servidor), dir_(QDir::tempPath() + QStringLiteral("/qm-servidor-XXXXXX")) {
  if (!dir_.isValid()) throw std::runtime_error("no se pudo crear la carpeta para el servidor");
  // The server runs as its own user: it must reach and write the folder.
  const auto todos = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  QDir().mkpath(dir_.path() + QStringLiteral("/System"));
  QFile::setPermissions(dir_.path(), todos);
  QFile::setPermissions(dir_.path() + QStringLiteral("/System"), todos);
  // The databases are created in order, each built by its scripts before the next is made.
  for (erp::Base base : {erp::Base::Config, erp::Base::Metadatos, erp::Base::Empresa}) {
    fb::ParametrosConexion p = parametros(base);
    p.rol.clear();  // the scripts create the role
    fb::Database db;
    p.escrituraForzada = false;  // a throwaway database
    db.crear(p);
    for (const QString& s : erp::scripts(base)) erp::ejecutaScript(db, erp::leeScript(s));
  }
  // The installer runs only after all three databases exist, connecting through the server with
  // the same parameters.
  InstalaEsquema([this](erp::Base base) { return parametros(base); });
}

// Each drop is tried on its own: a failure is swallowed, so the other databases still go and the
// destructor never throws.
ErpEnServidor::~ErpEnServidor() {
  for (erp::Base base : {erp::Base::Config, erp::Base::Metadatos, erp::Base::Empresa}) {
    try {
      fb::Database db;
      db.conectar(parametros(base));
      db.eliminar();
    } catch (const std::exception&) {
    }
  }
}

QString ErpEnServidor::ruta(erp::Base base) const {
  const erp::CarpetaErp c(dir_.path());
  switch (base) {
    case erp::Base::Config: return c.rutaConfig();
    case erp::Base::Metadatos: return c.rutaMetadatos();
    case erp::Base::Empresa: break;
  }
  // The company database, and any value the switch does not return for, is the demo company's
  // file.
  return c.rutaEmpresa(QLatin1String(erp::kEmpresaDemo));
}

fb::ParametrosConexion ErpEnServidor::parametros(erp::Base base, int puerto) const {
  // With direccion "srv" and puerto 3061 the server part is "srv/3061", giving "srv/3061:"
  // followed by the path.
  const QString servidor = puerto > 0 ? servidor_.direccion + u'/' + QString::number(puerto) : servidor_.direccion;
  fb::ParametrosConexion p = erp::parametros(servidor + u':' + ruta(base));
  p.password = servidor_.clave;
  return p;
}

// The session is installed only after all three connections succeed; a failing connect throws
// before that.
void ErpEnServidor::conecta(comun::Sesion& sesion, int puerto) const {
  sesion.fbConfig.conectar(parametros(erp::Base::Config, puerto));
  sesion.fbMetadatos.conectar(parametros(erp::Base::Metadatos, puerto));
  sesion.fbDatabase.conectar(parametros(erp::Base::Empresa, puerto));
  sesion.Usuario = QLatin1String(erp::kAdministrador);
  comun::UsuarioActual() = sesion.Usuario;
  comun::Sesion::instalar(&sesion);
}

void ErpEnServidor::ejecuta(erp::Base base, const QString& sql) const { erp::ejecutaScript(parametros(base), sql); }

std::optional<fb::Campo> ErpEnServidor::valor(erp::Base base, const QString& sql,
                                             const std::vector<std::pair<QString, fb::Valor>>& binds) const {
  return ValorEn(parametros(base), sql, binds);
}

}  // namespace apoyo
