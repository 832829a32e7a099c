#include "plataforma/informes/numero.h"

#include <charconv>
#include <cmath>

namespace informes {
namespace {

using Entero = std::int64_t;

// v × 10^pasos, or nullopt when it does not fit.
std::optional<Entero> escala(Entero v, int pasos) {
  for (int i = 0; i < pasos; ++i)
    if (__builtin_mul_overflow(v, Entero{10}, &v)) return std::nullopt;
  return v;
}

struct Alineados {
  Entero a, b;
  int escala;
};

std::optional<Alineados> alinea(const fb::Numerico& a, const fb::Numerico& b) {
  const int e = std::max(a.escala, b.escala);
  const auto x = escala(a.valor, e - a.escala);
  const auto y = escala(b.valor, e - b.escala);
  if (!x || !y) return std::nullopt;
  return Alineados{*x, *y, e};
}

Numero::Decimal partes(bool negativo, const QString& texto) {
  Numero::Decimal d;
  d.negativo = negativo;
  const auto punto = texto.indexOf(u'.');
  d.enteros = punto < 0 ? texto : texto.left(punto);
  d.fraccion = punto < 0 ? QString() : texto.mid(punto + 1);
  if (d.enteros.isEmpty()) d.enteros = QStringLiteral("0");
  return d;
}

// Adds one to the last digit of a run of decimal digits, carrying left.
QString masUno(QString digitos) {
  for (auto i = digitos.size() - 1; i >= 0; --i) {
    if (digitos[i] != u'9') {
      digitos[i] = QChar(digitos[i].unicode() + 1);
      return digitos;
    }
    digitos[i] = u'0';
  }
  return u'1' + digitos;
}

bool todoCeros(const QString& s) {
  for (QChar c : s)
    if (c != u'0') return false;
  return true;
}

}  // namespace

std::optional<Numero> Numero::de(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  if (v.metaType() == QMetaType::fromType<fb::Numerico>()) return Numero(v.value<fb::Numerico>());
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
      return Numero(static_cast<std::int64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      return Numero(v.toDouble());
    default:
      return std::nullopt;
  }
}

double Numero::aDouble() const { return exacto_ ? n_.aDouble() : d_; }

bool Numero::esCero() const { return exacto_ ? n_.valor == 0 : d_ == 0; }

Numero Numero::operator+(const Numero& o) const {
  if (exacto_ && o.exacto_) {
    if (auto al = alinea(n_, o.n_)) {
      Entero suma;
      if (!__builtin_add_overflow(al->a, al->b, &suma)) return Numero(fb::Numerico{suma, al->escala});
    }
  }
  return Numero(aDouble() + o.aDouble());
}

bool Numero::operator<(const Numero& o) const {
  if (exacto_ && o.exacto_)
    if (auto al = alinea(n_, o.n_)) return al->a < al->b;
  return aDouble() < o.aDouble();
}

Numero Numero::entre(std::int64_t divisor) const {
  return Numero(divisor == 0 ? 0.0 : aDouble() / static_cast<double>(divisor));
}

Numero Numero::absoluto() const {
  if (!exacto_) return Numero(std::fabs(d_));
  if (n_.valor >= 0) return *this;
  Entero v;
  if (__builtin_sub_overflow(Entero{0}, n_.valor, &v)) return Numero(std::fabs(n_.aDouble()));
  return Numero(fb::Numerico{v, n_.escala});
}

Numero::Decimal Numero::digitos() const {
  if (exacto_) {
    const bool negativo = n_.valor < 0;
    const auto magnitud = negativo ? 0 - static_cast<unsigned long long>(n_.valor) : static_cast<unsigned long long>(n_.valor);
    QString s = QString::number(magnitud);
    if (n_.escala < 0) return partes(negativo, s + QString(-n_.escala, u'0'));
    if (s.size() <= n_.escala) s = QString(n_.escala + 1 - s.size(), u'0') + s;
    s.insert(s.size() - n_.escala, u'.');
    return partes(negativo, s);
  }
  if (!std::isfinite(d_)) return partes(false, QStringLiteral("0"));
  // The shortest text that reads back as the same double: what the value "is" to a reader.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(d_), std::chars_format::fixed);
  return partes(std::signbit(d_), QString::fromLatin1(buf, static_cast<int>(r.ptr - buf)));
}

Numero::Decimal Numero::redondeado(int decimales) const {
  decimales = std::max(decimales, 0);
  Decimal d = digitos();
  if (d.fraccion.size() <= decimales) {
    d.fraccion += QString(decimales - d.fraccion.size(), u'0');
  } else {
    const bool sube = d.fraccion[decimales] >= u'5';
    QString todo = d.enteros + d.fraccion.left(decimales);
    if (sube) todo = masUno(todo);
    d.enteros = todo.left(todo.size() - decimales);
    d.fraccion = todo.right(decimales);
  }
  if (todoCeros(d.enteros) && todoCeros(d.fraccion)) d.negativo = false;
  return d;
}

QString Numero::texto() const {
  Decimal d = digitos();
  while (d.fraccion.endsWith(u'0')) d.fraccion.chop(1);
  if (todoCeros(d.enteros) && d.fraccion.isEmpty()) return QStringLiteral("0");
  while (d.enteros.size() > 1 && d.enteros.startsWith(u'0')) d.enteros.remove(0, 1);
  QString s = d.enteros;
  if (!d.fraccion.isEmpty()) s += u'.' + d.fraccion;
  return d.negativo ? u'-' + s : s;
}

}  // namespace informes
