/*
 * Builds the transfer program's command line from the settings, runs the program to its end, and
 * reads the count it leaves. DescargaConteo removes any old count file first, so a count read
 * afterwards can only come from this run.
 */
#include "etiquetas/colectora_etiquetas.h"

#include "etiquetas/fuentes_etiquetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace etiquetas {

namespace {
// The file name is shared by the removal and the read.
const QString kConteo = QStringLiteral("conteo.txt");
}

OrdenDescarga PreparaDescarga(const QString& ptComExe, int puerto, const QString& address, const QString& carpeta) {
  // The batch path is converted to native separators because the program receives it as a single
  // argument.
  return {sistema::RutaPrograma(ptComExe.trimmed()),
          {QStringLiteral("/exit"), QStringLiteral("/comport:%1").arg(puerto), QStringLiteral("/ptaddr:") + address,
           QStringLiteral("/batch:") + QDir::toNativeSeparators(carpeta + QStringLiteral("/batch_up.txt"))}};
}

sistema::ResultadoProceso EjecutaYEspera(const QString& programa, const QStringList& parametros) {
  // A timeout of -1 waits without a limit. An empty program gets an empty working folder instead
  // of one derived from the path.
  return sistema::EjecutaProceso(programa, parametros, -1, programa.isEmpty() ? QString() : QFileInfo(programa).absolutePath());
}

std::optional<QStringList> DescargaConteo(const OrdenDescarga& orden, const QString& carpeta) {
  const QString ruta = carpeta + u'/' + kConteo;
  QFile viejo(ruta);
  if (viejo.exists() && !viejo.remove())
    throw ErrorFuente(QStringLiteral("No se pudo borrar %1: %2").arg(QDir::toNativeSeparators(ruta), viejo.errorString()));
  const sistema::ResultadoProceso r = EjecutaYEspera(orden.programa, orden.argumentos);
  if (!r.inicio || !r.normal) throw ErrorFuente(r.error);
  if (r.codigo != 0)
    throw ErrorFuente(QStringLiteral("%1 terminó con el código %2").arg(QDir::toNativeSeparators(orden.programa)).arg(r.codigo));
  QFile f(ruta);
  // A count file that is absent after a clean exit yields nullopt, not an error.
  if (!f.exists()) return std::nullopt;
  if (!f.open(QIODevice::ReadOnly))
    throw ErrorFuente(QStringLiteral("No se pudo leer %1: %2").arg(QDir::toNativeSeparators(ruta), f.errorString()));
  return LineasTexto(f);
}

}  // namespace etiquetas
