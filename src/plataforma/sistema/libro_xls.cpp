#include "plataforma/sistema/libro_xls.h"

#include "plataforma/sistema/compuesto.h"

#include <QFile>
#include <QtEndian>

#include <freexl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace sistema {

namespace {

const QString kDanado = QStringLiteral("El libro de Excel 97-2003 (.xls) está dañado.");
const QString kProtegido = QStringLiteral("El libro está protegido con contraseña.");

[[noreturn]] void falla(const QString& texto) { throw ErrorLibro(texto); }

// Record types of the workbook stream.
enum : quint16 {
  kBof = 0x0809,
  kEof = 0x000A,
  kFilepass = 0x002F,
  kHoja = 0x0085,  // BOUNDSHEET
  kDimension = 0x0200,
  kFormula = 0x0006,
  kTextoFormula = 0x0207,  // STRING, the text a formula gave
  kBoolErr = 0x0205,
  kNumero = 0x0203,
  kRk = 0x027E,
  kMulRk = 0x00BD,
  kEtiqueta = 0x0204,
  kEtiquetaSst = 0x00FD,
};

quint16 u16(const QByteArray& r, int i) { return i + 2 <= r.size() ? qFromLittleEndian<quint16>(r.constData() + i) : 0; }
quint32 u32(const QByteArray& r, int i) { return i + 4 <= r.size() ? qFromLittleEndian<quint32>(r.constData() + i) : 0; }
quint8 u8(const QByteArray& r, int i) { return i < r.size() ? static_cast<quint8>(r[i]) : 0; }

QString codigoError(quint8 c) {
  switch (c) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
  }
}

CeldaLibro booleanoOError(bool esError, quint8 valor) {
  CeldaLibro c;
  if (esError) {
    c.tipo = TipoCelda::Error;
    c.texto = codigoError(valor);
  } else {
    c.tipo = TipoCelda::Booleano;
    c.numero = valor != 0 ? 1 : 0;
  }
  return c;
}

// What the walk of the workbook stream found.
struct Revision {
  int hoja = -1;  // index of the first worksheet among the sheets
  bool protegido = false;
  std::vector<LibroXls::Especial> especiales;
};

// A sheet as FreeXL keeps it while it reads the stream.
struct HojaDeclarada {
  quint32 inicio = 0;  // where its records begin in the stream
  quint8 tipo = 0;     // 0 a worksheet; charts, macros and modules otherwise
  quint64 renglones = 0, columnas = 0;
  bool declarada = false;
};

// Walks the stream as FreeXL will: records in order, the first a BOF, each
// sheet's records between a BOF at the offset its BOUNDSHEET names and an
// EOF. A DIMENSION makes FreeXL allocate the grid it declares for the sheet
// at hand; a sheet left without one gets a grid sized by its cells at the
// end, of the dimensions of the last sheet at hand. All of it is counted.
Revision Revisa(const ArchivoCompuesto& flujo, const LimitesLibro& limites) {
  Revision r;
  std::vector<HojaDeclarada> hojas;
  int indiceActual = -1;  // the sheet at hand, kept by index since sheets may still be added
  const auto actual = [&]() -> HojaDeclarada* {
    return indiceActual >= 0 ? &hojas[static_cast<size_t>(indiceActual)] : nullptr;
  };
  int enBof = -1;  // -1 before the first record, 1 inside a substream, 0 between them
  bool biff8 = false;
  quint64 celdas = 0;
  qsizetype textoPendiente = -1;  // the formula waiting for its STRING record, by index
  const auto revisaCuenta = [&] {
    if (celdas > static_cast<quint64>(limites.celdasXls))
      falla(QStringLiteral("El libro declara %L1 celdas en sus hojas, más del máximo de %L2 que se leen de un libro "
                           "de Excel 97-2003 (.xls).")
                .arg(celdas)
                .arg(limites.celdasXls));
  };
  const auto especial = [&](quint32 renglon, quint16 columna, CeldaLibro c) {
    if (r.especiales.size() >= static_cast<size_t>(limites.celdasXls)) falla(kDanado);
    r.especiales.push_back({renglon, columna, std::move(c)});
  };

  for (qint64 pos = 0; pos + 4 <= flujo.tamano();) {
    const QByteArray cabeza = flujo.lee(pos, 4);
    const quint16 tipo = u16(cabeza, 0), largo = u16(cabeza, 2);
    if (tipo == 0 && largo == 0) break;
    if (pos + 4 + largo > flujo.tamano()) break;
    const QByteArray rec = flujo.lee(pos + 4, largo);
    const qint64 base = pos;
    pos += 4 + largo;

    if (enBof == -1) {
      if (tipo != kBof || (u16(rec, 0) != 0x0500 && u16(rec, 0) != 0x0600)) falla(kDanado);
      biff8 = u16(rec, 0) == 0x0600;
      enBof = 1;
      continue;
    }
    if (enBof == 0) {
      if (tipo != kBof) falla(kDanado);
      enBof = 1;
      indiceActual = -1;
      for (size_t i = 0; i < hojas.size() && indiceActual < 0; ++i)
        if (hojas[i].inicio == base) indiceActual = static_cast<int>(i);
      continue;
    }
    HojaDeclarada* const h = actual();
    const bool enLaHoja = h && indiceActual == r.hoja;
    // A formula's text follows it, after the shared or array formula it may
    // head (SHRFMLA, ARRAY, TABLE) and before any other cell.
    if (tipo != kTextoFormula && tipo != 0x003C && tipo != 0x04BC && tipo != 0x0221 && tipo != 0x0236)
      textoPendiente = -1;
    switch (tipo) {
      case kEof:
        enBof = 0;
        break;
      case kFilepass:
        r.protegido = true;
        break;
      case kHoja:
        hojas.push_back({u32(rec, 0), u8(rec, 5)});
        if (r.hoja < 0 && hojas.back().tipo == 0) r.hoja = static_cast<int>(hojas.size()) - 1;
        break;
      case kDimension:
        if (h) {
          h->renglones = biff8 ? u32(rec, 4) : u16(rec, 2);
          h->columnas = biff8 ? u16(rec, 10) : u16(rec, 6);
          h->declarada = true;
          celdas += h->renglones * h->columnas;
          revisaCuenta();
        }
        break;
      case kBoolErr:
        if (enLaHoja) especial(u16(rec, 0), u16(rec, 2), booleanoOError(u8(rec, 7) != 0, u8(rec, 6)));
        [[fallthrough]];
      case kNumero:
      case kRk:
      case kMulRk:
      case kEtiqueta:
      case kEtiquetaSst:
        if (h && !h->declarada) {
          h->renglones = std::max<quint64>(h->renglones, u16(rec, 0));
          h->columnas = std::max<quint64>(h->columnas, u16(rec, 2));
        }
        break;
      case kFormula:
        if (enLaHoja) {
          // The result Excel saved: a number, or below 0xFFFF a kind of result.
          CeldaLibro c;
          if (rec.size() < 14) falla(kDanado);
          if (u16(rec, 12) != 0xFFFF) {
            const double v = std::bit_cast<double>(qFromLittleEndian<quint64>(rec.constData() + 6));
            if (std::isfinite(v)) {
              c.tipo = TipoCelda::Numero;
              c.numero = v;
            }
          } else if (u8(rec, 6) == 0) {
            c.tipo = TipoCelda::Texto;
          } else if (u8(rec, 6) == 1 || u8(rec, 6) == 2) {
            c = booleanoOError(u8(rec, 6) == 2, u8(rec, 8));
          }
          const bool esperaTexto = c.tipo == TipoCelda::Texto;
          especial(u16(rec, 0), u16(rec, 2), std::move(c));
          if (esperaTexto) textoPendiente = static_cast<qsizetype>(r.especiales.size()) - 1;
        }
        break;
      case kTextoFormula:
        if (textoPendiente >= 0) {
          const int n = u16(rec, 0);
          QString t;
          if (biff8) {
            const bool anchos = (u8(rec, 2) & 0x01) != 0;
            const int caben = std::min(n, static_cast<int>((rec.size() - 3) / (anchos ? 2 : 1)));
            t = anchos ? QString::fromUtf16(reinterpret_cast<const char16_t*>(rec.constData() + 3), std::max(caben, 0))
                       : QString::fromLatin1(rec.constData() + 3, std::max(caben, 0));
          } else {
            t = QString::fromLatin1(rec.constData() + 2, std::max(0, std::min(n, static_cast<int>(rec.size()) - 2)));
          }
          r.especiales[static_cast<size_t>(textoPendiente)].celda.texto = t;
          textoPendiente = -1;
        }
        break;
      default:
        break;
    }
  }
  if (enBof == -1) falla(kDanado);

  // Sheets left without a DIMENSION: one more grid each, of the sheet at hand.
  for (HojaDeclarada& sin : hojas) {
    if (sin.declarada) continue;
    sin.renglones += 1;
    sin.columnas += 1;
    sin.declarada = true;
    if (const HojaDeclarada* h = actual()) celdas += h->renglones * h->columnas;
    revisaCuenta();
  }
  if (r.protegido) falla(kProtegido);
  if (r.hoja < 0) falla(QStringLiteral("El libro no tiene hojas de cálculo."));
  std::stable_sort(r.especiales.begin(), r.especiales.end(), [](const auto& a, const auto& b) {
    return std::pair(a.renglon, a.columna) < std::pair(b.renglon, b.columna);
  });
  return r;
}

QString textoDeError(int codigo) {
  switch (codigo) {
    case FREEXL_FILE_NOT_FOUND:
      return QStringLiteral("El archivo no se puede abrir.");
    case FREEXL_INSUFFICIENT_MEMORY:
      return QStringLiteral("El libro de Excel 97-2003 (.xls) es demasiado grande para leerse.");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
      return QStringLiteral("El libro de Excel 97-2003 (.xls) trae textos en una codificación que no se puede leer.");
    default:
      return kDanado;
  }
}

// FreeXL may report success yet give no handle when it stops inside the
// stream; either way the file is refused.
const void* abre(const QString& ruta, bool soloInformacion) {
  const void* h = nullptr;
  const QByteArray r = QFile::encodeName(ruta);
  const int codigo = soloInformacion ? freexl_open_info(r.constData(), &h) : freexl_open(r.constData(), &h);
  if (codigo != FREEXL_OK || !h) {
    if (h) freexl_close(h);
    falla(textoDeError(codigo == FREEXL_OK ? FREEXL_CFBF_READ_ERROR : codigo));
  }
  return h;
}

struct Cierra {
  const void* h;
  ~Cierra() {
    if (h) freexl_close(h);
  }
};

void eligeHoja(const void* h, int hoja, quint32& renglones, quint16& columnas) {
  unsigned int cuantas = 0;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &cuantas) != FREEXL_OK || static_cast<int>(cuantas) <= hoja ||
      freexl_select_active_worksheet(h, static_cast<unsigned short>(hoja)) != FREEXL_OK ||
      freexl_worksheet_dimensions(h, &renglones, &columnas) != FREEXL_OK)
    falla(kDanado);
}

// Days from the first day of `base` to the date, in the calendar FreeXL
// counts with, where every fourth year (1900 too, as in Excel) is a leap year.
qint64 dias(int base, int anio, int mes, int dia) {
  static const int antes[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  qint64 d = 0;
  for (int y = base; y < anio; ++y) d += y % 4 == 0 ? 366 : 365;
  d += antes[std::clamp(mes, 1, 12) - 1] + (mes > 2 && anio % 4 == 0 ? 1 : 0);
  return d + dia - 1;
}

}  // namespace

LibroXls::LibroXls(const QString& ruta, const LimitesLibro& limites) {
  Revision revision;
  {
    const ArchivoCompuesto flujo(ruta);
    revision = Revisa(flujo, limites);
  }
  especiales_ = std::move(revision.especiales);
  {
    // The information first: a protection FreeXL sees is refused before
    // any cell is loaded.
    Cierra info{abre(ruta, true)};
    unsigned int clave = 0;
    if (freexl_get_info(info.h, FREEXL_BIFF_PASSWORD, &clave) != FREEXL_OK) falla(kDanado);
    if (clave == FREEXL_BIFF_OBFUSCATED) falla(kProtegido);
    eligeHoja(info.h, revision.hoja, renglones_, columnas_);
  }
  libro_ = abre(ruta, false);
  try {
    unsigned int modo = 0;
    freexl_get_info(libro_, FREEXL_BIFF_DATEMODE, &modo);
    fecha1904_ = modo == FREEXL_BIFF_DATEMODE_1904;
    eligeHoja(libro_, revision.hoja, renglones_, columnas_);
  } catch (...) {
    freexl_close(libro_);
    throw;
  }
  // A formula counts as used even without a saved result, as in an .xlsx.
  for (const Especial& e : especiales_) ultimo_ = std::max(ultimo_, static_cast<int>(e.renglon) + 1);
  for (quint32 r = renglones_; r > static_cast<quint32>(ultimo_); --r) {
    bool usado = false;
    for (quint16 c = 0; c < columnas_ && !usado; ++c) {
      FreeXL_CellValue v;
      usado = freexl_get_cell_value(libro_, r - 1, c, &v) == FREEXL_OK && v.type != FREEXL_CELL_NULL;
    }
    if (usado) ultimo_ = static_cast<int>(r);
  }
}

LibroXls::~LibroXls() {
  if (libro_) freexl_close(libro_);
}

CeldaLibro LibroXls::celda(int renglon, int columna) const {
  CeldaLibro c;
  if (renglon < 1 || columna < 1) return c;
  const quint32 r = static_cast<quint32>(renglon - 1);
  const quint16 k = static_cast<quint16>(std::min(columna - 1, 0xFFFF));
  const auto e = std::lower_bound(especiales_.begin(), especiales_.end(), std::pair(r, k), [](const Especial& x, const auto& p) {
    return std::pair(x.renglon, x.columna) < p;
  });
  // The last record for a cell is the one that counts.
  auto ultimo = especiales_.end();
  for (auto i = e; i != especiales_.end() && i->renglon == r && i->columna == k; ++i) ultimo = i;
  if (ultimo != especiales_.end()) return ultimo->celda;
  if (r >= renglones_ || columna - 1 >= columnas_) return c;

  FreeXL_CellValue v;
  if (freexl_get_cell_value(libro_, r, k, &v) != FREEXL_OK) return c;
  const auto fecha = [&](const char* t) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(t, "%d-%d-%d", &y, &m, &d) != 3) return 0.0;
    // Serial 1 is the first of January of 1900, or the second of 1904.
    return static_cast<double>(fecha1904_ ? dias(1904, y, m, d) : dias(1900, y, m, d) + 1);
  };
  const auto hora = [](const char* t) {
    int h = 0, m = 0, s = 0;
    if (std::sscanf(t, "%d:%d:%d", &h, &m, &s) != 3) return 0.0;
    return (h * 3600.0 + m * 60.0 + s) / 86400.0;
  };
  switch (v.type) {
    case FREEXL_CELL_INT:
      c.tipo = TipoCelda::Numero;
      c.numero = v.value.int_value;
      break;
    case FREEXL_CELL_DOUBLE:
      c.tipo = TipoCelda::Numero;
      c.numero = v.value.double_value;
      break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      c.tipo = TipoCelda::Texto;
      c.texto = QString::fromUtf8(v.value.text_value);
      break;
    // Dates come from FreeXL as texts; the .xlsx path gives the serial
    // number Excel stores, so the serial is counted back from the text.
    case FREEXL_CELL_DATE:
      c.tipo = TipoCelda::Numero;
      c.numero = fecha(v.value.text_value);
      break;
    case FREEXL_CELL_DATETIME:
      c.tipo = TipoCelda::Numero;
      c.numero = fecha(v.value.text_value) + hora(std::strchr(v.value.text_value, ' ') ? std::strchr(v.value.text_value, ' ') + 1 : "");
      break;
    case FREEXL_CELL_TIME:
      c.tipo = TipoCelda::Numero;
      c.numero = hora(v.value.text_value);
      break;
    default:
      break;
  }
  return c;
}

}  // namespace sistema
