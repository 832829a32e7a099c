/*
 * Turns one output column of a Firebird message buffer into a Campo holding a QVariant. leeCampo
 * settles nulls and otherwise passes the column's Forma and data pointer to valorDe, which
 * dispatches on the SQL type. Text is decoded from Windows-1252 unless its charset is OCTETS,
 * scaled integers become Numerico, and dates and times are decoded by the client utility
 * interface. Blobs are read whole through the given attachment and transaction.
 */
#include "plataforma/fb/interno.h"

#include <cstring>

namespace fb {
namespace {

template <class T>
T lee(const unsigned char* p) {
  T v;
  // memcpy reads the value without needing p to be aligned for T.
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr unsigned kOctets = 1;  // CHARACTER SET OCTETS: bytes, not text

QVariant texto(QByteArray b, const Forma& f, bool recorta) {
  if (f.charset == kOctets) return b;
  if (recorta) {
    // Only trailing spaces are cut, so "AB  " becomes "AB"; OCTETS columns never reach this step.
    qsizetype n = b.size();
    while (n > 0 && b[n - 1] == ' ') --n;
    b.truncate(n);
  }
  return deWin1252(b);
}

QVariant entero(std::int64_t v, const Forma& f, bool ancho) {
  // With escala -2 a stored 12345 becomes Numerico{12345, 2}, the value 123.45 kept exact.
  if (f.escala != 0) return QVariant::fromValue(Numerico{v, -f.escala});
  // Only INT64 columns come out as qlonglong; SMALLINT and INTEGER values fit in int.
  return ancho ? QVariant(static_cast<qlonglong>(v)) : QVariant(static_cast<int>(v));
}

QDate fecha(ISC_DATE d) {
  unsigned a = 0, m = 0, dia = 0;
  util()->decodeDate(d, &a, &m, &dia);
  return QDate(static_cast<int>(a), static_cast<int>(m), static_cast<int>(dia));
}

QTime hora(ISC_TIME t) {
  unsigned h = 0, m = 0, s = 0, fr = 0;
  util()->decodeTime(t, &h, &m, &s, &fr);
  // Fractions come in ten-thousandths of a second; dividing by 10 gives milliseconds, so 1234
  // becomes 123.
  return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), static_cast<int>(fr / 10));
}

QByteArray leeBlob(ISC_QUAD id, Firebird::IAttachment* att, Firebird::ITransaction* tra) {
  return llama([&](Firebird::ThrowStatusWrapper* st) {
    Ref<Firebird::IBlob> blob(att->openBlob(st, tra, &id, 0, nullptr));
    QByteArray bytes;
    char trozo[65535];
    for (;;) {
      unsigned n = 0;
      const int r = blob->getSegment(st, sizeof trozo, trozo, &n);
      // RESULT_SEGMENT marks a segment larger than the buffer, returned in pieces; both codes
      // carry data, and any other code ends the loop.
      if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT) break;
      bytes.append(trozo, static_cast<qsizetype>(n));
    }
    blob->close(st);
    blob.take();  // close() released it
    return bytes;
  });
}

QVariant valorDe(const Forma& f, const unsigned char* p, bool recorta, Firebird::IAttachment* att,
                 Firebird::ITransaction* tra) {
  switch (f.tipo) {
    case SQL_TEXT: return texto(QByteArray(reinterpret_cast<const char*>(p), f.longitud), f, recorta);
    case SQL_VARYING:
      // A VARYING value starts with its two-byte length, and the text follows it.
      return texto(QByteArray(reinterpret_cast<const char*>(p) + 2, lee<std::uint16_t>(p)), f, recorta);
    case SQL_SHORT: return entero(lee<std::int16_t>(p), f, false);
    case SQL_LONG: return entero(lee<std::int32_t>(p), f, false);
    case SQL_INT64: return entero(lee<std::int64_t>(p), f, true);
    case SQL_FLOAT: return static_cast<double>(lee<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return lee<double>(p);
    case SQL_TYPE_DATE: return fecha(lee<ISC_DATE>(p));
    case SQL_TYPE_TIME: return hora(lee<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
      const auto ts = lee<ISC_TIMESTAMP>(p);
      return QDateTime(fecha(ts.timestamp_date), hora(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return *p != 0;
    case SQL_BLOB: {
      const QByteArray b = leeBlob(lee<ISC_QUAD>(p), att, tra);
      // Only blobs of the text subtype are decoded; any other subtype comes back as raw bytes.
      return f.subTipo == isc_blob_text ? QVariant(deWin1252(b)) : QVariant(b);
    }
    default: return {};
  }
}

}  // namespace

Campo leeCampo(const QString& nombre, const Forma& f, const unsigned char* dato, bool nulo, bool recorta,
               Firebird::IAttachment* att, Firebird::ITransaction* tra) {
  // A SQL_NULL column carries no data, so it is null whatever the indicator says.
  if (nulo || f.tipo == SQL_NULL) return Campo(nombre, QVariant(), true);
  return Campo(nombre, valorDe(f, dato, recorta, att, tra), false);
}

}  // namespace fb
