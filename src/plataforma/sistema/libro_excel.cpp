#include "plataforma/sistema/libro_excel.h"

#include "plataforma/sistema/flujo_xml.h"
#include "plataforma/sistema/libro_xls.h"
#include "plataforma/sistema/xml_seguro.h"

#include <QFile>
#include <QHash>

#include <zip.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <deque>

namespace sistema {

// Cells ------------------------------------------------------------------

std::optional<double> CeldaLibro::comoNumero() const {
  if (tipo == TipoCelda::Numero) return numero;
  if (tipo != TipoCelda::Texto) return std::nullopt;
  const QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Only digits, one sign, "." and an exponent: toDouble alone would also
  // take "inf" and "nan".
  for (const QChar c : t)
    if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString CeldaLibro::comoTexto() const {
  switch (tipo) {
    case TipoCelda::Vacia:
      return QString();
    case TipoCelda::Texto:
    case TipoCelda::Error:
      return texto;
    case TipoCelda::Booleano:
      return numero != 0 ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
    case TipoCelda::Numero:
      break;
  }
  // Keys stored as numbers (bar codes of 13 digits) must come back whole.
  if (std::trunc(numero) == numero && std::fabs(numero) < 1e15) return QString::number(static_cast<qint64>(numero));
  return QString::number(numero, 'g', 15);
}

namespace {

// Texts ------------------------------------------------------------------

const QString kNoEsLibro = QStringLiteral("El archivo no es un libro de Excel.");

[[noreturn]] void falla(const QString& texto) { throw ErrorLibro(texto); }

QString referencia(int renglon, int columna) {
  QString letras;
  for (int c = columna; c > 0; c = (c - 1) / 26) letras.prepend(QChar(u'A' + (c - 1) % 26));
  return letras + QString::number(renglon);
}

// Kind of file by its first bytes ---------------------------------------

enum class Clase { Zip, Compuesto, Otro };

Clase claseDe(const QByteArray& cabeza) {
  if (cabeza.startsWith("PK\x03\x04") || cabeza.startsWith("PK\x05\x06")) return Clase::Zip;
  if (cabeza.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return Clase::Compuesto;
  return Clase::Otro;
}

// An Office document protected by a password is a compound file that holds
// the encrypted package under that stream name; any other compound file is
// taken for an old (.xls) workbook.
bool compuestoCifrado(QFile& f) {
  const QByteArray marca = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
  f.seek(0);
  QByteArray cola;
  while (!f.atEnd()) {
    QByteArray trozo = cola + f.read(1 << 20);
    if (trozo.contains(marca)) return true;
    cola = trozo.right(marca.size());
  }
  return false;
}

// One part of the package, inflated here so that every byte is counted ---

class ParteZip {
 public:
  ParteZip(zip_t* z, zip_int64_t indice, const QString& nombre, const LimitesLibro& l) : nombre_(nombre), l_(l) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(indice), 0, &st) != 0) falla(danado());
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      falla(QStringLiteral("El libro está protegido con contraseña."));
    metodo_ = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_STORE;
    if (metodo_ != ZIP_CM_STORE && metodo_ != ZIP_CM_DEFLATE)
      falla(QStringLiteral("El libro usa una compresión que no se puede leer (%1).").arg(nombre_));
    crcEsperado_ = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    revisaCrc_ = (st.valid & ZIP_STAT_CRC) != 0;
    // The raw bytes: inflating them here is what lets the limits count what
    // really comes out, whatever the headers claim.
    entrada_.resize(64 * 1024);
    if (metodo_ == ZIP_CM_DEFLATE) {
      if (inflateInit2(&zs_, -MAX_WBITS) != Z_OK) falla(danado());
      zsListo_ = true;
    }
    f_ = zip_fopen_index(z, static_cast<zip_uint64_t>(indice), ZIP_FL_COMPRESSED);
    if (!f_) {
      // The destructor does not run for a constructor that throws.
      if (zsListo_) inflateEnd(&zs_);
      falla(danado());
    }
  }
  ~ParteZip() {
    if (zsListo_) inflateEnd(&zs_);
    if (f_) zip_fclose(f_);
  }
  ParteZip(const ParteZip&) = delete;
  ParteZip& operator=(const ParteZip&) = delete;

  // Up to `n` more inflated bytes; empty at the end of the part.
  QByteArray lee(qsizetype n) {
    QByteArray salida;
    if (fin_) return salida;
    salida.resize(n);
    qsizetype hecho = 0;
    while (hecho < n && !fin_) {
      if (zs_.avail_in == 0 && !crudoAgotado_) rellena();
      const qsizetype antes = hecho;
      if (metodo_ == ZIP_CM_STORE) {
        const qsizetype k = std::min<qsizetype>(n - hecho, zs_.avail_in);
        if (k > 0) std::memcpy(salida.data() + hecho, zs_.next_in, static_cast<size_t>(k));
        zs_.next_in += k;
        zs_.avail_in -= static_cast<uInt>(k);
        hecho += k;
        if (zs_.avail_in == 0 && crudoAgotado_) fin_ = true;
      } else {
        zs_.next_out = reinterpret_cast<Bytef*>(salida.data() + hecho);
        zs_.avail_out = static_cast<uInt>(n - hecho);
        const int r = inflate(&zs_, Z_NO_FLUSH);
        hecho = n - zs_.avail_out;
        if (r == Z_STREAM_END)
          fin_ = true;
        else if (r == Z_BUF_ERROR && crudoAgotado_ && zs_.avail_in == 0)
          falla(danado());
        else if (r != Z_OK && r != Z_BUF_ERROR)
          falla(danado());
      }
      cuenta(hecho - antes);
    }
    salida.resize(hecho);
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(salida.constData()), static_cast<uInt>(salida.size()));
    if (fin_ && revisaCrc_ && crc_ != crcEsperado_) falla(danado());
    return salida;
  }

  QByteArray leeTodo() {
    QByteArray todo;
    for (QByteArray b = lee(1 << 20); !b.isEmpty(); b = lee(1 << 20)) todo += b;
    return todo;
  }

 private:
  QString danado() const { return QStringLiteral("El libro está dañado (%1).").arg(nombre_); }

  void rellena() {
    const zip_int64_t k = zip_fread(f_, entrada_.data(), static_cast<zip_uint64_t>(entrada_.size()));
    if (k < 0) falla(danado());
    if (k == 0) crudoAgotado_ = true;
    zs_.next_in = reinterpret_cast<Bytef*>(entrada_.data());
    zs_.avail_in = static_cast<uInt>(k);
    if (metodo_ == ZIP_CM_STORE && k == 0) fin_ = true;
  }

  // Checked after every step of inflating, so a bomb is stopped by what it
  // has really produced, long before it has produced it all.
  void cuenta(qsizetype mas) {
    entregado_ += mas;
    if (entregado_ > l_.parteMaxima)
      falla(QStringLiteral("Una parte del libro (%1) pasa de %2 MiB al descomprimirse.")
                .arg(nombre_)
                .arg(l_.parteMaxima / (1024 * 1024)));
    // What inflate has really consumed, not what was read ahead of it.
    const qint64 consumido = metodo_ == ZIP_CM_DEFLATE ? static_cast<qint64>(zs_.total_in) : entregado_;
    if (entregado_ > l_.gracia &&
        static_cast<double>(entregado_) > l_.razonMaxima * static_cast<double>(std::max<qint64>(consumido, 1)))
      falla(QStringLiteral("El libro está comprimido de forma sospechosa (%1 crece más de %2 veces al "
                           "descomprimirse) y no se lee.")
                .arg(nombre_)
                .arg(l_.razonMaxima));
  }

 private:
  QString nombre_;
  const LimitesLibro& l_;
  zip_file_t* f_ = nullptr;
  z_stream zs_{};
  bool zsListo_ = false;
  int metodo_ = ZIP_CM_STORE;
  bool revisaCrc_ = false;
  zip_uint32_t crcEsperado_ = 0;
  uLong crc_ = crc32(0, nullptr, 0);
  QByteArray entrada_;
  bool crudoAgotado_ = false;
  bool fin_ = false;
  qint64 entregado_ = 0;
};

// The package --------------------------------------------------------------

QString carpetaDe(const QString& parte) {
  const int i = parte.lastIndexOf(u'/');
  return i < 0 ? QString() : parte.left(i + 1);
}

// A relationship's target, relative to the part that names it, as a path
// inside the package.
QString resuelve(const QString& base, const QString& destino) {
  QString ruta = destino.startsWith(u'/') ? destino.mid(1) : carpetaDe(base) + destino;
  QStringList limpia;
  for (const QString& p : ruta.split(u'/')) {
    if (p.isEmpty() || p == u".") continue;
    if (p == u"..") {
      if (!limpia.isEmpty()) limpia.removeLast();
      continue;
    }
    limpia << p;
  }
  return limpia.join(u'/');
}

QString relsDe(const QString& parte) { return carpetaDe(parte) + QStringLiteral("_rels/") + parte.mid(carpetaDe(parte).size()) + QStringLiteral(".rels"); }

// Element names without their prefix: producers differ in the prefixes they use.
bool es(const pugi::xml_node& n, const char* local) {
  const char* nombre = n.name();
  const char* dos = std::strchr(nombre, ':');
  return std::strcmp(dos ? dos + 1 : nombre, local) == 0;
}

const char* atributo(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* nombre = a.name();
    const char* dos = std::strchr(nombre, ':');
    if (std::strcmp(dos ? dos + 1 : nombre, local) == 0) return a.value();
  }
  return "";
}

struct Relacion {
  QString tipo;
  QString destino;
};

// The text of a string item (<si> or <is>): its own <t> and the <t> of its
// runs, joined; phonetic guides (<rPh>) are not part of the text.
QString leeTextoRico(FlujoXml& f) {
  QByteArray texto;
  int foneticas = 0;
  for (int nivel = 1; nivel > 0;) {
    switch (f.siguiente()) {
      case FlujoXml::Token::Inicio:
        if (f.es("rPh")) {
          ++foneticas;
          ++nivel;
        } else if (f.es("t")) {
          const QByteArray t = f.textoDelElemento();
          if (foneticas == 0) texto += t;
        } else {
          ++nivel;
        }
        break;
      case FlujoXml::Token::Fin:
        if (f.es("rPh")) --foneticas;
        --nivel;
        break;
      case FlujoXml::Token::Texto:
        break;
      case FlujoXml::Token::FinDocumento:
        nivel = 0;
        break;
    }
  }
  return QString::fromUtf8(texto);
}

// One part read as a stream of XML tokens.
struct ParteXml {
  ParteXml(zip_t* z, zip_int64_t indice, const QString& nombre, const LimitesLibro& l)
      : zip(z, indice, nombre, l), xml([this](qsizetype n) { return zip.lee(n); }), nombre(nombre) {}
  ParteZip zip;
  FlujoXml xml;
  QString nombre;
};

[[noreturn]] void fallaXml(const ErrorFlujoXml& e, const QString& parte) {
  if (e.doctype())
    falla(QStringLiteral("El libro trae una declaración de tipo de documento (DOCTYPE) en %1, que no se admite.").arg(parte));
  falla(QStringLiteral("El libro está dañado (%1: %2).").arg(parte, e.texto()));
}

}  // namespace

// The reader ---------------------------------------------------------------------

struct LectorLibro::Impl {
  LimitesLibro limites;
  std::vector<int> columnas;
  int primer = 1;
  zip_t* zip = nullptr;
  std::vector<QString> textos;  // shared strings
  std::unique_ptr<ParteXml> hoja;
  std::unique_ptr<LibroXls> xls;  // instead of the package, for an .xls
  QString nombreHoja;
  std::deque<RenglonLibro> lote;  // used rows parsed ahead, in order
  bool hojaTerminada = false;
  int ultimoLeido = 0;    // the last row number met in the sheet
  int siguienteNum = 0;   // the row siguiente() hands out next
  RenglonLibro actual;
  RenglonLibro vacio;
  std::optional<ErrorLibro> pendiente;  // a fault met after the rows in `lote`

  ~Impl() { suelta(); }
  void suelta() {
    hoja.reset();
    xls.reset();
    if (zip) zip_discard(zip);
    zip = nullptr;
  }

  zip_int64_t busca(const QString& parte) const {
    return zip_name_locate(zip, parte.toUtf8().constData(), ZIP_FL_NOCASE);
  }

  QByteArray leeParte(const QString& parte) const {
    const zip_int64_t i = busca(parte);
    if (i < 0) return QByteArray();
    ParteZip p(zip, i, parte, limites);
    return p.leeTodo();
  }

  std::unique_ptr<pugi::xml_document> xmlDe(const QString& parte) const {
    const QByteArray datos = leeParte(parte);
    if (datos.isNull()) return nullptr;
    try {
      return CargaXmlSeguro(datos);
    } catch (const ErrorXml& e) {
      falla(QStringLiteral("El libro está dañado (%1): %2").arg(parte, e.texto()));
    }
  }

  QHash<QString, Relacion> relaciones(const QString& parte) const {
    QHash<QString, Relacion> r;
    const auto doc = xmlDe(relsDe(parte));
    if (!doc) return r;
    for (pugi::xml_node n : doc->document_element().children()) {
      if (!es(n, "Relationship")) continue;
      if (QString::fromUtf8(atributo(n, "TargetMode")) == u"External") continue;
      r.insert(QString::fromUtf8(atributo(n, "Id")),
               {QString::fromUtf8(atributo(n, "Type")), resuelve(parte, QString::fromUtf8(atributo(n, "Target")))});
    }
    return r;
  }

  void abreZip(const QString& ruta) {
    int codigo = 0;
    zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!zip) falla(QStringLiteral("El libro está dañado (el archivo comprimido no se puede leer)."));
    const QByteArray tipoMime = busca(QStringLiteral("mimetype")) >= 0 ? leeParte(QStringLiteral("mimetype")) : QByteArray();
    if (tipoMime.contains("opendocument"))
      falla(QStringLiteral("El archivo es una hoja de cálculo OpenDocument (.ods), que no se puede leer; guárdela "
                           "como libro de Excel (.xlsx)."));

    QString libro;
    for (const Relacion& r : relaciones(QString())) {
      if (r.tipo.endsWith(u"/officeDocument")) libro = r.destino;
    }
    if (libro.isEmpty() || busca(libro) < 0) falla(kNoEsLibro);
    if (libro.endsWith(u".bin", Qt::CaseInsensitive))
      falla(QStringLiteral("El libro está guardado en formato binario (.xlsb), que no se puede leer; guárdelo como "
                           "libro de Excel (.xlsx)."));

    const auto rels = relaciones(libro);
    const auto wb = xmlDe(libro);
    // The first worksheet in the workbook's order; chart sheets are not worksheets.
    for (pugi::xml_node n : wb->document_element().children()) {
      if (!es(n, "sheets")) continue;
      for (pugi::xml_node h : n.children()) {
        if (!es(h, "sheet")) continue;
        const Relacion r = rels.value(QString::fromUtf8(atributo(h, "id")));
        if (r.tipo.endsWith(u"/worksheet")) {
          nombreHoja = r.destino;
          break;
        }
      }
    }
    const zip_int64_t iHoja = nombreHoja.isEmpty() ? -1 : busca(nombreHoja);
    if (iHoja < 0) falla(QStringLiteral("El libro no tiene hojas de cálculo."));

    for (const Relacion& r : rels)
      if (r.tipo.endsWith(u"/sharedStrings") && busca(r.destino) >= 0) leeTextos(r.destino);

    hoja = std::make_unique<ParteXml>(zip, iHoja, nombreHoja, limites);
  }

  void leeTextos(const QString& parte) {
    ParteXml p(zip, busca(parte), parte, limites);
    try {
      for (auto t = p.xml.siguiente(); t != FlujoXml::Token::FinDocumento; t = p.xml.siguiente())
        if (t == FlujoXml::Token::Inicio && p.xml.es("si")) textos.push_back(leeTextoRico(p.xml));
    } catch (const ErrorFlujoXml& e) {
      fallaXml(e, parte);
    }
  }

  static int columnaDe(const QByteArray& r, int previa) {
    int col = 0;
    qsizetype i = 0;
    for (; i < r.size() && r[i] >= 'A' && r[i] <= 'Z'; ++i) {
      col = col * 26 + (r[i] - 'A' + 1);
      if (col > kMaxColumnasExcel) break;
    }
    return i == 0 ? previa + 1 : col;
  }

  // Parses the sheet until `limites.renglonesPorLote` used rows from the first
  // asked row on are waiting, or the sheet data ends.
  void llenaLote() {
    try {
      FlujoXml& x = hoja->xml;
      while (!hojaTerminada && lote.size() < static_cast<size_t>(limites.renglonesPorLote)) {
        const auto t = x.siguiente();
        if (t == FlujoXml::Token::FinDocumento || (t == FlujoXml::Token::Fin && x.es("sheetData"))) hojaTerminada = true;
        else if (t == FlujoXml::Token::Inicio && x.es("row")) leeRenglon();
      }
    } catch (const ErrorFlujoXml& e) {
      try {
        fallaXml(e, nombreHoja);
      } catch (const ErrorLibro& l) {
        pendiente = l;
      }
    } catch (const ErrorLibro& e) {
      // The rows read before the fault are handed out first, as they would
      // be were the sheet read one row at a time.
      pendiente = e;
    }
    if (pendiente) hojaTerminada = true;
    if (hojaTerminada) suelta();
  }

  void leeRenglon() {
    FlujoXml& x = hoja->xml;
    const QByteArray r = x.atributo("r");
    int numero = ultimoLeido + 1;
    if (!r.isEmpty()) {
      bool ok = false;
      const qlonglong n = r.trimmed().toLongLong(&ok);
      if (!ok || n < 1) falla(QStringLiteral("El libro está dañado (número de renglón «%1»).").arg(QString::fromUtf8(r)));
      numero = n > kMaxRenglonesExcel ? kMaxRenglonesExcel + 1 : static_cast<int>(n);
    }
    if (numero > kMaxRenglonesExcel)
      falla(QStringLiteral("La hoja pasa de %L1 renglones, el máximo de Excel.").arg(kMaxRenglonesExcel));
    if (numero <= ultimoLeido)
      falla(QStringLiteral("El libro está dañado (el renglón %1 viene después del %2).").arg(numero).arg(ultimoLeido));
    ultimoLeido = numero;

    const bool guarda = numero >= primer;
    RenglonLibro renglon;
    if (guarda) renglon.celdas.resize(columnas.size());
    bool usado = false;
    int col = 0;
    for (int nivel = 1; nivel > 0;) {
      const auto t = x.siguiente();
      if (t == FlujoXml::Token::Fin) {
        --nivel;
      } else if (t == FlujoXml::Token::Inicio) {
        if (nivel == 1 && x.es("c")) {
          col = columnaDe(x.atributo("r"), col);
          if (col > kMaxColumnasExcel)
            falla(QStringLiteral("La hoja pasa de la columna XFD, la última de Excel (renglón %1).").arg(numero));
          usado |= leeCelda(numero, col, guarda ? &renglon : nullptr);
        } else {
          ++nivel;
        }
      }
    }
    if (usado && guarda) {
      renglon.numero = numero;
      lote.push_back(std::move(renglon));
    }
  }

  // Reads one <c>; true when it holds a value or a formula. Its value is
  // decoded only when the row is kept and the column asked for.
  bool leeCelda(int renglon, int col, RenglonLibro* destino) {
    FlujoXml& x = hoja->xml;
    const QByteArray tipo = x.atributo("t");
    bool usado = false;
    bool hayValor = false;
    QByteArray valor;
    QString enLinea;
    for (int nivel = 1; nivel > 0;) {
      const auto t = x.siguiente();
      if (t == FlujoXml::Token::Fin) {
        --nivel;
      } else if (t == FlujoXml::Token::Inicio) {
        if (nivel == 1 && x.es("v")) {
          valor = x.textoDelElemento();
          hayValor = usado = true;
        } else if (nivel == 1 && x.es("f")) {
          x.textoDelElemento();
          usado = true;
        } else if (nivel == 1 && x.es("is")) {
          enLinea = leeTextoRico(x);
          hayValor = usado = true;
        } else {
          ++nivel;
        }
      }
    }
    if (!destino || !hayValor) return usado;
    for (size_t k = 0; k < columnas.size(); ++k)
      if (columnas[k] == col) destino->celdas[k] = decodifica(renglon, col, tipo, valor, enLinea);
    return usado;
  }

  CeldaLibro decodifica(int renglon, int col, const QByteArray& tipo, const QByteArray& valor,
                        const QString& enLinea) const {
    CeldaLibro c;
    if (tipo == "s") {
      bool ok = false;
      const qlonglong i = valor.trimmed().toLongLong(&ok);
      if (!ok || i < 0 || i >= static_cast<qlonglong>(textos.size()))
        falla(QStringLiteral("El libro hace referencia a un texto compartido que no existe (celda %1).")
                  .arg(referencia(renglon, col)));
      c.tipo = TipoCelda::Texto;
      c.texto = textos[static_cast<size_t>(i)];
    } else if (tipo == "inlineStr") {
      c.tipo = TipoCelda::Texto;
      c.texto = enLinea;
    } else if (tipo == "str" || tipo == "d") {
      c.tipo = TipoCelda::Texto;
      c.texto = QString::fromUtf8(valor);
    } else if (tipo == "e") {
      c.tipo = TipoCelda::Error;
      c.texto = QString::fromUtf8(valor);
    } else if (tipo == "b") {
      c.tipo = TipoCelda::Booleano;
      c.numero = valor.trimmed() == "1" ? 1 : 0;
    } else {
      bool ok = false;
      c.numero = valor.trimmed().toDouble(&ok);
      if (!ok || !std::isfinite(c.numero))
        falla(QStringLiteral("El libro trae un número que no se puede leer en la celda %1.").arg(referencia(renglon, col)));
      c.tipo = TipoCelda::Numero;
    }
    return c;
  }
};

LectorLibro::LectorLibro(const QString& ruta, std::vector<int> columnas, int primerRenglon, LimitesLibro limites)
    : d_(std::make_unique<Impl>()) {
  d_->limites = limites;
  d_->columnas = std::move(columnas);
  d_->primer = std::max(1, primerRenglon);
  d_->siguienteNum = d_->primer;
  d_->vacio.celdas.resize(d_->columnas.size());
  for (int c : d_->columnas)
    if (c < 1 || c > kMaxColumnasExcel) falla(QStringLiteral("La columna %1 no existe en Excel.").arg(c));

  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) falla(QStringLiteral("El archivo no se puede abrir: %1").arg(f.errorString()));
  switch (claseDe(f.read(8))) {
    case Clase::Zip:
      f.close();
      d_->abreZip(ruta);
      return;
    case Clase::Compuesto:
      if (compuestoCifrado(f)) falla(QStringLiteral("El libro está protegido con contraseña."));
      f.close();
      d_->xls = std::make_unique<LibroXls>(ruta, d_->limites);
      d_->hojaTerminada = true;
      return;
    case Clase::Otro:
      break;
  }
  falla(kNoEsLibro);
}

LectorLibro::~LectorLibro() = default;

const RenglonLibro* LectorLibro::siguiente() {
  Impl& d = *d_;
  if (d.xls) {
    if (d.siguienteNum > d.xls->ultimoRenglon()) return nullptr;
    d.actual.numero = d.siguienteNum++;
    d.actual.celdas.resize(d.columnas.size());
    for (size_t k = 0; k < d.columnas.size(); ++k) d.actual.celdas[k] = d.xls->celda(d.actual.numero, d.columnas[k]);
    return &d.actual;
  }
  if (d.lote.empty() && !d.hojaTerminada) d.llenaLote();
  if (d.lote.empty() && d.pendiente) {
    const ErrorLibro e = *d.pendiente;
    d.pendiente.reset();
    throw e;
  }
  if (d.lote.empty()) return nullptr;  // past the last used row
  if (d.siguienteNum < d.lote.front().numero) {
    // A row with nothing in it before a used one.
    d.vacio.numero = d.siguienteNum++;
    return &d.vacio;
  }
  d.actual = std::move(d.lote.front());
  d.lote.pop_front();
  d.siguienteNum = d.actual.numero + 1;
  return &d.actual;
}

void LectorLibro::cierra() {
  d_->suelta();
  d_->lote.clear();
  d_->pendiente.reset();
  d_->hojaTerminada = true;
}

}  // namespace sistema
