/*
 * Text cleaning and splitting, lenient reading of integers and decimals, Excel column numbers,
 * amounts in Spanish words and printer status names, all as free functions with no shared state.
 * The amount in words pads the whole part to fifteen digits and cuts it into five groups of three;
 * each group appends its hundreds, tens, units and scale word, from billions down to units.
 * ValReal first measures the number with largoNumero and only then parses that span with the C
 * locale, so trailing text never fails the parse.
 */
#include "comun/generales.h"

#include <QLocale>

#include <array>
#include <climits>
#include <cmath>

namespace comun {

// Text ------------------------------------------------------------------

QString QuitaEspacios(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (const QChar c : texto)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n')) r.append(c);
  return r;
}

bool EstaVacio(const QString& texto) { return QuitaEspacios(texto).isEmpty(); }

QString QuitaTexto(const QString& texto, const QString& quitar) {
  if (quitar.isEmpty()) return texto;
  QString r = texto;
  // Each search restarts from the beginning, so pieces joined by a deletion are found too; it ends
  // because each pass shortens the text and the empty `quitar` was turned away above.
  for (qsizetype p = r.indexOf(quitar); p >= 0; p = r.indexOf(quitar)) r.remove(p, quitar.size());
  return r;
}

void SeparaTexto(QStringList& lista, const QString& texto, const QString& separador) {
  lista.clear();
  // The search runs on the capitals, so a separator holding lower-case letters is never found.
  QString resto = texto.toUpper();
  if (!separador.isEmpty()) {
    for (qsizetype p = resto.indexOf(separador); p >= 0; p = resto.indexOf(separador)) {
      lista.append(resto.left(p));
      // With the separator ", " on "A, B" the pieces are "A" and " B": the blank stays at the head
      // of the next piece.
      resto.remove(0, p + 1);  // only the separator's first character goes with the piece
    }
  }
  // An empty remainder is dropped, so "A;" gives one piece and an empty text gives none.
  if (!resto.isEmpty()) lista.append(resto);
}

QString Replica(const QString& texto, int veces) { return veces > 0 ? texto.repeated(veces) : QString(); }

int ColumnaExcel(const QString& letras) {
  std::int64_t columna = 0;
  for (const QChar c : letras) {
    if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return 0;
    // Base 26 without a zero digit: "AB" is 1*26 + 2 = 28.
    columna = columna * 26 + (c.unicode() - 'A' + 1);
    // Checked after every letter, so the value is at most INT_MAX before the next multiply and the
    // 64-bit sum never overflows.
    if (columna > INT_MAX) return 0;
  }
  return static_cast<int>(columna);
}

// Numbers ---------------------------------------------------------------

namespace {

// The digit's value in base 10 or 16, or -1 when it is not one; letters count only in base 16.
int valorDigito(QChar c, int base) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (base == 16 && u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (base == 16 && u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

// Length of the decimal number at the start of `t` from `i`, 0 when none.
qsizetype largoNumero(const QString& t, qsizetype i) {
  const qsizetype inicio = i, n = t.size();
  auto digitos = [&](qsizetype& k) {
    const qsizetype desde = k;
    while (k < n && t[k].isDigit() && t[k].unicode() < 128) ++k;
    return k - desde;
  };
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  qsizetype cifras = digitos(i);
  if (i < n && t[i] == QLatin1Char('.')) {
    ++i;
    cifras += digitos(i);
  }
  // A sign or a point alone is no number: ".5" and "5." measure, "." and "-" give 0.
  if (cifras == 0) return 0;
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    qsizetype k = i + 1;
    if (k < n && (t[k] == QLatin1Char('-') || t[k] == QLatin1Char('+'))) ++k;
    // The exponent is taken only when digits follow, so "2e+" measures as "2" and "1.5e3x" as five
    // characters.
    if (digitos(k) > 0) i = k;
  }
  return i - inicio;
}

}  // namespace

int ValEntero(const QString& t) {
  const qsizetype n = t.size();
  qsizetype i = 0;
  while (i < n && t[i] == QLatin1Char(' ')) ++i;
  bool negativo = false;
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negativo = t[i++] == QLatin1Char('-');
  int base = 10;
  // "$", a lone "x" or "0x" switch to hexadecimal; a plain "0" followed by anything else stays
  // decimal.
  if (i < n && (t[i] == QLatin1Char('$') || t[i] == QLatin1Char('x') || t[i] == QLatin1Char('X'))) {
    base = 16;
    ++i;
  } else if (i + 1 < n && t[i] == QLatin1Char('0') && (t[i + 1] == QLatin1Char('x') || t[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  // -2147483648 fits an int, so a negative number may reach 2^31 when it ends there.
  const std::int64_t limite = negativo ? std::int64_t{INT_MAX} + 1 : INT_MAX;
  std::int64_t valor = 0;
  for (; i < n; ++i) {
    const int d = valorDigito(t[i], base);
    // The limit is tested before the value grows: "-12a" stops at "a" and returns 12, without its
    // sign.
    if (d < 0 || valor * base + d > limite) {
      // Not the whole rest: the digits read, without the sign, and within an int.
      return static_cast<int>(valor > INT_MAX ? valor / base : valor);
    }
    valor = valor * base + d;
  }
  // Negating 2^31 gives exactly INT_MIN, so the cast keeps the value.
  return static_cast<int>(negativo ? -valor : valor);
}

double ValReal(const QString& texto) {
  qsizetype i = 0;
  while (i < texto.size() && texto[i] == QLatin1Char(' ')) ++i;
  const qsizetype largo = largoNumero(texto, i);
  if (largo == 0) return 0.0;
  bool ok = false;
  // The C locale fixes "." as the point whatever the machine's language.
  const double v = QLocale::c().toDouble(QStringView(texto).mid(i, largo), &ok);
  return ok ? v : 0.0;
}

// Amount in words -------------------------------------------------------

namespace {

// Index 0 is empty because a zero unit says nothing, except "cero" chosen in palabraUnidades.
const std::array<const char*, 10> kUnidades{"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
// Only eleven to nineteen; ten comes from palabraDecenas.
const std::array<const char*, 10> kDieces{"", "once", "doce", "trece", "catorce", "quince", "dieciseis", "diecisiete",
                                          "dieciocho", "diecinueve"};
// Entries 1 and 2 are empty: ten and twenty have their own forms in palabraDecenas.
const std::array<const char*, 10> kDecenas{"", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta",
                                           "ochenta", "noventa"};
// Stems completed by "os" or "as"; one hundred is handled apart.
const std::array<const char*, 10> kCientos{"", "", "doscient", "trescient", "cuatrocient", "quinient", "seiscient",
                                           "setecient", "ochocient", "novecient"};

// One group of three digits; `grupo` 5 (billions) down to 1 (units).
struct Grupo {
  QString digitos;  // three characters
  int grupo;
  bool femenino;
  bool importeCero;
  int c() const { return digitos[0].digitValue(); }
  int d() const { return digitos[1].digitValue(); }
  int u() const { return digitos[2].digitValue(); }
  bool es(const char* t) const { return digitos == QLatin1String(t); }
};

QString palabraCientos(const Grupo& g) {
  if (g.c() == 0) return {};
  // "cien" only for exactly 100 in the group; 101 reads "ciento un".
  if (g.c() == 1) return g.d() == 0 && g.u() == 0 ? QStringLiteral("cien ") : QStringLiteral("ciento ");
  // Feminine hundreds only in the units and thousands groups, so millions stay "doscientos
  // millones".
  const bool as = g.femenino && (g.grupo == 1 || g.grupo == 2);
  return QLatin1String(kCientos[g.c()]) + (as ? QStringLiteral("as ") : QStringLiteral("os "));
}

QString palabraDecenas(const Grupo& g) {
  switch (g.d()) {
    case 0: return {};
    // Eleven to nineteen give nothing here; palabraUnidades takes the whole word from kDieces.
    case 1: return g.u() == 0 ? QStringLiteral("diez ") : QString();
    case 2: return g.u() == 0 ? QStringLiteral("veinte ") : QStringLiteral("veinti");  // joins the units word
    // "treinta y dos" when units follow, "treinta " alone.
    default: return QLatin1String(kDecenas[g.d()]) + (g.u() != 0 ? QStringLiteral(" y ") : QStringLiteral(" "));
  }
}

QString palabraUnidades(const Grupo& g) {
  if (g.d() == 1) return g.u() == 0 ? QString() : QLatin1String(kDieces[g.u()]) + QLatin1Char(' ');
  switch (g.u()) {
    // "cero" only when the whole amount is zero and only in the last group, so 0.50 reads "cero
    // pesos".
    case 0: return g.grupo == 1 && g.importeCero ? QStringLiteral("cero ") : QString();
    case 1:
      // 1000 reads "mil", not "un mil".
      if (g.es("001") && (g.grupo == 2 || g.grupo == 4)) return {};
      // Feminine 21000 reads "veinti" + "una " + "mil ", giving "veintiuna mil".
      if (g.grupo <= 2 && g.femenino) return QStringLiteral("una ");
      return QStringLiteral("un ");
    default: return QLatin1String(kUnidades[g.u()]) + QLatin1Char(' ');
  }
}

QString palabraGrupo(const Grupo& g, const QString& grupoMiles) {
  switch (g.grupo) {
    case 5: return g.es("000") ? QString() : g.es("001") ? QStringLiteral("billón ") : QStringLiteral("billones ");
    case 4:
    case 2: return g.es("000") ? QString() : QStringLiteral("mil ");
    case 3:
      // "mil millones": the millions word stands when either of its two groups has digits.
      if (g.es("000") && grupoMiles == QLatin1String("000")) return {};
      return g.es("001") ? QStringLiteral("millón ") : QStringLiteral("millones ");
    default: return {};
  }
}

QString enPalabras(const QString& entero15, bool femenino) {
  const bool cero = entero15 == QString(15, QLatin1Char('0'));
  QString palabras;
  for (int grupo = 5; grupo >= 1; --grupo) {
    // Group 5 takes digits 0 to 2, group 1 digits 12 to 14.
    const Grupo g{entero15.mid((5 - grupo) * 3, 3), grupo, femenino, cero};
    const QString grupoMiles = entero15.mid(3, 3);  // group 4
    palabras += palabraCientos(g) + palabraDecenas(g) + palabraUnidades(g) + palabraGrupo(g, grupoMiles);
  }
  while (palabras.endsWith(QLatin1Char(' '))) palabras.chop(1);
  return palabras;
}

}  // namespace

// Money's range ends below 10^15, so its whole part always fits the 15 digits.
QString NumeroALetras(QChar genero, valores::Dinero importe) {
  const valores::Partes partes = importe.partes(2);
  const QString& entero = partes.enteros;
  const QString& centavos = partes.fraccion;
  const bool femenino = genero.toUpper() == QLatin1Char('F');
  const bool negativo = partes.negativo;
  // "peso" is singular only when the whole part is exactly "1": 1.50 gives "Son: un peso 50/100
  // M.N.".
  return QStringLiteral("Son: ") + (negativo ? QStringLiteral("menos ") : QString()) +
         enPalabras(entero.rightJustified(15, QLatin1Char('0')), femenino) + QStringLiteral(" peso") +
         (entero == QLatin1String("1") ? QStringLiteral(" ") : QStringLiteral("s ")) + centavos +
         QStringLiteral("/100 M.N.");
}

// Printers --------------------------------------------------------------

QString EstadoImpresora(std::uint32_t estado) {
  // Each case is a single bit, so a value with two bits set reaches the default.
  switch (estado) {
    case 0: return QStringLiteral("Inactiva");
    case 1: return QStringLiteral("Pausada");
    case 2: return QStringLiteral("Error");
    case 4: return QStringLiteral("Pendiente borrar");
    case 8: return QStringLiteral("Papel atorado");
    case 16: return QStringLiteral("Sin papel");
    case 32: return QStringLiteral("Alimentación manual");
    case 64: return QStringLiteral("Problema con el papel");
    case 128: return QStringLiteral("Apagada");
    case 256: return QStringLiteral("E/S Activada");
    case 512: return QStringLiteral("Ocupada");
    case 1024: return QStringLiteral("Imprimiendo");
    case 2048: return QStringLiteral("Bandeja llena");
    case 4096: return QStringLiteral("No disponible");
    case 8192: return QStringLiteral("Esperando");
    case 16384: return QStringLiteral("Procesando");
    case 32768: return QStringLiteral("Inicializando");
    case 65536: return QStringLiteral("Calentandose");
    case 131072: return QStringLiteral("Toner bajo");
    case 262144: return QStringLiteral("Sin toner");
    case 524288: return QStringLiteral("Liberación de hoja");
    case 1048576: return QStringLiteral("Se requiere que el usuario intervenga");
    case 2097152: return QStringLiteral("Sin memoria");
    case 4194304: return QStringLiteral("Puerta abierta");
    case 8388608: return QStringLiteral("Desconocido");
    case 16777216: return QStringLiteral("Ahorro de energia");
    default: return {};
  }
}

}  // namespace comun
