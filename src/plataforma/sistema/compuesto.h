#pragma once
// The workbook stream of an Excel 97-2003 file (.xls), read out of its
// compound file (the little FAT file system Office documents of that age
// are stored in) without loading it: the file is mapped, and bytes are
// copied out only as they are asked for.
//
// The stream is found the way the .xls library (FreeXL) finds it, so that
// what is scanned here is what that library will read: the first entry
// named "Workbook" or "Book" in the first sector of the directory, read
// from the small-stream container when it is no larger than the cut-off.
// Every sector number is checked against the file and every chain against
// looping, so a damaged or hostile file ends in an ErrorLibro.

#include "plataforma/sistema/libro_excel.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

namespace sistema {

class ArchivoCompuesto {
 public:
  explicit ArchivoCompuesto(const QString& ruta);
  ArchivoCompuesto(const ArchivoCompuesto&) = delete;
  ArchivoCompuesto& operator=(const ArchivoCompuesto&) = delete;

  // The length of the workbook stream in bytes.
  qint64 tamano() const { return tamano_; }
  // `n` bytes of the stream from `posicion`; fewer at its end.
  QByteArray lee(qint64 posicion, int n) const;

 private:
  quint32 u32(qint64 desplazamiento) const;
  quint32 siguienteSector(quint32 sector) const;
  std::vector<quint32> cadena(quint32 inicio, qint64 bytes) const;
  void leeTablas();
  void buscaFlujo();

  QFile archivo_;
  const uchar* datos_ = nullptr;
  qint64 largo_ = 0;       // of the file
  int sector_ = 512;
  quint32 sectores_ = 0;  // whole sectors after the header
  std::vector<quint32> fat_;  // the sectors holding the allocation table, in order
  std::vector<quint32> cadena_;  // the stream's sectors, in order
  qint64 tamano_ = 0;
};

}  // namespace sistema
