#include "plataforma/sistema/compuesto.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace sistema {

namespace {

constexpr quint32 kFinCadena = 0xFFFFFFFE;
constexpr quint32 kLibre = 0xFFFFFFFF;

[[noreturn]] void danado() { throw ErrorLibro(QStringLiteral("El libro de Excel 97-2003 (.xls) está dañado.")); }

}  // namespace

ArchivoCompuesto::ArchivoCompuesto(const QString& ruta) : archivo_(ruta) {
  if (!archivo_.open(QIODevice::ReadOnly))
    throw ErrorLibro(QStringLiteral("El archivo no se puede abrir: %1").arg(archivo_.errorString()));
  largo_ = archivo_.size();
  if (largo_ < 1024) danado();
  datos_ = archivo_.map(0, largo_);
  if (!datos_) throw ErrorLibro(QStringLiteral("El archivo no se puede abrir: %1").arg(archivo_.errorString()));
  const quint16 corrimiento = qFromLittleEndian<quint16>(datos_ + 0x1E);
  if (corrimiento != 9 && corrimiento != 12) danado();
  sector_ = 1 << corrimiento;
  // Sector n lies at (n + 1) sectors from the start and must be whole.
  sectores_ = static_cast<quint32>(std::min<qint64>(largo_ / sector_ - 1, kLibre - 1));
  leeTablas();
  buscaFlujo();
}

quint32 ArchivoCompuesto::u32(qint64 desplazamiento) const {
  if (desplazamiento < 0 || desplazamiento + 4 > largo_) danado();
  return qFromLittleEndian<quint32>(datos_ + desplazamiento);
}

// The allocation table is the run of sectors the header lists, then those
// the chain of extension sectors lists, in that order.
void ArchivoCompuesto::leeTablas() {
  const auto agrega = [this](quint32 s) {
    if (s >= sectores_) danado();
    fat_.push_back(s);
  };
  for (int i = 0; i < 109; ++i) {
    const quint32 s = u32(0x4C + 4 * i);
    if (s != kLibre) agrega(s);
  }
  const quint32 extensiones = u32(0x48);
  const int porSector = sector_ / 4;
  quint32 siguiente = u32(0x44);
  for (quint32 leidas = 0; leidas < extensiones;) {
    if (siguiente >= sectores_ || leidas >= sectores_) danado();
    const qint64 base = (static_cast<qint64>(siguiente) + 1) * sector_;
    ++leidas;
    bool fin = false;
    for (int i = 0; i < porSector && !fin; ++i) {
      const quint32 v = u32(base + 4 * i);
      if (v == kFinCadena) fin = true;
      else if (i == porSector - 1) siguiente = v;
      else if (v != kLibre) agrega(v);
    }
    if (fin && leidas != extensiones) danado();
  }
  if (fat_.empty()) danado();
}

quint32 ArchivoCompuesto::siguienteSector(quint32 sector) const {
  const quint32 porSector = static_cast<quint32>(sector_ / 4);
  const quint32 i = sector / porSector;
  if (i >= fat_.size()) danado();
  return u32((static_cast<qint64>(fat_[i]) + 1) * sector_ + 4 * (sector % porSector));
}

// The sectors of a chain, as many as `bytes` needs or fewer when it ends
// first; a sector outside the file or a chain longer than the file is a
// damaged file.
std::vector<quint32> ArchivoCompuesto::cadena(quint32 inicio, qint64 bytes) const {
  std::vector<quint32> v;
  const qint64 hacen = (bytes + sector_ - 1) / sector_;
  for (quint32 s = inicio; static_cast<qint64>(v.size()) < hacen;) {
    if (s >= sectores_ || v.size() > sectores_) danado();
    v.push_back(s);
    if (static_cast<qint64>(v.size()) == hacen) break;
    s = siguienteSector(s);
    if (s == kFinCadena) break;
  }
  return v;
}

// Only the first sector of the directory is looked at, as the library does;
// the small-stream container is where the library reads a workbook stream
// no larger than the cut-off, from its first byte.
void ArchivoCompuesto::buscaFlujo() {
  const quint32 directorio = u32(0x30);
  if (directorio >= sectores_) danado();
  const qint64 base = (static_cast<qint64>(directorio) + 1) * sector_;
  bool hayRaiz = false, hayLibro = false;
  quint32 raizInicio = 0, raizTamano = 0, inicio = 0, tamano = 0;
  for (int e = 0; e < sector_ / 128 && !hayLibro; ++e) {
    const uchar* entrada = datos_ + base + 128 * e;
    const int largoNombre = std::min<int>(qFromLittleEndian<quint16>(entrada + 0x40), 64) / 2;
    QString nombre = QString::fromUtf16(reinterpret_cast<const char16_t*>(entrada), largoNombre);
    if (const qsizetype cero = nombre.indexOf(QChar(u'\0')); cero >= 0) nombre.truncate(cero);
    const quint32 s = qFromLittleEndian<quint32>(entrada + 0x74);
    const quint32 t = qFromLittleEndian<quint32>(entrada + 0x78);
    if (nombre == u"Root Entry") {
      hayRaiz = true;
      raizInicio = s;
      raizTamano = t;
    }
    if (nombre == u"Workbook" || nombre == u"Book") {
      hayLibro = true;
      inicio = s;
      tamano = t;
    }
  }
  if (!hayLibro) throw ErrorLibro(QStringLiteral("El archivo no es un libro de Excel."));
  const quint32 corte = u32(0x40) > 0 ? u32(0x38) : 0;
  if (tamano <= corte) {
    if (!hayRaiz || tamano > raizTamano) danado();
    cadena_ = cadena(raizInicio, raizTamano);
    if (static_cast<qint64>(cadena_.size()) * sector_ < raizTamano) danado();
    tamano_ = tamano;
  } else {
    cadena_ = cadena(inicio, tamano);
    tamano_ = std::min<qint64>(tamano, static_cast<qint64>(cadena_.size()) * sector_);
  }
}

QByteArray ArchivoCompuesto::lee(qint64 posicion, int n) const {
  QByteArray b;
  if (posicion < 0 || posicion >= tamano_ || n <= 0) return b;
  n = static_cast<int>(std::min<qint64>(n, tamano_ - posicion));
  b.resize(n);
  for (int hecho = 0; hecho < n;) {
    const qint64 p = posicion + hecho;
    const qint64 dentro = p % sector_;
    const int k = static_cast<int>(std::min<qint64>(n - hecho, sector_ - dentro));
    const qint64 desde = (static_cast<qint64>(cadena_[static_cast<size_t>(p / sector_)]) + 1) * sector_ + dentro;
    std::memcpy(b.data() + hecho, datos_ + desde, static_cast<size_t>(k));
    hecho += k;
  }
  return b;
}

}  // namespace sistema
