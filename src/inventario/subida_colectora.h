#pragma once
// Sending the article file to the collector: the collector maker's transfer
// program is started, without waiting for it, with the port, the
// collector's address and the batch file of the collector model:
//
//   <program> /exit /comport:<port> /ptaddr:<letter> /batch:<collector folder>/batch_ht.txt
//
// The arguments go to the program as a list (no shell reads them), so the
// batch file's path needs no quotes. The port and the address come from
// settings that anybody with the configuration's rights may type, so they
// are checked before they become arguments.

#include "inventario/ajustes_colectora.h"

#include <QString>
#include <QStringList>

namespace inventario {

enum class ModeloColectora { HT630, PT630 };

// "batch_ht.txt" or "batch_pt.txt".
QString ArchivoLotes(ModeloColectora modelo);

struct OrdenSubida {
  QString programa;        // full path of the transfer program
  QStringList argumentos;  // as above
};

// The program and arguments for `ajustes` with the files of `carpeta` (the
// collector folder). Throws comun::Rechazo (a notice) naming the setting to
// correct when the port is not a number from 1 to 19 or the address is not
// one letter from A to Z.
OrdenSubida PreparaSubida(const AjustesSubida& ajustes, ModeloColectora modelo, const QString& carpeta);

// Reads the settings, prepares the order and starts the transfer program.
// Throws comun::Rechazo: the notices of PreparaSubida, or "No fue posible
// actualizar los artículos en la colectora" (error) when the program cannot
// be started. The transfer program's own result is not awaited.
void SubeArticulos(ModeloColectora modelo);

}  // namespace inventario
