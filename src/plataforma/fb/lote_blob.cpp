#include "plataforma/fb/lote_blob.h"

#include "plataforma/fb/interno.h"

#include <QRegularExpression>

#include <cstring>

namespace fb {

// A column's declared shape, as a parameter of that type is described.
struct LoteEnBlob::Columna {
  Forma forma;
};

namespace {

// The rows' text: each value as "<length>:<bytes>", or "~" for NULL, one
// after another, row after row. The block reads it in pieces of kTrozo
// bytes, keeping at least the longest row ahead of where it reads.
constexpr int kTrozo = 16000;

Forma formaDeclarada(const QString& tipo) {
  static const QRegularExpression numerico(QStringLiteral("^(NUMERIC|DECIMAL)\\((\\d+),(\\d+)\\)$"));
  static const QRegularExpression texto(QStringLiteral("^(VARCHAR|CHAR)\\((\\d+)\\)$"));
  const QString t = tipo.simplified().remove(u' ').toUpper();
  if (t == QLatin1String("INTEGER")) return Forma{SQL_LONG, 0, 4, 0, 0};
  if (t == QLatin1String("SMALLINT")) return Forma{SQL_SHORT, 0, 2, 0, 0};
  if (t == QLatin1String("BIGINT")) return Forma{SQL_INT64, 0, 8, 0, 0};
  if (const auto m = numerico.match(t); m.hasMatch()) {
    const int precision = m.captured(2).toInt();
    const int escala = m.captured(3).toInt();
    const unsigned tipoSql = precision <= 4 ? SQL_SHORT : precision <= 9 ? SQL_LONG : SQL_INT64;
    return Forma{tipoSql, 0, tipoSql == SQL_SHORT ? 2u : tipoSql == SQL_LONG ? 4u : 8u, -escala, 0};
  }
  if (const auto m = texto.match(t); m.hasMatch())
    return Forma{m.captured(1) == QLatin1String("CHAR") ? SQL_TEXT : SQL_VARYING, 0, m.captured(2).toUInt(), 0, 0};
  fallaUso(QStringLiteral("Un lote en blob no lleva el tipo %1").arg(tipo));
}

std::int64_t entero(const Entrada& e) {
  if (e.forma.tipo == SQL_SHORT) {
    std::int16_t v;
    std::memcpy(&v, e.datos.data(), sizeof v);
    return v;
  }
  if (e.forma.tipo == SQL_LONG) {
    std::int32_t v;
    std::memcpy(&v, e.datos.data(), sizeof v);
    return v;
  }
  std::int64_t v;
  std::memcpy(&v, e.datos.data(), sizeof v);
  return v;
}

// The converted value as the text the block assigns to its variable. A
// scaled number loses its trailing zeros: the same number, fewer bytes.
QByteArray textoDe(const Entrada& e, const Valor& original) {
  switch (e.forma.tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      QString t = textoNumerico(Numerico{entero(e), -e.forma.escala});
      if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
      }
      return t.toLatin1();
    }
    case SQL_VARYING: {
      std::uint16_t n;
      std::memcpy(&n, e.datos.data(), sizeof n);
      return QByteArray(reinterpret_cast<const char*>(e.datos.data()) + sizeof n, n);
    }
    case SQL_TEXT: return QByteArray(reinterpret_cast<const char*>(e.datos.data()), static_cast<qsizetype>(e.datos.size()));
    case SQL_DOUBLE: {
      double d;
      std::memcpy(&d, e.datos.data(), sizeof d);
      return QByteArray::number(d, 'g', 17);
    }
    default: break;
  }
  // Nothing else reaches here from the declared types; a value of another
  // kind (a date for a number) goes as the server would read its text.
  if (const auto* s = std::get_if<QString>(&original)) return aWin1252(*s);
  fallaUso(QStringLiteral("Un valor de un lote en blob no se puede escribir como texto"));
}

}  // namespace

LoteEnBlob::LoteEnBlob(Database& db, Transaction& tr, std::vector<ParametroLote> comunes,
                       std::vector<ParametroLote> columnas, QString sentencia)
    : comunes_(std::move(comunes)), columnas_(std::move(columnas)), q_(db, tr) {
  for (const auto* ps : {&comunes_, &columnas_})
    for (const ParametroLote& p : *ps) exigeIdentificador(p.nombre);
  if (columnas_.empty()) fallaUso(QStringLiteral("Un lote lleva al menos una columna por fila"));
  for (const ParametroLote& c : columnas_) formas_.push_back({formaDeclarada(c.tipo)});
  // The block: the common values, the rows' text and the longest row's length.
  QString s = QStringLiteral("EXECUTE BLOCK (");
  QString firma, llamada;
  for (std::size_t j = 0; j < comunes_.size(); ++j) {
    s += QStringLiteral("Z%1 %2=?,").arg(j).arg(comunes_[j].tipo);
    firma += comunes_[j].nombre + u' ' + comunes_[j].tipo + u',';
    llamada += QStringLiteral("Z%1,").arg(j);
  }
  s += QStringLiteral("FILAS BLOB SUB_TYPE TEXT CHARACTER SET NONE=?,LARGO INTEGER=?)\nAS\n");
  for (std::size_t j = 0; j < columnas_.size(); ++j) {
    firma += columnas_[j].nombre + u' ' + columnas_[j].tipo + u',';
    llamada += QStringLiteral("V%1,").arg(j);
  }
  firma.chop(1);
  llamada.chop(1);
  s += QStringLiteral("DECLARE PROCEDURE F (") + firma + QStringLiteral(") AS\nBEGIN\n") + sentencia +
       QStringLiteral("\nEND\n");
  s += QStringLiteral(
      "DECLARE B VARCHAR(32765) CHARACTER SET NONE;\n"
      "DECLARE P INTEGER = 1;\n"
      "DECLARE Q INTEGER;\n"
      "DECLARE L INTEGER;\n"
      "DECLARE BP INTEGER = 1;\n"
      "DECLARE BL INTEGER;\n");
  for (std::size_t j = 0; j < columnas_.size(); ++j) s += QStringLiteral("DECLARE V%1 %2;\n").arg(j).arg(columnas_[j].tipo);
  s += QStringLiteral(
           "BEGIN\n"
           "  B = '';\n"
           "  BL = OCTET_LENGTH(FILAS);\n"
           "  WHILE (1 = 1) DO BEGIN\n"
           "    IF (CHAR_LENGTH(B) - P + 1 < LARGO AND BP <= BL) THEN BEGIN\n"
           "      B = SUBSTRING(B FROM P) || CAST(SUBSTRING(FILAS FROM BP FOR %1) AS VARCHAR(%1) CHARACTER SET NONE);\n"
           "      BP = BP + %1;\n"
           "      P = 1;\n"
           "    END\n"
           "    IF (P > CHAR_LENGTH(B)) THEN LEAVE;\n")
           .arg(kTrozo);
  for (std::size_t j = 0; j < columnas_.size(); ++j)
    s += QStringLiteral(
             "    IF (SUBSTRING(B FROM P FOR 1) = '~') THEN BEGIN V%1 = NULL; P = P + 1; END\n"
             "    ELSE BEGIN\n"
             "      Q = POSITION(':', B, P);\n"
             "      L = CAST(SUBSTRING(B FROM P FOR Q - P) AS INTEGER);\n"
             "      V%1 = SUBSTRING(B FROM Q + 1 FOR L);\n"
             "      P = Q + 1 + L;\n"
             "    END\n")
             .arg(j);
  s += QStringLiteral("    EXECUTE PROCEDURE F(") + llamada + QStringLiteral(");\n  END\nEND");
  texto_ = s;
  if (aWin1252(texto_).size() > Lote::kTextoMaximo) fallaUso(QStringLiteral("El lote en blob pasa del tamaño de una sentencia"));
  q_.setParamCheck(false);
}

LoteEnBlob::~LoteEnBlob() = default;

void LoteEnBlob::inicia(std::vector<Valor> comunes) {
  if (comunes.size() != comunes_.size()) fallaUso(QStringLiteral("El lote espera %1 valores comunes").arg(comunes_.size()));
  valoresComunes_ = std::move(comunes);
  filas_.clear();
  filaMasLarga_ = 0;
  iniciado_ = true;
}

void LoteEnBlob::agrega(const std::vector<Valor>& fila) {
  if (fila.size() != columnas_.size()) fallaUso(QStringLiteral("El lote espera %1 valores por fila").arg(columnas_.size()));
  if (!iniciado_) fallaUso(QStringLiteral("El lote no se inició"));
  const qsizetype desde = filas_.size();
  for (std::size_t j = 0; j < fila.size(); ++j) {
    const Entrada e = convierteEntrada(fila[j], formas_[j].forma);
    if (e.nulo) {
      filas_ += '~';
      continue;
    }
    const QByteArray t = textoDe(e, fila[j]);
    filas_ += QByteArray::number(t.size()) + ':' + t;
  }
  const auto largo = static_cast<int>(filas_.size() - desde);
  if (largo > kFilaMaxima) fallaUso(QStringLiteral("Una fila del lote pasa de %1 bytes").arg(kFilaMaxima));
  filaMasLarga_ = std::max(filaMasLarga_, largo);
}

void LoteEnBlob::termina() {
  if (!iniciado_ || filas_.isEmpty()) return;
  if (q_.sql().isEmpty()) q_.setSql(texto_);
  int i = 0;
  for (const Valor& v : valoresComunes_) q_.bind(i++, v);
  q_.bind(i++, filas_);
  q_.bind(i++, filaMasLarga_);
  filas_.clear();
  q_.exec();
}

}  // namespace fb
