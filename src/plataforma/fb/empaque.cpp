/*
 * Packs many rows of byte values into one text and writes the EXECUTE BLOCK that unpacks it.
 * Empaque::agrega appends each row as fixed-width values padded with blanks, or as a five-digit
 * length followed by the bytes. BloqueEmpacado::texto emits PSQL that reads the same columns back
 * in the same order, by position alone. Empaque keeps the text and its row count until vacia
 * clears them, so a caller fills, binds, runs and refills. Packer and block must be given the same
 * columns and byte size, or the block's offsets drift.
 */
#include "plataforma/fb/empaque.h"

#include "plataforma/fb/interno.h"

#include <QStringList>

namespace fb {

namespace {
// The digits of a value's length: a text holds fewer bytes than five digits count.
constexpr int kDigitos = 5;
// Ties the size limit to kDigitos: a value that fits in a text is shorter than 100000 bytes, so
// its length always fits in five digits.
static_assert(kBytesEmpacados < 100000);
}  // namespace

// The width 11 is the length of "-2147483648", the longest text an INTEGER takes.
ColumnaEmpacada ColumnaEntera(const QString& nombre) { return {nombre, QStringLiteral("INTEGER"), 11}; }

Empaque::Empaque(std::vector<ColumnaEmpacada> columnas, int filasPorTexto, int bytesPorTexto)
    : columnas_(std::move(columnas)), filasPorTexto_(filasPorTexto), bytesPorTexto_(bytesPorTexto) {
  if (filasPorTexto_ < 1) fallaUso(QStringLiteral("Un texto empacado lleva al menos una fila"));
  if (bytesPorTexto_ < 1 || bytesPorTexto_ > kBytesEmpacados)
    fallaUso(QStringLiteral("Un texto empacado lleva de 1 a %1 bytes").arg(kBytesEmpacados));
}

bool Empaque::agrega(const QByteArrayList& valores) {
  // A full text refuses the next row before it is checked, with false rather than a throw, so
  // llena stops there.
  if (filas_ >= filasPorTexto_) return false;
  if (valores.size() != static_cast<qsizetype>(columnas_.size()))
    fallaUso(QStringLiteral("Una fila empacada lleva un valor por columna"));
  QByteArray fila;
  for (std::size_t j = 0; j < columnas_.size(); ++j) {
    const QByteArray& v = valores[static_cast<qsizetype>(j)];
    const int ancho = columnas_[j].ancho;
    // A variable value becomes its length in five zero-padded digits and then its bytes: "abc"
    // packs as "00003abc". A fixed-width value gets blanks before it: "42" in width 11 becomes
    // nine blanks and then "42".
    if (ancho == 0) fila += QByteArray::number(v.size()).rightJustified(kDigitos, '0') + v;
    else if (v.size() <= ancho) fila += v.rightJustified(ancho, ' ');
    else fallaUso(QStringLiteral("«%1» no cabe en %2 caracteres").arg(QString::fromLatin1(v)).arg(ancho));
  }
  // A row longer than a whole text throws: returning false would leave llena returning its
  // starting index, and a caller looping on it would make no progress.
  if (fila.size() > bytesPorTexto_)
    fallaUso(QStringLiteral("Una fila de %1 bytes no cabe en un texto empacado de %2").arg(fila.size()).arg(bytesPorTexto_));
  // The row is built in full before this check, so a refused row leaves both the text and the row
  // count as they were.
  if (texto_.size() + fila.size() > bytesPorTexto_) return false;
  texto_ += fila;
  ++filas_;
  return true;
}

void Empaque::vacia() {
  texto_.clear();
  filas_ = 0;
}

// The block's own names begin with PAQ_, which no caller's column or
// output takes.
QString BloqueEmpacado::texto() const {
  // CHARACTER SET NONE makes the text's bytes reach the block unconverted; every name the block
  // adds starts with PAQ_.
  QStringList entradas{QStringLiteral("PAQ_T VARCHAR(%1) CHARACTER SET NONE = ?").arg(bytes)};
  for (const ParametroLote& p : comunes) entradas << exigeIdentificador(p.nombre) + u' ' + p.tipo + QStringLiteral(" = ?");
  QStringList resultados{QStringLiteral("I INTEGER")};
  for (const ParametroLote& p : salidas) resultados << exigeIdentificador(p.nombre) + u' ' + p.tipo;
  // PAQ_P is the 1-based read position, matching SUBSTRING. PAQ_N holds the text's byte length and
  // PAQ_L the current value's length.
  QString declaraciones = QStringLiteral("DECLARE PAQ_P INTEGER = 1;\nDECLARE PAQ_N INTEGER;\nDECLARE PAQ_L INTEGER;\n");
  QString lectura;
  for (const ColumnaEmpacada& c : columnas) {
    declaraciones += QStringLiteral("DECLARE ") + exigeIdentificador(c.nombre) + u' ' + c.tipo + QStringLiteral(";\n");
    // At PAQ_P = 1, "00003abc" reads PAQ_L = 3, takes 3 bytes from position 6 ("abc"), and moves
    // PAQ_P to 9.
    if (c.ancho > 0)
      lectura += QStringLiteral("    %1 = SUBSTRING(PAQ_T FROM PAQ_P FOR %2);\n    PAQ_P = PAQ_P + %2;\n")
                     .arg(c.nombre)
                     .arg(c.ancho);
    else
      lectura += QStringLiteral(
                     "    PAQ_L = CAST(SUBSTRING(PAQ_T FROM PAQ_P FOR %1) AS INTEGER);\n"
                     "    %2 = SUBSTRING(PAQ_T FROM PAQ_P + %1 FOR PAQ_L);\n"
                     "    PAQ_P = PAQ_P + %1 + PAQ_L;\n")
                     .arg(kDigitos)
                     .arg(c.nombre);
  }
  return QStringLiteral("EXECUTE BLOCK (") + entradas.join(QStringLiteral(", ")) + QStringLiteral(")\nRETURNS (") +
         resultados.join(QStringLiteral(", ")) + QStringLiteral(")\nAS\n") + declaraciones + locales +
         QStringLiteral("BEGIN\n  I = 0;\n  PAQ_N = OCTET_LENGTH(PAQ_T);\n  WHILE (PAQ_P <= PAQ_N) DO\n  BEGIN\n") +
         lectura + cuerpo + QStringLiteral("\n    I = I + 1;\n  END\n") + final + QStringLiteral("\nEND");
}

}  // namespace fb
