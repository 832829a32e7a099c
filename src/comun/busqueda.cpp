#include "comun/busqueda.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace comun {

QStringList PalabrasBusqueda(const QString& texto) {
  return texto.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

namespace {

bool iguales(const char16_t* a, const char16_t* b, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

#if defined(__SSE2__)
// Eight places of a text at once: where a word's first letter stands,
// followed by its second when it has one, two bits a place.
class Primeras {
 public:
  Primeras(const char16_t* palabra, qsizetype n)
      : primera_(_mm_set1_epi16(static_cast<short>(palabra[0]))),
        segunda_(_mm_set1_epi16(static_cast<short>(n > 1 ? palabra[1] : 0))),
        dos_(n > 1) {}
  // Places 0 to 7 from `t`; with two letters t[8] is read too.
  unsigned en(const char16_t* t) const {
    __m128i r = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)), primera_);
    if (dos_) r = _mm_and_si128(r, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 1)), segunda_));
    return static_cast<unsigned>(_mm_movemask_epi8(r));
  }

 private:
  __m128i primera_;
  __m128i segunda_;
  bool dos_;
};
#endif

// Where `palabra` first occurs in `texto`, as indexOf() finds it. The list
// windows test every row at each keystroke, short words in short texts: the
// library's search paid more to set itself up at each call than to look, so
// the letters are compared here in place, eight places at a time where the
// processor can.
qsizetype busca(const char16_t* texto, qsizetype largo, const char16_t* palabra, qsizetype n) {
  if (n == 0) return 0;
  const qsizetype ultima = largo - n;  // the last place the word may start
  const auto sigue = [&](qsizetype k) { return iguales(texto + k + 1, palabra + 1, n - 1); };
#if defined(__SSE2__)
  if (ultima >= 7) {
    const Primeras primeras(palabra, n);
    const auto busca8 = [&](qsizetype desde, unsigned m) {
      for (; m != 0; m &= m - 1, m &= m - 1)
        if (const qsizetype k = desde + std::countr_zero(m) / 2; sigue(k)) return k;
      return qsizetype{-1};
    };
    qsizetype i = 0;
    for (; i + 7 <= ultima; i += 8)
      if (const qsizetype k = busca8(i, primeras.en(texto + i)); k >= 0) return k;
    if (i > ultima) return -1;
    // The places left: the eight that end the text's, those tested already masked out.
    const qsizetype desde = ultima - 7;
    return busca8(desde, primeras.en(texto + desde) & (~0u << (2 * (i - desde))));
  }
#endif
  for (qsizetype i = 0; i <= ultima; ++i)
    if (texto[i] == palabra[0] && sigue(i)) return i;
  return -1;
}

qsizetype busca(QStringView texto, QStringView palabra) {
  return busca(texto.utf16(), texto.size(), palabra.utf16(), palabra.size());
}

}  // namespace

bool ContienePalabras(QStringView texto, const QStringList& palabras) {
  if (palabras.isEmpty()) return true;
  const QString& primera = palabras.front();
  const qsizetype p = busca(texto, primera);
  if (p < 0) return false;
  if (palabras.size() == 1) return true;
  // The list windows run this for every row at each keystroke: the text
  // without the first word is made in a buffer on the stack, not in a
  // string of its own, and the last word found needs no cutting.
  QVarLengthArray<char16_t, 256> resto(texto.size() - primera.size());
  const char16_t* t = texto.utf16();
  std::copy(t, t + p, resto.data());
  std::copy(t + p + primera.size(), t + texto.size(), resto.data() + p);
  qsizetype largo = resto.size();
  for (qsizetype i = 1; i < palabras.size(); ++i) {
    const QStringView palabra = palabras[i];
    const qsizetype q = busca(QStringView(resto.data(), largo), palabra);
    if (q < 0) return false;
    if (i + 1 == palabras.size()) break;
    std::copy(resto.data() + q + palabra.size(), resto.data() + largo, resto.data() + q);
    largo -= palabra.size();
  }
  return true;
}

// The words of `antes` but its last are cut out of a text the same way
// under both lists, so what is left for the last one is the same text; a
// grown word found there holds the old one, and the words added after it
// only ask for more.
bool RefinaPalabras(const QStringList& antes, const QStringList& ahora) {
  if (antes.isEmpty()) return true;
  if (ahora.size() < antes.size()) return false;
  const qsizetype ultima = antes.size() - 1;
  for (qsizetype i = 0; i < ultima; ++i)
    if (ahora[i] != antes[i]) return false;
  return ahora[ultima].contains(antes[ultima]);
}

}  // namespace comun
