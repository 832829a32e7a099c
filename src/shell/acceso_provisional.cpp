/*
 * Logs on without a dialog. It reads the ERP's connection list for the first data folder and
 * connects to that folder's configuration database. It then connects to the database of the
 * company with the lowest id and to the metadata database, and fills the session's rights and the
 * main window's user and company name. Any failed connection or query returns false.
 */
#include "shell/acceso_provisional.h"

#include "comun/mensaje.h"
#include "shell/main.h"
#include "shell/tdrawingpanel.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace shell {
namespace {

QString archivoConexiones() {
  // PROGRAMDATA is set on Windows; elsewhere the user's generic configuration folder stands in for
  // it.
  QString raiz = qEnvironmentVariable("PROGRAMDATA");
  if (raiz.isEmpty()) raiz = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(raiz).filePath(QStringLiteral("Microsip/ProgramData.xml"));
}

// The data folder of the first connection in the list, empty when none.
QString primerDirectorio() {
  QFile f(archivoConexiones());
  if (!f.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&f);
  // Walks the document until it meets an element named Directorio_de_datos; a parse error ends the
  // search with an empty result.
  while (xml.readNextStartElement() || !xml.atEnd()) {
    if (xml.isStartElement() && xml.name() == QLatin1String("Directorio_de_datos")) return xml.readElementText();
    if (xml.hasError()) break;
    xml.readNext();
  }
  return {};
}

}  // namespace

bool AccesoProvisional(TfMain& w) {
  const QString carpeta = primerDirectorio();
  if (carpeta.isEmpty()) {
    comun::Mensaje(QStringLiteral("No se encontró ninguna conexión en ") + archivoConexiones(),
                   QStringLiteral("Aviso del sistema"), 64);
    return false;
  }
  comun::Sesion& s = w.sesion();
  fb::ParametrosConexion p;
  p.usuario = QStringLiteral("SYSDBA");
  p.rol = QStringLiteral("USUARIO_MICROSIP");
  // The paths are built by plain concatenation, so the stored data folder has to end with a
  // separator.
  p.base = carpeta + QStringLiteral("System/Config.fdb");
  s.fbConfig.setParametros(p);
  if (!s.ConnectConfig()) return false;

  auto empresa = fb::valorUnico(s.fbConfig, s.fbConfigTrans, QStringLiteral("select first 1 nombre_corto from empresas order by empresa_id"));
  if (!empresa) return false;
  // The company database file is named after the short name of the company with the lowest
  // EMPRESA_ID.
  p.base = carpeta + empresa->aString() + QStringLiteral(".fdb");
  s.fbDatabase.setParametros(p);
  p.base = carpeta + QStringLiteral("System/Metadatos.fdb");
  s.fbMetadatos.setParametros(p);
  if (!s.Conectar(s.fbDatabase) || !s.Conectar(s.fbMetadatos)) return false;

  comun::UsuarioActual() = p.usuario;
  w.Usuario() = p.usuario;
  s.Accesos.fill(0xFFFFF);
  s.StartUpdate();
  auto nombre = fb::valorUnico(s.fbDatabase, s.fbUpdateTrans,
                               QStringLiteral("select Valor from registry where padre_id=(select elemento_id from registry "
                                              "where padre_id=0 and nombre='DatosEmpresa') and nombre='Nombre'"));
  w.NomEmp() = nombre ? nombre->aString() : QString();
  // When the registry holds no display name, the company's short name is shown instead.
  if (w.NomEmp().isEmpty()) w.NomEmp() = empresa->aString();
  s.Accesos[0] = 1;
  w.pParent->update();
  return true;
}

}  // namespace shell
