/*
 * Wraps a QSettings in INI format over one path, keyed as "section/name". Each write first creates
 * the file's folder, then syncs at once, so the result shows whether QSettings reported an error
 * for this write.
 */
#include "plataforma/sistema/ini.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace sistema {
namespace {

QString clave(const QString& seccion, const QString& nombre) { return seccion + u'/' + nombre; }

}  // namespace

ArchivoIni::ArchivoIni(const QString& ruta)
    : ruta_(ruta), ini_(std::make_unique<QSettings>(ruta, QSettings::IniFormat)) {}

ArchivoIni::~ArchivoIni() = default;

QString ArchivoIni::leeTexto(const QString& seccion, const QString& nombre, const QString& omision) const {
  return ini_->value(clave(seccion, nombre), omision).toString();
}

bool ArchivoIni::escribeTexto(const QString& seccion, const QString& nombre, const QString& valor) {
  QDir().mkpath(QFileInfo(ruta_).absolutePath());
  ini_->setValue(clave(seccion, nombre), valor);
  ini_->sync();
  return ini_->status() == QSettings::NoError;
}

}  // namespace sistema
