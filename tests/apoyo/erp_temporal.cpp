#include "apoyo/erp_temporal.h"

#include "comun/sesion.h"
#include "config/instalador.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace apoyo {
namespace {

// Builds the simulated ERP alone into `datos`. Test databases are thrown
// away with their folder: they are made without forced writes, which would
// only make every commit wait for the disk.
void creaErp(const QString& datos, bool conDemo) {
  erp::escriturasForzadas(false);
  if (conDemo) {
    erp::creaDatosDemo(datos);
  } else {
    erp::creaCarpetaErp(
        datos, {erp::Empresa{QLatin1String(erp::kEmpresaDemo), QStringLiteral("Empresa de prueba"), false}},
        {erp::Usuario{QLatin1String(erp::kUsuarioDemo), QStringLiteral("Cajero de mostrador"),
                      {QLatin1String(erp::kEmpresaDemo)}}});
  }
}

void copiaArbol(const QString& origen, const QString& destino) {
  QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString archivo = it.next();
    const QString copia = QDir(destino).filePath(QDir(origen).relativeFilePath(archivo));
    QDir().mkpath(QFileInfo(copia).absolutePath());
    if (!QFile::copy(archivo, copia)) throw std::runtime_error("no se pudo copiar la plantilla del ERP");
  }
}

// Puts back, however the installation ends, the session and user that the
// test had in force when the template was first asked for.
class SesionPrestada {
 public:
  SesionPrestada()
      : previa_(comun::Sesion::hayActual() ? &comun::Sesion::actual() : nullptr), usuario_(comun::UsuarioActual()) {}
  ~SesionPrestada() {
    comun::Sesion::instalar(previa_);
    comun::UsuarioActual() = usuario_;
  }
  SesionPrestada(const SesionPrestada&) = delete;
  SesionPrestada& operator=(const SesionPrestada&) = delete;

 private:
  comun::Sesion* previa_;
  QString usuario_;
};

}  // namespace

void InstalaEsquema(const std::function<fb::ParametrosConexion(erp::Base)>& parametros) {
  QStringList bitacora;
  config::Instalador::Resultado resultado;
  // The installer also writes the label templates into the program data
  // folder: without one the test named, they go to a folder of the install's
  // own, never to the machine's.
  QTemporaryDir propia;
  struct CarpetaDatos {
    bool puesta;
    ~CarpetaDatos() {
      if (puesta) qunsetenv("PROGRAMDATA");
    }
  } carpeta{!qEnvironmentVariableIsSet("PROGRAMDATA")};
  if (carpeta.puesta) qputenv("PROGRAMDATA", propia.path().toUtf8());
  {
    SesionPrestada prestada;
    comun::Sesion sesion;
    sesion.fbConfig.conectar(parametros(erp::Base::Config));
    sesion.fbMetadatos.conectar(parametros(erp::Base::Metadatos));
    sesion.fbDatabase.conectar(parametros(erp::Base::Empresa));
    sesion.Usuario = QLatin1String(erp::kAdministrador);
    comun::UsuarioActual() = sesion.Usuario;
    comun::Sesion::instalar(&sesion);
    config::Instalador instalador([&bitacora](const QString& linea) { bitacora << linea; });
    resultado = instalador.ejecuta();
  }
  if (resultado != config::Instalador::Resultado::Completo)
    throw std::runtime_error(("el instalador no completó la plantilla del ERP:\n" + bitacora.join(u'\n')).toStdString());
}

namespace {

// Runs the schema installer as the administrator on the data folder's
// company, the way the program does at the administrator's logon.
void instala(const QString& datos) {
  const erp::CarpetaErp carpeta(datos);
  InstalaEsquema([&carpeta](erp::Base base) {
    switch (base) {
      case erp::Base::Config: return erp::parametros(carpeta.rutaConfig());
      case erp::Base::Metadatos: return erp::parametros(carpeta.rutaMetadatos());
      case erp::Base::Empresa: break;
    }
    return erp::parametros(carpeta.rutaEmpresa(QLatin1String(erp::kEmpresaDemo)));
  });
}

QString nombrePlantilla(bool conDemo, bool instalada) {
  return QLatin1String(conDemo ? "demo" : "vacia") + QLatin1String(instalada ? "-instalada" : "");
}

// An installed template starts as a copy of the plain one.
void construyeEn(const QString& datos, bool conDemo, bool instalada, const QString& plana) {
  if (!instalada) return creaErp(datos, conDemo);
  copiaArbol(plana, datos);
  instala(datos);
}

const QString& plantilla(bool conDemo, bool instalada);

// The kind's template as the test run's fixture left it under
// QUOLMERA_PLANTILLAS_ERP, when it is there and whole (a folder appears
// there only once it is complete).
QString plantillaDeLaCorrida(bool conDemo, bool instalada) {
  const QString raiz = qEnvironmentVariable("QUOLMERA_PLANTILLAS_ERP");
  if (raiz.isEmpty()) return {};
  const QString datos = QDir(raiz).filePath(nombrePlantilla(conDemo, instalada));
  return QFileInfo(datos).isDir() ? datos : QString();
}

// Built on first use (or taken from the test run's fixture) and kept,
// closed, until the test process ends.
const QString& plantilla(bool conDemo, bool instalada) {
  static std::unique_ptr<QTemporaryDir> propias[2][2];
  static QString rutas[2][2];
  QString& ruta = rutas[conDemo][instalada];
  if (!ruta.isEmpty()) return ruta;
  const QString compartida = plantillaDeLaCorrida(conDemo, instalada);
  if (!compartida.isEmpty()) return ruta = compartida;
  auto dir = std::make_unique<QTemporaryDir>();
  if (!dir->isValid()) throw std::runtime_error("no se pudo crear la carpeta de la plantilla del ERP");
  const QString datos = QDir(dir->path()).filePath(QStringLiteral("datos"));
  construyeEn(datos, conDemo, instalada, instalada ? plantilla(conDemo, false) : QString());
  propias[conDemo][instalada] = std::move(dir);
  return ruta = datos;
}

}  // namespace

void ConstruyePlantillas(const QString& raiz, bool conDemo) {
  QDir().mkpath(raiz);
  QString plana;
  for (bool instalada : {false, true}) {
    const QString destino = QDir(raiz).filePath(nombrePlantilla(conDemo, instalada));
    QDir(destino).removeRecursively();
    QTemporaryDir aparte(QDir(raiz).filePath(QStringLiteral(".construye-XXXXXX")));
    if (!aparte.isValid()) throw std::runtime_error("no se pudo crear la carpeta de la plantilla del ERP");
    const QString datos = QDir(aparte.path()).filePath(QStringLiteral("datos"));
    construyeEn(datos, conDemo, instalada, plana);
    if (!QDir().rename(datos, destino)) throw std::runtime_error("no se pudo dejar la plantilla del ERP en su lugar");
    plana = destino;
  }
}

ErpTemporal::ErpTemporal() : ErpTemporal(Opciones{}) {}

ErpTemporal::ErpTemporal(const Opciones& opciones) {
  if (!dir_.isValid()) throw std::runtime_error("no se pudo crear la carpeta temporal del ERP");
  // What the program writes into its data folder (the installer's label
  // templates, the collector's files) stays in the test's folder, never the
  // machine's, unless the test named a folder of its own.
  if (!qEnvironmentVariableIsSet("PROGRAMDATA")) {
    programaPropio_ = QDir(dir_.path()).filePath(QStringLiteral("ProgramData")).toUtf8();
    qputenv("PROGRAMDATA", programaPropio_);
  }
  const QString datos = QDir(dir_.path()).filePath(QStringLiteral("datos"));
  copiaArbol(plantilla(opciones.conDemo, opciones.instalada), datos);
  carpeta_ = datos + u'/';
  if (opciones.conSucursales) ejecuta(erp::Base::Empresa, erp::leeScript(QLatin1String(erp::kScriptSucursales)));
}

ErpTemporal::~ErpTemporal() {
  if (!programaPropio_.isEmpty() && qgetenv("PROGRAMDATA") == programaPropio_) qunsetenv("PROGRAMDATA");
}

QString ErpTemporal::ruta(erp::Base base) const {
  const erp::CarpetaErp c(carpeta_);
  switch (base) {
    case erp::Base::Config:
      return c.rutaConfig();
    case erp::Base::Metadatos:
      return c.rutaMetadatos();
    case erp::Base::Empresa:
      return c.rutaEmpresa(QLatin1String(kEmpresa));
  }
  return {};
}

fb::ParametrosConexion ErpTemporal::parametros(erp::Base base, const QString& usuario) const {
  return erp::parametros(ruta(base), usuario);
}

QString ErpTemporal::escribeConexiones(const QString& nombreConexion) const {
  const QString raiz = QDir(dir_.path()).filePath(QStringLiteral("ProgramData"));
  erp::escribeConexiones(erp::archivoConexiones(raiz), {erp::Conexion{nombreConexion, {}, carpeta_, 0}});
  return raiz;
}

void ErpTemporal::conecta(comun::Sesion& sesion, const QString& usuario) const {
  sesion.fbConfig.conectar(parametros(erp::Base::Config, usuario));
  sesion.fbMetadatos.conectar(parametros(erp::Base::Metadatos, usuario));
  sesion.fbDatabase.conectar(parametros(erp::Base::Empresa, usuario));
  sesion.Usuario = usuario.toUpper();
  comun::UsuarioActual() = sesion.Usuario;
  comun::Sesion::instalar(&sesion);
}

void ErpTemporal::ejecuta(erp::Base base, const QString& sql) const {
  erp::ejecutaScript(parametros(base), sql);
}

std::optional<fb::Campo> ErpTemporal::valor(erp::Base base, const QString& sql,
                                            const std::vector<std::pair<QString, fb::Valor>>& binds) const {
  return ValorEn(parametros(base), sql, binds);
}

std::optional<fb::Campo> ValorEn(const fb::ParametrosConexion& p, const QString& sql,
                                 const std::vector<std::pair<QString, fb::Valor>>& binds) {
  fb::Database db;
  db.conectar(p);
  fb::Transaction tr(db);
  auto v = fb::valorUnico(db, tr, sql, binds);
  tr.commit();
  return v;
}

QString DdlKvrRegistro() {
  return QStringLiteral(R"(
CREATE TABLE KVR_REGISTRO (
  REGISTRO_ID INTEGER NOT NULL,
  NOMBRE VARCHAR(50) NOT NULL,
  TIPO CHAR(1) NOT NULL CHECK (TIPO IN ('F', 'V')),
  PADRE_ID INTEGER NOT NULL,
  VALOR VARCHAR(100),
  CONSTRAINT PK_KVR_REGISTRO PRIMARY KEY (REGISTRO_ID)
);
CREATE UNIQUE INDEX KVR_REGISTRO_K1 ON KVR_REGISTRO (PADRE_ID, NOMBRE);
CREATE SEQUENCE GEN_KVR_REGISTRO;
SET TERM ^;
CREATE OR ALTER TRIGGER TR_KVR_REGISTRO FOR KVR_REGISTRO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  NEW.REGISTRO_ID = GEN_ID(GEN_KVR_REGISTRO, 1);
END^
SET TERM ;^
GRANT ALL ON KVR_REGISTRO TO USUARIO_MICROSIP;
)");
}

}  // namespace apoyo
