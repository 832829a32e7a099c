#include "plataforma/fb/interno.h"


#include <array>

namespace fb {
namespace {

// Code points of bytes 0x80..0x9F. The five bytes Windows-1252 leaves
// undefined map to the C1 control of the same number, so every byte survives
// a round trip through QString.
constexpr std::array<char16_t, 32> kAltos = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of `c`, or -1 when Windows-1252 has none for it.
int aByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (std::size_t i = 0; i < kAltos.size(); ++i) {
    if (kAltos[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

qsizetype primerNoWin1252(const QString& texto) {
  for (qsizetype i = 0; i < texto.size(); ++i)
    if (aByte(texto[i].unicode()) < 0) return i;
  return -1;
}

// A character outside the basic plane is named whole, not as half a pair.
QString textoNoWin1252(const QString& texto, qsizetype i) {
  const bool par = texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate();
  const char32_t codigo = par ? QChar::surrogateToUcs4(texto[i], texto[i + 1]) : texto[i].unicode();
  return QStringLiteral("El texto contiene el carácter \"%1\" (U+%2), que la base de datos no puede guardar")
      .arg(texto.mid(i, par ? 2 : 1), QString::number(codigo, 16).toUpper().rightJustified(4, u'0'));
}

QByteArray aWin1252(const QString& texto) {
  QByteArray bytes(texto.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const int b = aByte(texto[i].unicode());
    if (b < 0) fallaUso(textoNoWin1252(texto, i));
    bytes[i] = static_cast<char>(b);
  }
  return bytes;
}

QString deWin1252(const QByteArray& bytes) {
  QString texto(bytes.size(), Qt::Uninitialized);
  QChar* d = texto.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kAltos[b - 0x80]) : QChar(b);
  }
  return texto;
}

// ^[A-Za-z_][A-Za-z0-9_$]*$ spelled out: ASCII only, and no trailing newline
// slipping past an end-of-line anchor.
bool esIdentificador(const QString& nombre) {
  if (nombre.isEmpty()) return false;
  for (qsizetype i = 0; i < nombre.size(); ++i) {
    const char16_t c = nombre[i].unicode();
    const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    const bool otro = (c >= u'0' && c <= u'9') || c == u'$';
    if (!letra && !(i > 0 && otro)) return false;
  }
  return true;
}

const QString& exigeIdentificador(const QString& nombre) {
  if (!esIdentificador(nombre)) fallaUso(QStringLiteral("Nombre no válido para la base de datos: \"%1\"").arg(nombre));
  return nombre;
}

}  // namespace fb
