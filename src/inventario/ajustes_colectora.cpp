/*
 * Reads the data collector's settings: the price list for ART.TXT, the upload's port, address and
 * program, and the collector folder. Each value comes from the settings store folder "Inventarios"
 * first; only an empty value falls back to the INI file's "Inventarios" section.
 */
#include "inventario/ajustes_colectora.h"

#include "comun/entorno.h"
#include "comun/registro.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/sistema/ini.h"

namespace inventario {
namespace {

const QString kCarpeta = QStringLiteral("Inventarios");

// Empty first and third arguments, with only the folder and the value's name given.
QString deRegistro(const QString& nombre) { return comun::LeeRegistro(QString(), kCarpeta, QString(), nombre); }

// The store's value, else the INI's key (of another name, for the price list).
QString deRegistroOIni(const QString& nombre, const QString& claveIni, const QString& omision) {
  const QString valor = deRegistro(nombre);
  if (!valor.isEmpty()) return valor;
  // Runs before every INI read, ahead of comun::ArchivoIni.
  comun::CalculaArchivoIni();
  return sistema::ArchivoIni(comun::ArchivoIni()).leeTexto(kCarpeta, claveIni, omision);
}

}  // namespace

// For example, " 7 " is trimmed and read as 7, while an empty or non-numeric text gives 0.
int LeeListaPreciosColectora() {
  bool ok = false;
  const int id = deRegistroOIni(QStringLiteral("listaprecios1"), QStringLiteral("listaprecios"), QString())
                     .trimmed()
                     .toInt(&ok);
  return ok ? id : 0;
}

AjustesSubida LeeAjustesSubida() {
  AjustesSubida a;
  a.com = deRegistro(QStringLiteral("com"));
  a.address = deRegistroOIni(QStringLiteral("pt_address"), QStringLiteral("pt_address"), QString());
  // An empty address is shown as "A" by the configuration window, and is "A".
  if (a.address.trimmed().isEmpty()) a.address = QStringLiteral("A");
  a.programa = deRegistroOIni(QStringLiteral("exe_ptcomm"), QStringLiteral("exe_ptcomm"), QString());
  return a;
}

QString CarpetaColectoraExigida() {
  const QString carpeta = comun::CarpetaColectora();
  // Thrown as a comun::Rechazo of type Error, so callers show it as a refusal.
  if (carpeta.isEmpty())
    throw comun::Rechazo(comun::Rechazo::Tipo::Error,
                         QStringLiteral("No se encontró la carpeta de datos de la colectora"),
                         QStringLiteral("Error"));
  return carpeta;
}

}  // namespace inventario
