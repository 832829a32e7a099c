/*
 * Pull parser over a byte buffer that is refilled from the Fuente in chunks of kTrozo. siguiente
 * scans from pos_, skips declarations, comments and blanks outside the root, and returns one start
 * tag, end tag or run of text per call. asegura drops the bytes already consumed before each
 * refill, so buf_ holds only the unread tail. Open element names stack in abiertos_, and an end
 * tag must match the innermost one. A self-closing tag comes out as Inicio and then, on the next
 * call, as Fin through finPendiente_.
 */
#include "plataforma/sistema/flujo_xml.h"

#include "plataforma/sistema/xml_seguro.h"

#include <cstring>

namespace sistema {

namespace {

constexpr qsizetype kTrozo = 256 * 1024;
// This is the most unread bytes asegura will hold before asking for more, which bounds any single
// token; the buffer can still reach it plus one chunk.
constexpr qsizetype kTokenMaximo = 16 * 1024 * 1024;
// A sheet nests six deep; the limit keeps a part of nothing but start tags
// from growing the stack of open elements with every few bytes it inflates.
constexpr auto kProfundidadMaxima = static_cast<std::size_t>(kProfundidadXml);

bool blanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Drops everything up to the first colon, so "x:row" gives "row"; a name without a colon comes
// back whole.
QByteArrayView local(QByteArrayView n) {
  const qsizetype i = n.indexOf(':');
  return i < 0 ? n : n.sliced(i + 1);
}

// Encodes a code point, already checked to be in range and not a surrogate, as one to four bytes.
// For example, U+00E9 gives 0xC3 0xA9.
void utf8(QByteArray& d, char32_t c) {
  if (c < 0x80) {
    d.append(char(c));
  } else if (c < 0x800) {
    d.append(char(0xC0 | (c >> 6)));
    d.append(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    d.append(char(0xE0 | (c >> 12)));
    d.append(char(0x80 | ((c >> 6) & 0x3F)));
    d.append(char(0x80 | (c & 0x3F)));
  } else {
    d.append(char(0xF0 | (c >> 18)));
    d.append(char(0x80 | ((c >> 12) & 0x3F)));
    d.append(char(0x80 | ((c >> 6) & 0x3F)));
    d.append(char(0x80 | (c & 0x3F)));
  }
}

}  // namespace

FlujoXml::FlujoXml(Fuente fuente) : fuente_(std::move(fuente)) {}

void FlujoXml::malo(const QString& que) const { throw ErrorFlujoXml(que); }

// At least `n` bytes from pos_ on, reading more as needed; false when the
// document ends first.
bool FlujoXml::asegura(qsizetype n) {
  // Consumed bytes are shifted out before each read, which keeps offsets relative to pos_ and
  // stops the buffer from holding the whole document. An empty read marks the end, and the loop
  // then returns false.
  while (buf_.size() - pos_ < n) {
    if (agotado_) return false;
    if (pos_ > 0) {
      buf_.remove(0, pos_);
      pos_ = 0;
    }
    if (buf_.size() > kTokenMaximo) malo(QStringLiteral("un elemento demasiado largo"));
    const QByteArray mas = fuente_(kTrozo);
    if (mas.isEmpty()) agotado_ = true;
    buf_ += mas;
  }
  return true;
}

// Index (from pos_) where `fin` starts, at or after `desde`; reads on.
qsizetype FlujoXml::buscaDesde(qsizetype desde, QByteArrayView fin) {
  for (;;) {
    const qsizetype i = QByteArrayView(buf_).indexOf(fin, pos_ + desde);
    if (i >= 0) return i - pos_;
    // The next search restarts fin.size()-1 bytes before the old end, so a delimiter split across
    // two chunks is still found. Asking for one byte more than is held forces a read.
    desde = std::max<qsizetype>(desde, buf_.size() - pos_ - fin.size() + 1);
    if (!asegura(buf_.size() - pos_ + 1)) malo(QStringLiteral("el documento termina antes de tiempo"));
  }
}

// Index (from pos_) of the ">" that closes the tag starting at pos_,
// skipping any ">" inside a quoted attribute value.
qsizetype FlujoXml::finDeEtiqueta() {
  char comilla = 0;
  // i carries over between refills, so scanning resumes where it stopped, and comilla keeps a
  // quote open across them.
  for (qsizetype i = 1;;) {
    if (!asegura(i + 1)) malo(QStringLiteral("el documento termina antes de tiempo"));
    const char* p = buf_.constData() + pos_;
    const qsizetype hay = buf_.size() - pos_;
    for (; i < hay; ++i) {
      const char c = p[i];
      if (comilla) {
        if (c == comilla) comilla = 0;
      } else if (c == '>') {
        return i;
      } else if (c == '"' || c == '\'') {
        comilla = c;
      } else if (c == '<') {
        malo(QStringLiteral("una etiqueta sin cerrar"));
      }
    }
  }
}

void FlujoXml::decodifica(QByteArrayView crudo, QByteArray& d) const {
  d.resize(0);
  qsizetype i = 0;
  while (i < crudo.size()) {
    const qsizetype amp = crudo.indexOf('&', i);
    if (amp < 0) {
      d.append(crudo.sliced(i));
      break;
    }
    d.append(crudo.sliced(i, amp - i));
    // Each entity runs to the next semicolon, so "&#233;" and "&#xE9;" both give U+00E9. Zero,
    // surrogates and values past U+10FFFF are refused.
    const qsizetype pc = crudo.indexOf(';', amp);
    if (pc < 0) malo(QStringLiteral("un «&» suelto"));
    const QByteArrayView ent = crudo.sliced(amp + 1, pc - amp - 1);
    if (ent == "amp") d.append('&');
    else if (ent == "lt") d.append('<');
    else if (ent == "gt") d.append('>');
    else if (ent == "quot") d.append('"');
    else if (ent == "apos") d.append('\'');
    else if (ent.startsWith('#')) {
      bool ok = false;
      const uint c = ent.startsWith("#x") ? QByteArray(ent.sliced(2).data(), ent.size() - 2).toUInt(&ok, 16)
                                          : QByteArray(ent.sliced(1).data(), ent.size() - 1).toUInt(&ok, 10);
      if (!ok || c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) malo(QStringLiteral("un carácter no válido"));
      utf8(d, c);
    } else {
      malo(QStringLiteral("la entidad desconocida «%1»").arg(QString::fromUtf8(ent)));
    }
    i = pc + 1;
  }
}

FlujoXml::Token FlujoXml::siguiente() {
  // A self-closing tag left its name on the stack. Popping it here lets the caller see Inicio and
  // Fin just as for a normal pair.
  if (finPendiente_) {
    finPendiente_ = false;
    nombreCopia_ = abiertos_[--profundidad_];
    nombre_ = local(QByteArrayView(nombreCopia_.data(), qsizetype(nombreCopia_.size())));
    return Token::Fin;
  }
  for (;;) {
    // Once the root has closed, nothing after it is read.
    if (raizVista_ && profundidad_ == 0) return Token::FinDocumento;
    if (!asegura(1)) {
      if (!raizVista_) malo(QStringLiteral("el documento está vacío"));
      malo(QStringLiteral("el documento termina antes de tiempo"));
    }
    if (pos_ == 0 && buf_.size() >= 2 && (uchar(buf_[0]) == 0xFF || uchar(buf_[0]) == 0xFE))
      malo(QStringLiteral("el documento no está en UTF-8"));
    if (buf_[pos_] != '<') {
      // Characters up to the next tag.
      const qsizetype fin = buscaDesde(0, "<");
      const QByteArrayView crudo(buf_.constData() + pos_, fin);
      pos_ += fin;
      // Outside the root only blanks and the bytes 0xEF, 0xBB and 0xBF are allowed, and they are
      // dropped rather than returned as text.
      if (profundidad_ == 0) {
        for (char c : crudo)
          if (!blanco(c) && !(uchar(c) == 0xEF || uchar(c) == 0xBB || uchar(c) == 0xBF))
            malo(QStringLiteral("texto fuera del elemento raíz"));
        continue;
      }
      decodifica(crudo, texto_);
      return Token::Texto;
    }
    if (!asegura(2)) malo(QStringLiteral("el documento termina antes de tiempo"));
    const char segundo = buf_[pos_ + 1];
    if (segundo == '?') {
      pos_ += buscaDesde(2, "?>") + 2;
      continue;
    }
    if (segundo == '!') {
      // Near the end asegura can be false, which skips the comparison, so a short "<!" falls
      // through to the DOCTYPE refusal.
      if (asegura(4) && QByteArrayView(buf_.constData() + pos_, 4) == "<!--") {
        pos_ += buscaDesde(4, "-->") + 3;
        continue;
      }
      if (asegura(9) && QByteArrayView(buf_.constData() + pos_, 9) == "<![CDATA[") {
        const qsizetype fin = buscaDesde(9, "]]>");
        texto_ = QByteArray(buf_.constData() + pos_ + 9, fin - 9);
        pos_ += fin + 3;
        if (profundidad_ == 0) malo(QStringLiteral("texto fuera del elemento raíz"));
        return Token::Texto;
      }
      // <!DOCTYPE, and any other declaration: nothing of a DTD is taken.
      throw ErrorFlujoXml(QStringLiteral("una declaración de tipo de documento (DOCTYPE)"), true);
    }
    const qsizetype fin = finDeEtiqueta();
    QByteArrayView tag(buf_.constData() + pos_ + 1, fin - 1);
    pos_ += fin + 1;
    if (tag.startsWith('/')) {
      tag = tag.sliced(1).trimmed();
      if (profundidad_ == 0 ||
          QByteArrayView(abiertos_[profundidad_ - 1].data(), qsizetype(abiertos_[profundidad_ - 1].size())) != tag)
        malo(QStringLiteral("una etiqueta de cierre que no corresponde"));
      nombreCopia_ = abiertos_[--profundidad_];
      nombre_ = local(QByteArrayView(nombreCopia_.data(), qsizetype(nombreCopia_.size())));
      return Token::Fin;
    }
    // A trailing slash marks an empty element. "<c r="A1"/>" gives the name c, puts ' r="A1"' in
    // etiqueta_, and yields a Fin on the next call.
    const bool vacio = tag.endsWith('/');
    if (vacio) tag.chop(1);
    qsizetype n = 0;
    while (n < tag.size() && !blanco(tag[n])) ++n;
    if (n == 0) malo(QStringLiteral("una etiqueta sin nombre"));
    if (profundidad_ >= kProfundidadMaxima) malo(QStringLiteral("demasiados elementos anidados"));
    raizVista_ = true;
    // Slots are kept once grown and only reassigned, so returning to the same depth reuses the
    // same strings.
    if (abiertos_.size() == profundidad_) abiertos_.emplace_back();
    std::string& abierto = abiertos_[profundidad_++];
    abierto.assign(tag.data(), static_cast<std::size_t>(n));
    etiqueta_.assign(tag.data() + n, static_cast<std::size_t>(tag.size() - n));
    nombre_ = local(QByteArrayView(abierto.data(), qsizetype(abierto.size())));
    finPendiente_ = vacio;
    return Token::Inicio;
  }
}

// Walks the name=value pairs of etiqueta_ in order and returns the first whose unprefixed name
// matches. A pair with no "=" or with an unquoted value is refused, but only if the walk reaches
// it before a match.
QByteArray FlujoXml::atributo(const char* nombre) const {
  const QByteArrayView buscado(nombre);
  const QByteArrayView e(etiqueta_.data(), qsizetype(etiqueta_.size()));
  qsizetype i = 0;
  while (i < e.size()) {
    while (i < e.size() && blanco(e[i])) ++i;
    const qsizetype ini = i;
    while (i < e.size() && e[i] != '=' && !blanco(e[i])) ++i;
    const QByteArrayView n = e.sliced(ini, i - ini);
    while (i < e.size() && blanco(e[i])) ++i;
    if (i >= e.size() || e[i] != '=') {
      if (n.isEmpty()) break;
      malo(QStringLiteral("un atributo sin valor"));
    }
    ++i;
    while (i < e.size() && blanco(e[i])) ++i;
    if (i >= e.size() || (e[i] != '"' && e[i] != '\'')) malo(QStringLiteral("un atributo sin comillas"));
    const char q = e[i];
    const qsizetype fin = e.indexOf(q, i + 1);
    if (fin < 0) malo(QStringLiteral("un atributo sin comillas"));
    if (local(n) == buscado) {
      QByteArray v;
      decodifica(e.sliced(i + 1, fin - i - 1), v);
      return v;
    }
    i = fin + 1;
  }
  return QByteArray();
}

// This must follow an Inicio: nivel starts at one for that element and counts nested starts and
// ends, so only its own Fin ends the loop. An empty element's pending Fin gives an empty result.
QByteArray FlujoXml::textoDelElemento() {
  QByteArray t;
  for (int nivel = 1; nivel > 0;) {
    switch (siguiente()) {
      case Token::Inicio: ++nivel; break;
      case Token::Fin: --nivel; break;
      case Token::Texto: t += texto_; break;
      case Token::FinDocumento: return t;
    }
  }
  return t;
}

}  // namespace sistema
