/*
 * Builds test workbooks byte by byte. EscribeZip lays out a zip archive from ParteLibro entries,
 * deflating each one with zlib or taking bytes that are already deflated, and PaqueteLibro with
 * HojaXml supplies the package parts it stores. HojaBomba writes a deflate stream by hand through
 * Bits, so a huge sheet of repeated "<row/>" costs a few bits per 258 bytes, and crcRepetido gives
 * its CRC without expanding it. EscribeXls and MemoriaMaximaKiB serve the other workbook tests.
 */
#include "apoyo/libro_prueba.h"

#include <QFile>
#include <QProcess>

#include <sys/resource.h>
#include <zlib.h>

#include <stdexcept>

namespace apoyo {
namespace {

// Appends the low 16 bits of v little-endian, as zip fields are stored; u32 is two u16 calls, so
// u32(b, 0x04034b50) appends 50 4B 03 04.
void u16(QByteArray& b, quint32 v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void u32(QByteArray& b, quint32 v) {
  u16(b, v & 0xFFFF);
  u16(b, v >> 16);
}

// Negative window bits give raw deflate with no zlib header or trailer, which is what zip method 8
// holds. The output is sized by deflateBound so a single Z_FINISH call fits the whole stream, then
// it is cut to total_out.
QByteArray desinfla(const QByteArray& datos) {
  z_stream zs{};
  if (deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
  QByteArray salida(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(datos.size()))), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
  zs.avail_in = static_cast<uInt>(datos.size());
  zs.next_out = reinterpret_cast<Bytef*>(salida.data());
  zs.avail_out = static_cast<uInt>(salida.size());
  deflate(&zs, Z_FINISH);
  salida.resize(static_cast<qsizetype>(zs.total_out));
  deflateEnd(&zs);
  return salida;
}

// Bits of a deflate stream, first bit lowest, Huffman codes highest bit first.
class Bits {
 public:
  // Puts the low n bits of valor above the bits still pending and flushes every full byte, lowest
  // first; the 64-bit accumulator holds up to 7 leftover bits plus the new ones.
  void pon(quint32 valor, int n) {
    acumulado_ |= quint64(valor) << llenos_;
    llenos_ += n;
    while (llenos_ >= 8) {
      datos_.append(char(acumulado_ & 0xFF));
      acumulado_ >>= 8;
      llenos_ -= 8;
    }
  }
  // Reverses the n bits before pon, because deflate packs Huffman codes from their highest bit:
  // codigo(0b110, 3) puts 0b011.
  void codigo(quint32 c, int n) {
    quint32 r = 0;
    for (int i = 0; i < n; ++i) r |= ((c >> i) & 1u) << (n - 1 - i);
    pon(r, n);
  }
  // A literal byte in the fixed code.
  void literal(unsigned char v) {
    // In the fixed code, bytes 0 to 143 take 8-bit codes from 0x30 and bytes 144 to 255 take 9-bit
    // codes from 0x190.
    if (v < 144) codigo(0x30 + v, 8);
    else codigo(0x190 + (v - 144), 9);
  }
  // Pads the last partial byte with zero bits so the stream ends on a byte boundary.
  QByteArray termina() {
    if (llenos_ > 0) pon(0, 8 - llenos_);
    return datos_;
  }

 private:
  QByteArray datos_;
  quint64 acumulado_ = 0;
  int llenos_ = 0;
};

// CRC of `veces` copies of `trozo`, by doubling.
uLong crcRepetido(uLong crc, const QByteArray& trozo, quint64 veces) {
  // Binary doubling: bloque is the CRC of 1, 2, 4, ... copies and is folded into crc for each set
  // bit of veces. For veces = 5 (binary 101) it adds 1 copy, skips 2 and adds 4; the copies are
  // identical, so their order does not matter.
  uLong bloque = crc32(0, reinterpret_cast<const Bytef*>(trozo.constData()), static_cast<uInt>(trozo.size()));
  quint64 largo = static_cast<quint64>(trozo.size());
  for (; veces > 0; veces >>= 1) {
    if (veces & 1) crc = crc32_combine(crc, bloque, static_cast<z_off_t>(largo));
    bloque = crc32_combine(bloque, bloque, static_cast<z_off_t>(largo));
    largo *= 2;
  }
  return crc;
}

}  // namespace

// Each part gets a local header and its data in zip. Its central directory record, pointing back
// to offset desde, is built in central, and central is appended after all the parts, followed by
// the end record. A part with crudo is stored as given, with its own crc and size. Otherwise the
// CRC and the uncompressed size come from datos, which is deflated when comprimida is set.
void EscribeZip(const QString& ruta, const std::vector<ParteLibro>& partes) {
  QByteArray zip, central;
  for (const ParteLibro& p : partes) {
    const bool hecha = !p.crudo.isEmpty();
    const QByteArray datos = hecha ? p.crudo : (p.comprimida ? desinfla(p.datos) : p.datos);
    const quint32 crc = hecha ? p.crc
                              : static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(p.datos.constData()),
                                                           static_cast<uInt>(p.datos.size())));
    const quint32 tamano = static_cast<quint32>(hecha ? p.tamano : static_cast<quint64>(p.datos.size()));
    const quint32 metodo = (hecha || p.comprimida) ? 8 : 0;
    const QByteArray nombre = p.nombre.toUtf8();
    const quint32 desde = static_cast<quint32>(zip.size());
    // Local header: version 20, no flags, the method, a fixed time and date, then the CRC, the
    // compressed and uncompressed sizes, the name length and no extra field.
    u32(zip, 0x04034b50); u16(zip, 20); u16(zip, 0); u16(zip, metodo); u16(zip, 0); u16(zip, 0x21);
    u32(zip, crc); u32(zip, static_cast<quint32>(datos.size())); u32(zip, tamano);
    u16(zip, static_cast<quint32>(nombre.size())); u16(zip, 0);
    zip += nombre;
    zip += datos;
    u32(central, 0x02014b50); u16(central, 20); u16(central, 20); u16(central, 0); u16(central, metodo);
    u16(central, 0); u16(central, 0x21); u32(central, crc); u32(central, static_cast<quint32>(datos.size()));
    u32(central, tamano); u16(central, static_cast<quint32>(nombre.size())); u16(central, 0); u16(central, 0);
    u16(central, 0); u16(central, 0); u32(central, 0); u32(central, desde);
    central += nombre;
  }
  const quint32 inicio = static_cast<quint32>(zip.size());
  zip += central;
  u32(zip, 0x06054b50); u16(zip, 0); u16(zip, 0);
  u16(zip, static_cast<quint32>(partes.size())); u16(zip, static_cast<quint32>(partes.size()));
  u32(zip, static_cast<quint32>(central.size())); u32(zip, inicio); u16(zip, 0);
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(zip) != zip.size())
    throw std::runtime_error("no se pudo escribir el zip de prueba");
}

QByteArray HojaXml(const QByteArray& datos) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>" +
         datos + "</sheetData></worksheet>";
}

std::vector<ParteLibro> PaqueteLibro(const QByteArray& hoja, const QByteArray& textos) {
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::vector<ParteLibro> p;
  p.push_back({"[Content_Types].xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"});
  p.push_back({"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                              "</Relationships>"});
  p.push_back({"xl/workbook.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
               "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheets><sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
  QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
  if (!textos.isEmpty())
    rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
  rels += "</Relationships>";
  p.push_back({"xl/_rels/workbook.xml.rels", rels});
  p.push_back({"xl/worksheets/sheet1.xml", hoja});
  if (!textos.isEmpty()) p.push_back({"xl/sharedStrings.xml", textos});
  return p;
}

// One final block with fixed codes: the sheet head up to <sheetData> and one "<row/>" go in as
// literals, then copies of length 258 from distance 6, each 14 bits repeating 43 rows. If the head
// is H bytes and bytes = H + 6 + 1000, copias is 1000 / 258 = 3 and the sheet is H + 780 bytes, up
// to 257 short of bytes.
ParteLibro HojaBomba(const QString& nombre, quint64 bytes) {
  const QByteArray cabeza = HojaXml("").left(HojaXml("").indexOf("</sheetData>"));
  const QByteArray fila = "<row/>";
  Bits b;
  b.pon(1, 1);  // last block
  b.pon(1, 2);  // fixed codes
  for (char c : cabeza + fila) b.literal(static_cast<unsigned char>(c));
  // Each copy of 258 bytes from 6 back repeats the rows: 14 bits for 43 rows.
  const quint64 copias = (bytes - static_cast<quint64>(cabeza.size() + fila.size())) / 258;
  for (quint64 i = 0; i < copias; ++i) {
    b.codigo(0xC5, 8);  // length 258
    b.codigo(4, 5);     // distance 5-6
    b.pon(1, 1);        // 6
  }
  b.codigo(0, 7);  // end of block
  ParteLibro p;
  p.nombre = nombre;
  p.crudo = b.termina();
  const quint64 total = static_cast<quint64>(cabeza.size()) + 6 + copias * 258;
  p.tamano = total;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(cabeza.constData()), static_cast<uInt>(cabeza.size()));
  // The rows part: whole "<row/>" runs, then the bytes of a cut one.
  const quint64 filas = total - static_cast<quint64>(cabeza.size());
  crc = crcRepetido(crc, fila, filas / 6);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(fila.constData()), static_cast<uInt>(filas % 6));
  p.crc = static_cast<quint32>(crc);
  return p;
}

// Waits up to 60 seconds. A timeout, a crash or a nonzero exit returns a message (the last two
// with the script's stderr); success returns an empty string.
QString EscribeXls(const QString& ruta, const QByteArray& espec) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QM_ESCRIBE_XLS), ruta, QString::fromUtf8(espec)});
  if (!p.waitForFinished(60000)) return QStringLiteral("python3 no terminó: ") + p.errorString();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return QStringLiteral("python3-xlwt no escribió el libro (scripts/setup lo instala): ") +
           QString::fromUtf8(p.readAllStandardError());
  return QString();
}

// On Linux ru_maxrss is already counted in KiB.
long MemoriaMaximaKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace apoyo
