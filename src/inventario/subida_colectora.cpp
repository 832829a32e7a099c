/*
 * Builds and launches the command that loads articles into a Unitech data collector. The COM port
 * and address from the settings are checked, then the transfer program is chosen. Its arguments
 * name the port, the address and the batch file for the collector's model. An invalid setting
 * stops with a notice pointing to the configuration page, and a process that fails to start raises
 * an error.
 */
#include "inventario/subida_colectora.h"

#include "comun/unidad_trabajo.h"
#include "plataforma/sistema/proceso.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace inventario {
namespace {

constexpr int kPuertoMaximo = 19;

// Every character must be a digit, so "+3" or "3a" are refused; the value must then lie from 1 to
// 19, e.g. " 07 " gives 7.
std::optional<int> puerto(const QString& texto) {
  const QString t = texto.trimmed();
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return std::nullopt;
  bool ok = false;
  const int n = t.toInt(&ok);
  if (!ok || n < 1 || n > kPuertoMaximo) return std::nullopt;
  return n;
}

std::optional<QChar> direccion(const QString& texto) {
  const QString t = texto.trimmed();
  // Exactly one letter from A to Z after trimming; lower case is refused.
  if (t.size() != 1 || t[0] < u'A' || t[0] > u'Z') return std::nullopt;
  return t[0];
}

[[noreturn]] void corrija(const QString& texto) {
  throw comun::Rechazo::Aviso(texto + QStringLiteral(" Revise la página \"Colectora Unitech\" de la configuración."));
}

QString programaDe(const AjustesSubida& a, const QString& carpeta) {
  // A configured program wins; otherwise PtComm.exe in the ptcomm subfolder of the collector
  // folder is used.
  if (!a.programa.trimmed().isEmpty()) return sistema::RutaPrograma(a.programa.trimmed());
  return sistema::RutaPrograma(carpeta + QStringLiteral("/ptcomm/PtComm.exe"));
}

}  // namespace

QString ArchivoLotes(ModeloColectora modelo) {
  // Every model other than HT630 uses batch_pt.txt.
  return modelo == ModeloColectora::HT630 ? QStringLiteral("batch_ht.txt") : QStringLiteral("batch_pt.txt");
}

OrdenSubida PreparaSubida(const AjustesSubida& ajustes, ModeloColectora modelo, const QString& carpeta) {
  // An empty port is caught first, so its notice differs from the one for a bad number.
  if (ajustes.com.trimmed().isEmpty())
    corrija(QStringLiteral("No se ha indicado el puerto COM de la colectora."));
  const std::optional<int> n = puerto(ajustes.com);
  if (!n)
    corrija(QStringLiteral("El puerto COM de la colectora (\"%1\") debe ser un número del 1 al 19.").arg(ajustes.com));
  const std::optional<QChar> letra = direccion(ajustes.address);
  if (!letra)
    corrija(QStringLiteral("La dirección de la colectora (\"%1\") debe ser una letra de la A a la Z.")
                .arg(ajustes.address));
  OrdenSubida o;
  o.programa = programaDe(ajustes, carpeta);
  // Example: port "3", address "B", model HT630 and folder C:/col give /exit /comport:3 /ptaddr:B
  // /batch:C:\col\batch_ht.txt.
  o.argumentos = {QStringLiteral("/exit"), QStringLiteral("/comport:%1").arg(*n), QStringLiteral("/ptaddr:") + *letra,
                  QStringLiteral("/batch:") + QDir::toNativeSeparators(carpeta + u'/' + ArchivoLotes(modelo))};
  return o;
}

void SubeArticulos(ModeloColectora modelo) {
  const OrdenSubida o = PreparaSubida(LeeAjustesSubida(), modelo, CarpetaColectoraExigida());
  // The transfer program runs in its own folder, where it keeps its files.
  if (!sistema::IniciaProceso(o.programa, o.argumentos, nullptr, QFileInfo(o.programa).absolutePath()))
    throw comun::Rechazo(comun::Rechazo::Tipo::Error,
                         QStringLiteral("No fue posible actualizar los artículos en la colectora"),
                         QStringLiteral("Error"));
}

}  // namespace inventario
