#include "plataforma/sistema/carpetas.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sistema {
namespace {

QString limpia(const QString& ruta) {
  return ruta.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(ruta));
}

QString deEntorno(const char* variable) { return limpia(qEnvironmentVariable(variable)); }

// The common data folder: on Windows the all-users entry of the standard
// list (C:/ProgramData). Where no shared folder is writable (a Unix desktop
// offers /usr/local/share and /usr/share read-only) the stand-in lives
// inside the user's own data folder, in a folder of its own, so that it never
// coincides with %LocalAppData%: the ERP keeps different files of the same
// name in both.
QString comunPorOmision() {
  const QString usuario = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QStringList todas = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  for (const QString& c : todas) {
    if (c == usuario) continue;
    const QFileInfo info(c);
    if (info.isDir() && info.isWritable()) return limpia(c);
  }
  return usuario.isEmpty() ? QString() : limpia(usuario + QStringLiteral("/ProgramData"));
}

}  // namespace

QString CarpetaProgramData() {
  const QString r = deEntorno("PROGRAMDATA");
  return r.isEmpty() ? comunPorOmision() : r;
}

QString CarpetaLocalAppData() {
  const QString r = deEntorno("LOCALAPPDATA");
  return r.isEmpty() ? limpia(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) : r;
}

QString CarpetaAppData() {
  const QString r = deEntorno("APPDATA");
  return r.isEmpty() ? limpia(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) : r;
}

QString CarpetaDocumentos() {
  return limpia(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

}  // namespace sistema
