#include "plataforma/fb/lote_blob.h"

#include "plataforma/fb/interno.h"

#include <QRegularExpression>

#include <cstring>

namespace fb {

// A column's declared shape, as a parameter of that type is described, and
// the digits of its values' lengths in the rows' text.
struct LoteEnBlob::Columna {
  Forma forma;
  int digitos;
};

namespace {

// The rows' text is a run of pages of kPagina bytes (the last one may be
// shorter), in a text parameter when there is one page, else in a blob: each page the count of its rows in five digits, then its rows,
// then blanks up to the page's end; no row is split between pages, so the
// block reads each page once into a variable and walks it with no test of
// where the page ends. A row is its values one after another, each its
// length in a fixed number of digits and its bytes, or -1 in those digits
// for NULL. Reading a length of fixed size takes one SUBSTRING, where
// looking for the end of a length of any size took a POSITION, and the
// engine's POSITION copies the whole text it searches: that copy of every
// page for every value was most of what the block cost.
constexpr int kDigitosFilas = 5;
constexpr int kPagina = kDigitosFilas + LoteEnBlob::kFilaMaxima;
// A number written by the client is at most 24 characters; a text (or a
// value the client leaves for the server to convert) up to the longest row.
constexpr int kDigitosNumero = 2;
constexpr int kDigitosTexto = 5;
// The block's own names; a caller's parameter may not take one.
const QString kPrefijo = QStringLiteral("LOTE$");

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
  if (t == QLatin1String("DATE")) return Forma{SQL_TYPE_DATE, 0, 4, 0, 0};
  if (t == QLatin1String("TIMESTAMP")) return Forma{SQL_TIMESTAMP, 0, 8, 0, 0};
  if (const auto m = texto.match(t); m.hasMatch())
    return Forma{static_cast<unsigned>(m.captured(1) == QLatin1String("CHAR") ? SQL_TEXT : SQL_VARYING), 0,
                 m.captured(2).toUInt(), 0, 0};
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

// `v` / 10^escala in decimal into `texto`, without the zeros that end its
// fraction (the same number, fewer bytes); its length.
int numero(std::int64_t v, int escala, char* texto) {
  char cifras[24];
  int n = 0;
  // Unsigned, so the most negative BIGINT has its digits too.
  std::uint64_t resto = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  do {
    cifras[n++] = static_cast<char>('0' + resto % 10);
    resto /= 10;
  } while (resto != 0 || n <= escala);
  int fraccion = escala;
  int j = 0;
  while (fraccion > 0 && cifras[j] == '0') {
    --fraccion;
    ++j;
  }
  int largo = 0;
  if (v < 0) texto[largo++] = '-';
  for (int k = n - 1; k >= escala; --k) texto[largo++] = cifras[k];
  if (fraccion > 0) {
    texto[largo++] = '.';
    for (int k = escala - 1; k >= j; --k) texto[largo++] = cifras[k];
  }
  return largo;
}

// `n` in `cifras` digits with leading zeros at `t`; the place after them.
char* cifrasFijas(char* t, unsigned n, int cifras) {
  for (int k = cifras - 1; k >= 0; --k, n /= 10) t[k] = static_cast<char>('0' + n % 10);
  return t + cifras;
}

// A date as the server reads it back exactly: YYYY-MM-DD.
char* fechaIso(char* t, ISC_DATE d) {
  unsigned a = 0, m = 0, dia = 0;
  util()->decodeDate(d, &a, &m, &dia);
  t = cifrasFijas(t, a, 4);
  *t++ = '-';
  t = cifrasFijas(t, m, 2);
  *t++ = '-';
  return cifrasFijas(t, dia, 2);
}

// A time of day as HH:MM:SS.FFFF: every digit the engine keeps (it counts
// ten-thousandths of a second).
char* horaIso(char* t, ISC_TIME h) {
  unsigned hh = 0, mm = 0, ss = 0, fr = 0;
  util()->decodeTime(h, &hh, &mm, &ss, &fr);
  t = cifrasFijas(t, hh, 2);
  *t++ = ':';
  t = cifrasFijas(t, mm, 2);
  *t++ = ':';
  t = cifrasFijas(t, ss, 2);
  *t++ = '.';
  return cifrasFijas(t, fr, 4);
}

// The length `n` in `digitos` digits, or -1 in them for NULL.
void largo(QByteArray& destino, qsizetype n, int digitos) {
  char t[kDigitosTexto];
  const bool esNulo = n < 0;
  for (int k = digitos - 1; k >= 0; --k, n /= 10) t[k] = esNulo ? '0' : static_cast<char>('0' + n % 10);
  if (esNulo) {
    t[0] = '-';
    t[digitos - 1] = '1';
  }
  destino.append(t, digitos);
}

void valor(QByteArray& destino, const char* bytes, qsizetype n, int digitos) {
  qsizetype maximo = 1;
  for (int k = 0; k < digitos; ++k) maximo *= 10;
  if (n >= maximo) fallaUso(QStringLiteral("Un valor de un lote en blob pasa de %1 bytes").arg(maximo - 1));
  largo(destino, n, digitos);
  destino.append(bytes, n);
}

// The converted value as the text the block assigns to its variable.
void escribe(QByteArray& destino, const Entrada& e, const Valor& original, int digitos) {
  const auto* datos = reinterpret_cast<const char*>(e.datos.data());
  switch (e.forma.tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      char t[24];
      return valor(destino, t, numero(entero(e), -e.forma.escala, t), digitos);
    }
    case SQL_VARYING: {
      std::uint16_t n;
      std::memcpy(&n, datos, sizeof n);
      return valor(destino, datos + sizeof n, n, digitos);
    }
    case SQL_TEXT: return valor(destino, datos, static_cast<qsizetype>(e.datos.size()), digitos);
    case SQL_TYPE_DATE: {
      ISC_DATE d;
      std::memcpy(&d, datos, sizeof d);
      char t[10];
      return valor(destino, t, fechaIso(t, d) - t, digitos);
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP m;
      std::memcpy(&m, datos, sizeof m);
      char t[24];
      char* fin = fechaIso(t, m.timestamp_date);
      *fin++ = ' ';
      fin = horaIso(fin, m.timestamp_time);
      return valor(destino, t, fin - t, digitos);
    }
    case SQL_DOUBLE: {
      double d;
      std::memcpy(&d, datos, sizeof d);
      const QByteArray t = QByteArray::number(d, 'g', 17);
      return valor(destino, t.constData(), t.size(), digitos);
    }
    default: break;
  }
  // Nothing else reaches here from the declared types; a value of another
  // kind (a date for a number) goes as the server would read its text.
  if (const auto* s = std::get_if<QString>(&original)) {
    const QByteArray t = aWin1252(*s);
    return valor(destino, t.constData(), t.size(), digitos);
  }
  fallaUso(QStringLiteral("Un valor de un lote en blob no se puede escribir como texto"));
}

bool esDelBloque(const QString& nombre) { return nombre.startsWith(kPrefijo, Qt::CaseInsensitive); }

}  // namespace

LoteEnBlob::LoteEnBlob(Database& db, Transaction& tr, std::vector<ParametroLote> comunes,
                       std::vector<ParametroLote> columnas, QString sentencia, FinalLote alFinal)
    : comunes_(std::move(comunes)), columnas_(std::move(columnas)), conFinal_(!alFinal.psql.isEmpty()), q_(db, tr) {
  for (const auto* ps : {&comunes_, &columnas_, &alFinal.variables})
    for (const ParametroLote& p : *ps)
      if (esDelBloque(exigeIdentificador(p.nombre)))
        fallaUso(QStringLiteral("Un parámetro de un lote en blob no empieza con %1: %2").arg(kPrefijo, p.nombre));
  if (columnas_.empty()) fallaUso(QStringLiteral("Un lote lleva al menos una columna por fila"));
  for (const ParametroLote& c : columnas_) {
    const Forma f = formaDeclarada(c.tipo);
    formas_.push_back({f, f.tipo == SQL_TEXT || f.tipo == SQL_VARYING ? kDigitosTexto : kDigitosNumero});
  }
  // The block: the common values under their own names, the rows' text,
  // and each column a variable of its name, so the caller's PSQL runs in
  // the loop itself (a sub-procedure called once per row cost more than
  // the reading of its row).
  QString s = QStringLiteral("EXECUTE BLOCK (");
  for (const ParametroLote& c : comunes_) s += c.nombre + u' ' + c.tipo + QStringLiteral("=?,");
  s += QStringLiteral(
           "LOTE$PAGINA VARCHAR(%1) CHARACTER SET NONE=?,LOTE$FILAS BLOB SUB_TYPE TEXT CHARACTER SET NONE=?)\n"
           "AS\n"
           "DECLARE LOTE$B VARCHAR(%1) CHARACTER SET NONE;\n"
           "DECLARE LOTE$BP INTEGER = 1;\n"
           "DECLARE LOTE$BL INTEGER;\n"
           "DECLARE LOTE$N INTEGER;\n"
           "DECLARE LOTE$P INTEGER;\n"
           "DECLARE LOTE$L INTEGER;\n")
           .arg(kPagina);
  for (const auto* ps : {&columnas_, &alFinal.variables})
    for (const ParametroLote& c : *ps) s += QStringLiteral("DECLARE ") + c.nombre + u' ' + c.tipo + QStringLiteral(";\n");
  s += QStringLiteral(
           "BEGIN\n"
           "  LOTE$B = LOTE$PAGINA;\n"
           "  LOTE$BL = COALESCE(OCTET_LENGTH(LOTE$FILAS), 0);\n"
           "  WHILE (LOTE$B IS NOT NULL OR LOTE$BP <= LOTE$BL) DO\n"
           "  BEGIN\n"
           "    IF (LOTE$B IS NULL) THEN\n"
           "    BEGIN\n"
           "      LOTE$B = CAST(SUBSTRING(LOTE$FILAS FROM LOTE$BP FOR %1) AS VARCHAR(%1) CHARACTER SET NONE);\n"
           "      LOTE$BP = LOTE$BP + %1;\n"
           "    END\n"
           "    LOTE$N = SUBSTRING(LOTE$B FROM 1 FOR %2);\n"
           "    LOTE$P = %3;\n"
           "    WHILE (LOTE$N > 0) DO\n"
           "    BEGIN\n")
           .arg(kPagina)
           .arg(kDigitosFilas)
           .arg(kDigitosFilas + 1);
  for (std::size_t j = 0; j < columnas_.size(); ++j)
    s += QStringLiteral(
             "      LOTE$L = SUBSTRING(LOTE$B FROM LOTE$P FOR %2);\n"
             "      %1 = SUBSTRING(LOTE$B FROM LOTE$P + %2 FOR NULLIF(LOTE$L, -1));\n"
             "      LOTE$P = LOTE$P + %2 + MAXVALUE(LOTE$L, 0);\n")
             .arg(columnas_[j].nombre)
             .arg(formas_[j].digitos);
  s += QStringLiteral("      BEGIN\n") + sentencia +
       QStringLiteral(
           "\n      END\n"
           "      LOTE$N = LOTE$N - 1;\n"
           "    END\n"
           "    LOTE$B = NULL;\n"
           "  END\n") +
       (conFinal_ ? QStringLiteral("  BEGIN\n") + alFinal.psql + QStringLiteral("\n  END\n") : QString()) +
       QStringLiteral("END");
  texto_ = s;
  if (aWin1252(texto_).size() > Lote::kTextoMaximo) fallaUso(QStringLiteral("El lote en blob pasa del tamaño de una sentencia"));
  q_.setParamCheck(false);
}

LoteEnBlob::~LoteEnBlob() = default;

void LoteEnBlob::inicia(std::vector<Valor> comunes) {
  if (comunes.size() != comunes_.size()) fallaUso(QStringLiteral("El lote espera %1 valores comunes").arg(comunes_.size()));
  valoresComunes_ = std::move(comunes);
  filas_.clear();
  pagina_ = -1;
  filasPagina_ = 0;
  iniciado_ = true;
}

void LoteEnBlob::agrega(const std::vector<Valor>& fila) {
  if (fila.size() != columnas_.size()) fallaUso(QStringLiteral("El lote espera %1 valores por fila").arg(columnas_.size()));
  if (!iniciado_) fallaUso(QStringLiteral("El lote no se inició"));
  fila_.clear();
  for (std::size_t j = 0; j < fila.size(); ++j) {
    const Entrada e = convierteEntrada(fila[j], formas_[j].forma);
    if (e.nulo) largo(fila_, -1, formas_[j].digitos);
    else escribe(fila_, e, fila[j], formas_[j].digitos);
  }
  if (fila_.size() > kFilaMaxima) fallaUso(QStringLiteral("Una fila del lote pasa de %1 bytes").arg(kFilaMaxima));
  if (pagina_ < 0 || filas_.size() - pagina_ + fila_.size() > kPagina) {
    cierraPagina(true);
    pagina_ = filas_.size();
    filas_.append(kDigitosFilas, '0');
  }
  filas_ += fila_;
  ++filasPagina_;
}

// The page's count in its first digits; a page that another follows is
// filled with blanks to its end, so the next one starts where the block
// looks for it.
void LoteEnBlob::cierraPagina(bool siguen) {
  if (pagina_ < 0) return;
  char* cuenta = filas_.data() + pagina_;
  for (int k = kDigitosFilas - 1, n = filasPagina_; k >= 0; --k, n /= 10) cuenta[k] = static_cast<char>('0' + n % 10);
  if (siguen) filas_.append(kPagina - (filas_.size() - pagina_), ' ');
  filasPagina_ = 0;
}

void LoteEnBlob::termina() {
  if (!iniciado_ || (pagina_ < 0 && !conFinal_)) return;
  cierraPagina(false);
  pagina_ = -1;
  if (q_.sql().isEmpty()) q_.setSql(texto_);
  int i = 0;
  for (const Valor& v : valoresComunes_) q_.bind(i++, v);
  // A run of one page goes as a text parameter: a blob is round trips of
  // its own through a server (made, filled, closed) before the statement.
  // No row at all: neither, and the block goes straight to its end.
  const bool unaPagina = filas_.size() <= kPagina;
  q_.bind(i++, unaPagina && !filas_.isEmpty() ? Valor(filas_) : Valor(nulo));
  q_.bind(i++, unaPagina ? Valor(nulo) : Valor(filas_));
  filas_.clear();
  q_.exec();
}

}  // namespace fb
