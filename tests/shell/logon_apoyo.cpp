/*
 * Test support for the logon: MaquinaLogon points PROGRAMDATA, LOCALAPPDATA and the settings root
 * at folders of its own temporary directory, writes the XML files in which the logon looks for
 * connections and the last user, and undoes all of it in reverse in its destructor.
 * CreaEsquemaLogon and AgregaPermiso add the permission table, the settings table and their rows
 * to a company database. ErpServidor builds config, metadata and company databases in a
 * world-writable temporary folder on a given server, creates a random server user with the ERP
 * role in each, and drops the user and deletes the databases when destroyed.
 */
#include "shell/logon_apoyo.h"

#include "plataforma/sistema/aplicacion.h"
#include "plataforma/sistema/registro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <functional>
#include <stdexcept>

namespace apoyo {
namespace {

// Tells an unset variable from one set to an empty value, so restaura can unset it rather than
// leave it empty.
std::optional<QByteArray> variable(const char* nombre) {
  if (!qEnvironmentVariableIsSet(nombre)) return std::nullopt;
  return qgetenv(nombre);
}

void restaura(const char* nombre, const std::optional<QByteArray>& antes) {
  if (antes) qputenv(nombre, *antes);
  else qunsetenv(nombre);
}

// Makes the parent folders, and writes through QSaveFile so the file is replaced only on commit;
// writeEndDocument closes every element still open, which is why callers leave their outer levels
// open.
void escribeXml(const QString& archivo, const std::function<void(QXmlStreamWriter&)>& cuerpo) {
  QDir().mkpath(QFileInfo(archivo).absolutePath());
  QSaveFile f(archivo);
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("no se pudo escribir el archivo XML");
  QXmlStreamWriter xml(&f);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  cuerpo(xml);
  xml.writeEndDocument();
  if (!f.commit()) throw std::runtime_error("no se pudo escribir el archivo XML");
}

}  // namespace

// Saves both variables before overwriting them, so the destructor can put back exactly what was
// there, unset included.
MaquinaLogon::MaquinaLogon()
    : programDataAntes_(variable("PROGRAMDATA")), localAppDataAntes_(variable("LOCALAPPDATA")) {
  QDir().mkpath(programData());
  QDir().mkpath(localAppData());
  qputenv("PROGRAMDATA", programData().toLocal8Bit());
  qputenv("LOCALAPPDATA", localAppData().toLocal8Bit());
  sistema::Registro::fijaCarpetaRaiz(dir_.filePath(QStringLiteral("registro")));
  // The installed callback only counts calls in terminaciones_.
  sistema::InstalaTerminador([this] { ++terminaciones_; });
}

// Undoes the constructor in reverse: callback, settings root, then both variables.
MaquinaLogon::~MaquinaLogon() {
  sistema::InstalaTerminador({});
  sistema::Registro::fijaCarpetaRaiz(QString());
  restaura("PROGRAMDATA", programDataAntes_);
  restaura("LOCALAPPDATA", localAppDataAntes_);
}

QString MaquinaLogon::programData() const { return dir_.filePath(QStringLiteral("ProgramData")); }
QString MaquinaLogon::localAppData() const { return dir_.filePath(QStringLiteral("LocalAppData")); }

// Changes only the variable; the destructor still restores the value saved at construction.
void MaquinaLogon::usaProgramData(const QString& raiz) { qputenv("PROGRAMDATA", raiz.toLocal8Bit()); }

// Each connection is {name, server, data folder}; the name becomes the element's tag, and value()
// gives empty text for missing entries.
void MaquinaLogon::escribeConexiones(const QList<QStringList>& conexiones) {
  escribeXml(programData() + QStringLiteral("/Microsip/ProgramData.xml"), [&](QXmlStreamWriter& xml) {
    for (const char* nivel : {"ProgramData", "LocalMachine", "Software", "Microsip", "Conexiones"})
      xml.writeStartElement(QLatin1String(nivel));
    for (const QStringList& c : conexiones) {
      xml.writeStartElement(c.value(0));
      xml.writeTextElement(QStringLiteral("Nombre_del_servidor"), c.value(1));
      xml.writeTextElement(QStringLiteral("Directorio_de_datos"), c.value(2));
      xml.writeTextElement(QStringLiteral("Protocolo"), QStringLiteral("0"));
      xml.writeEndElement();
    }
  });
}

// The path is ProgramData/CurrentUser/<Windows user>/Software/Microsip/Barra_Microsip, closed by
// writeEndDocument.
void MaquinaLogon::escribeUltimoUsuario(const QString& usuarioWindows, const QString& usuario,
                                        const QString& conexion) {
  escribeXml(localAppData() + QStringLiteral("/Microsip/ProgramData.xml"), [&](QXmlStreamWriter& xml) {
    xml.writeStartElement(QStringLiteral("ProgramData"));
    xml.writeStartElement(QStringLiteral("CurrentUser"));
    xml.writeStartElement(usuarioWindows);
    xml.writeStartElement(QStringLiteral("Software"));
    xml.writeStartElement(QStringLiteral("Microsip"));
    xml.writeStartElement(QStringLiteral("Barra_Microsip"));
    xml.writeTextElement(QStringLiteral("Usuario"), usuario);
    xml.writeTextElement(QStringLiteral("Conexi_n"), conexion);
    xml.writeTextElement(QStringLiteral("Tema"), QStringLiteral("Azul"));  // a value of the ERP's own
  });
}

// An unreadable or missing file gives the same empty result as an empty one.
QByteArray MaquinaLogon::lee(const QString& archivo) {
  QFile f(archivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates KVR_PERMISOS keyed by module and user, plus the registry DDL, then commits the root row
// (id 0, InvKVR_DB) holding the version.
void CreaEsquemaLogon(const fb::ParametrosConexion& empresa, const QString& version) {
  fb::Database db;
  db.conectar(empresa);
  erp::ejecutaScript(db, QStringLiteral(R"(
CREATE TABLE KVR_PERMISOS (
  MODULO INTEGER NOT NULL,
  USUARIO VARCHAR(31) NOT NULL,
  ACCESO INTEGER NOT NULL,
  CONSTRAINT PK_KVR_PERMISOS PRIMARY KEY (MODULO, USUARIO)
);
GRANT ALL ON KVR_PERMISOS TO USUARIO_MICROSIP;
)") + apoyo::DdlKvrRegistro());
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("insert into kvr_registro (registro_id, nombre, tipo, padre_id, valor) "
                          "values (0, 'InvKVR_DB', 'V', 0, :v)"));
  q.bind(QStringLiteral("v"), version);
  q.exec();
  tr.commit();
}

// The access bits are cast to int32 for the INTEGER column, so values above 0x7FFFFFFF are stored
// as negative numbers; a second row for the same module and user breaks the primary key.
void AgregaPermiso(const ErpTemporal& erp, int modulo, const QString& usuario, std::uint32_t acceso) {
  fb::Database db;
  db.conectar(erp.parametros(erp::Base::Empresa));
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("insert into kvr_permisos (modulo, usuario, acceso) values (:m, :u, :a)"));
  q.bind(QStringLiteral("m"), modulo);
  q.bind(QStringLiteral("u"), usuario);
  q.bind(QStringLiteral("a"), static_cast<std::int32_t>(acceso));
  q.exec();
  tr.commit();
}

// Creates config, metadata and "Demo" company databases, a random user, then company -1 and user
// -1 rows in config, and grants USUARIO_MICROSIP to the user in each database.
ErpServidor::ErpServidor(const Servidor& servidor)
    : servidor_(servidor), dir_(QDir::tempPath() + QStringLiteral("/qm-logon-XXXXXX")) {
  if (!dir_.isValid()) throw std::runtime_error("no se pudo crear la carpeta para el servidor");
  // The server runs as its own user: it must reach and write the folder.
  const auto todos = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  carpeta_ = dir_.path() + u'/';
  QDir().mkpath(carpeta_ + QStringLiteral("System"));
  QFile::setPermissions(dir_.path(), todos);
  QFile::setPermissions(carpeta_ + QStringLiteral("System"), todos);

  const erp::CarpetaErp c(carpeta_);
  creaBase(erp::Base::Config, c.rutaConfig());
  creaBase(erp::Base::Metadatos, c.rutaMetadatos());
  creaBase(erp::Base::Empresa, c.rutaEmpresa(QStringLiteral("Demo")));
  creaUsuario();
  ejecuta(c.rutaConfig(), QStringLiteral(
      "insert into empresas (empresa_id, nombre_corto, nombre) values (-1, 'Demo', 'Empresa del servidor');\n"
      "insert into usuarios (usuario_id, nombre, nombre_completo, tipo, acceso_empresas) "
      "values (-1, '%1', 'Usuario de prueba', 'U', 'T');").arg(usuario_));
  for (const QString& ruta : bases_)
    ejecuta(ruta, QStringLiteral("GRANT USUARIO_MICROSIP TO %1").arg(usuario_));
}

// Each step catches its own error, so a failed DROP USER or deletion does not stop the deletion of
// the remaining databases.
ErpServidor::~ErpServidor() {
  try {
    if (usuarioCreado_) ejecuta(bases_.front(), QStringLiteral("DROP USER %1").arg(usuario_));
  } catch (const std::exception&) {
  }
  for (const QString& ruta : bases_) {
    try {
      fb::Database db;
      db.conectar(parametros(ruta));
      db.eliminar();
    } catch (const std::exception&) {
    }
  }
}

void ErpServidor::creaEsquemaLogon() {
  fb::ParametrosConexion p = parametros(erp::CarpetaErp(carpeta_).rutaEmpresa(QStringLiteral("Demo")));
  p.rol.clear();
  CreaEsquemaLogon(p);
}

// The connection string is "address:path", with the server's own password.
fb::ParametrosConexion ErpServidor::parametros(const QString& ruta) const {
  fb::ParametrosConexion p = erp::parametros(servidor_.direccion + u':' + ruta);
  p.password = servidor_.clave;
  return p;
}

// bases_ keeps creation order; its first entry, the config base, is where creaUsuario and the
// destructor manage the user.
void ErpServidor::creaBase(erp::Base base, const QString& ruta) {
  fb::ParametrosConexion p = parametros(ruta);
  p.rol.clear();  // the scripts create the role
  fb::Database db;
  p.escrituraForzada = false;  // a throwaway database
  db.crear(p);
  bases_ << ruta;
  for (const QString& s : erp::scripts(base)) erp::ejecutaScript(db, erp::leeScript(s));
  db.desconectar();
}

void ErpServidor::ejecuta(const QString& ruta, const QString& sql) {
  fb::ParametrosConexion p = parametros(ruta);
  p.rol.clear();
  erp::ejecutaScript(p, sql);
}

// The name joins the process id with a random number below 100000, e.g. pid 4321 and 1234567 give
// QM_LOGON_4321_34567; the password is a random 64-bit number in hex.
void ErpServidor::creaUsuario() {
  const quint32 azar = QRandomGenerator::system()->generate();
  usuario_ = fb::exigeIdentificador(QStringLiteral("QM_LOGON_%1_%2").arg(QCoreApplication::applicationPid()).arg(azar % 100000));
  clave_ = QString::number(QRandomGenerator::system()->generate64(), 16);
  // User management commits separately and reports its errors at commit.
  ejecuta(bases_.front(), QStringLiteral("CREATE USER %1 PASSWORD '%2'").arg(usuario_, clave_));
  // Set only once CREATE USER has returned, so the destructor drops only a user this object
  // created.
  usuarioCreado_ = true;
}

}  // namespace apoyo
