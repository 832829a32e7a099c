#pragma once
// Fetching the collector's count for labels: the collector maker's transfer
// program (the setting exe_ptcomm) is started with the port, the
// collector's address and the batch file batch_up.txt of the collector
// folder, and waited for; it leaves the count in conteo.txt of that folder.
//
//   <program> /exit /comport:<port> /ptaddr:<address> /batch:<collector folder>/batch_up.txt
//
// The arguments go to the program as a list (no shell reads them), so the
// batch file's path needs no quotes and no setting can add a command.

#include "plataforma/sistema/proceso.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace etiquetas {

struct OrdenDescarga {
  QString programa;        // full path (sistema::RutaPrograma of the setting)
  QStringList argumentos;  // as above
};
OrdenDescarga PreparaDescarga(const QString& ptComExe, int puerto, const QString& address, const QString& carpeta);

// Starts `programa` with `parametros` in the program's own folder and
// waits, without a limit, until it ends.
sistema::ResultadoProceso EjecutaYEspera(const QString& programa, const QStringList& parametros);

// Removes a conteo.txt left by an earlier fetch, so that an old count is
// never labelled as new, runs the order and gives the count file's lines;
// nothing when the program wrote none. Throws ErrorFuente with the reason
// when the old file cannot be removed, the program does not start or it
// does not end well (a crash, an exit code other than 0).
std::optional<QStringList> DescargaConteo(const OrdenDescarga& orden, const QString& carpeta);

}  // namespace etiquetas
