#include "compras/cfdi.h"

#include "plataforma/fb/fb.h"
#include "plataforma/sistema/xml_seguro.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace compras {
namespace {

QString atributo(const pugi::xml_node& n, const char* nombre) {
  return QString::fromUtf8(n.attribute(nombre).value());
}

// A zero, a trailing zero of the decimals or a leading one of the integers
// does not change a number: the form in which two equal amounts are equal.
valores::Partes normal(valores::Partes p) {
  while (p.fraccion.endsWith(u'0')) p.fraccion.chop(1);
  while (p.enteros.size() > 1 && p.enteros.startsWith(u'0')) p.enteros.remove(0, 1);
  if (p.enteros.isEmpty()) p.enteros = QStringLiteral("0");
  if (p.enteros == QStringLiteral("0") && p.fraccion.isEmpty()) p.negativo = false;
  return p;
}

valores::Partes importe(const QString& texto, const char* nombre) {
  if (auto p = LeeImporteCfdi(texto)) return *p;
  throw ErrorCfdi(QStringLiteral("El valor '%1' del atributo %2 del comprobante fiscal digital no es un número.")
                      .arg(texto, QString::fromLatin1(nombre)));
}

void agregaTotal(Cfdi& c, const QString& titulo, const valores::Partes& p) {
  c.totales.push_back({titulo, FormatoImporteCfdi(p)});
}

// "", "0" and "0.00" mean the invoice has none of it: no line in the box.
bool muestraImporte(const QString& v) {
  return !v.isEmpty() && v != QStringLiteral("0") && v != QStringLiteral("0.00");
}

void leeComprobante(Cfdi& c, const pugi::xml_node& v) {
  c.Serie = atributo(v, "Serie");
  c.Folio = atributo(v, "Folio");
  c.Fecha = atributo(v, "Fecha");
  c.fecha = QDate::fromString(c.Fecha.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!c.fecha.isValid())
    throw ErrorCfdi(QStringLiteral("La fecha '%1' del comprobante fiscal digital no es una fecha válida.").arg(c.Fecha));
  c.NoCertificado = atributo(v, "NoCertificado");
  c.TotalXml = atributo(v, "Total");
  c.DescXML = atributo(v, "Descuento");
  agregaTotal(c, QStringLiteral("SubTotal: "), importe(atributo(v, "SubTotal"), "SubTotal"));
  c.total = importe(c.TotalXml, "Total");
}

void leePartes(Cfdi& c, const pugi::xml_node& v) {
  if (const pugi::xml_node e = v.child("cfdi:Emisor")) {
    c.EmisorNombre = atributo(e, "Nombre");
    c.RFCXMLE = atributo(e, "Rfc");
    c.emisor = QStringList{c.EmisorNombre, c.RFCXMLE};
  }
  c.RFCXMLR = atributo(v.child("cfdi:Receptor"), "Rfc");
}

// The columns of a concept's row, in the table's order.
enum ColumnaConcepto { kClave, kConcepto, kUnidad, kCantidad, kValor, kImporte, kColumnasConcepto };

// The column of a concept's row that attribute `nombre` fills; -1 for the others.
int columnaConcepto(const char* nombre) {
  const auto es = [nombre](const char* otro) { return std::strcmp(nombre, otro) == 0; };
  switch (nombre[0]) {
    case 'N': return es("NoIdentificacion") ? kClave : -1;
    case 'D': return es("Descripcion") ? kConcepto : -1;
    case 'U': return es("Unidad") ? kUnidad : -1;
    case 'C': return es("Cantidad") ? kCantidad : -1;
    case 'V': return es("ValorUnitario") ? kValor : -1;
    case 'I': return es("Importe") ? kImporte : -1;
    default: return -1;
  }
}

void leeConceptos(Cfdi& c, const pugi::xml_node& v) {
  const pugi::xml_node lista = v.child("cfdi:Conceptos");
  std::size_t n = 0;
  for (pugi::xml_node k = lista.first_child(); k; k = k.next_sibling()) ++n;
  c.mXML.reserve(n);
  for (const pugi::xml_node k : lista.children()) {
    if (k.type() != pugi::node_element) continue;
    // One pass over the attributes: invoices of thousands of lines are common.
    std::array<QString, kColumnasConcepto> textos;
    unsigned leidas = 0;
    for (const pugi::xml_attribute a : k.attributes()) {
      const int col = columnaConcepto(a.name());
      if (col < 0 || (leidas & (1u << col))) continue;  // the first of a repeated name wins, as a lookup finds it
      leidas |= 1u << col;
      textos[static_cast<std::size_t>(col)] = QString::fromUtf8(a.value());
    }
    datos::Fila& fila = c.mXML.emplace_back();
    fila.reserve(kColumnasConcepto);
    for (QString& t : textos) fila.emplace_back(std::move(t));
  }
}

// The voucher's own taxes (not a concept's): the discount shows only with them.
void leeImpuestos(Cfdi& c, const pugi::xml_node& v) {
  const pugi::xml_node i = v.child("cfdi:Impuestos");
  if (!i) return;
  if (muestraImporte(c.DescXML)) agregaTotal(c, QStringLiteral("Descuento: "), importe(c.DescXML, "Descuento"));
  const QString retenidos = atributo(i, "TotalImpuestosRetenidos");
  if (muestraImporte(retenidos))
    agregaTotal(c, QStringLiteral("Impuestos retenidos: "), importe(retenidos, "TotalImpuestosRetenidos"));
  const QString trasladados = atributo(i, "TotalImpuestosTrasladados");
  if (muestraImporte(trasladados))
    agregaTotal(c, QStringLiteral("Impuestos trasladados: "), importe(trasladados, "TotalImpuestosTrasladados"));
}

void leeTimbre(Cfdi& c, const pugi::xml_node& v) {
  const pugi::xml_node t = v.child("cfdi:Complemento").child("tfd:TimbreFiscalDigital");
  if (!t) return;
  c.datos << QStringLiteral("Folio del SAT: ") + atributo(t, "UUID")
          << QStringLiteral("Fecha de certificación: ") + atributo(t, "FechaTimbrado")
          << QStringLiteral("Certificado del emisor: ") + c.NoCertificado
          << QStringLiteral("Certificado del SAT: ") + atributo(t, "NoCertificadoSAT");
}

// The encoding a file's XML declaration names, lower-cased; empty when it names none.
QString codificacionDeclarada(const QByteArray& archivo) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*<\?xml[^>]*?\sencoding\s*=\s*["']([^"']*)["'])"));
  const auto m = re.match(QString::fromLatin1(archivo.left(512)));
  return m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
}

QString declaradaEnUtf8(QString texto) {
  if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
  static const QRegularExpression re(QStringLiteral(R"(^(\s*<\?xml[^>]*?\sencoding\s*=\s*["'])([^"']*)(["']))"));
  texto.replace(re, QStringLiteral("\\1utf-8\\3"));
  return texto;
}

QString decodifica(const QByteArray& bytes, QStringConverter::Encoding e) {
  QStringDecoder d(e);
  return d.decode(bytes);
}

void exigeTamano(const QByteArray& xml) {
  if (xml.size() > kLimiteCfdi)
    throw ErrorCfdi(QStringLiteral("El comprobante fiscal digital mide más de %1 MB, más que cualquier factura: no se lee.")
                        .arg(kLimiteCfdi / (1024 * 1024)));
}

// Whether some attribute of `xml` could read longer than `largo` bytes. A
// value is written between two consecutive quotes of its kind, and reads as
// at most twice the bytes it was written in (a Latin-1 letter becomes two
// bytes of UTF-8). So when every stretch of largo/4 bytes between the first
// and the last quote of each kind holds such a quote, no attribute is that
// long, and the tree need not be walked for one: a few hundred searches of a
// large invoice's bytes in place of a look at each of its attributes.
bool puedeTenerAtributoLargo(const QByteArray& xml, qsizetype largo) {
  const qsizetype paso = std::max<qsizetype>(1, largo / 4);
  for (const char comilla : {'"', '\''}) {
    const qsizetype primera = xml.indexOf(comilla);
    if (primera < 0) continue;
    const qsizetype ultima = xml.lastIndexOf(comilla);
    for (qsizetype i = primera; i + paso <= ultima; i += paso)
      if (!std::memchr(xml.constData() + i, comilla, static_cast<std::size_t>(paso))) return true;
  }
  return false;
}

// The safe loader's refusal as this module's one error.
std::unique_ptr<pugi::xml_document> carga(const QByteArray& xml) {
  exigeTamano(xml);
  std::unique_ptr<pugi::xml_document> doc;
  try {
    doc = sistema::CargaXmlSeguro(xml);
  } catch (const sistema::ErrorXml& e) {
    throw ErrorCfdi(e.texto());
  }
  struct Atributos : pugi::xml_tree_walker {
    const char* largo = nullptr;  // the name of the first attribute past the bound
    bool for_each(pugi::xml_node& n) override {
      for (const pugi::xml_attribute a : n.attributes())
        if (std::strlen(a.value()) > static_cast<std::size_t>(kLargoAtributoCfdi)) {
          largo = a.name();
          return false;
        }
      return true;
    }
  } atributos;
  if (puedeTenerAtributoLargo(xml, kLargoAtributoCfdi)) doc->traverse(atributos);
  if (atributos.largo)
    throw ErrorCfdi(QStringLiteral("El atributo %1 del comprobante fiscal digital tiene más de %2 caracteres, "
                                   "más que cualquier factura: no se lee.")
                        .arg(QString::fromUtf8(atributos.largo))
                        .arg(kLargoAtributoCfdi));
  return doc;
}

// Checked where the bytes are: decoding an invoice of megabytes into a
// string only to look at the decoder's error cost most of an import.
bool esUtf8(const QByteArray& bytes) { return QByteArrayView(bytes).isValidUtf8(); }

QByteArray enUtf8Valido(const QByteArray& archivo) {
  if (!esUtf8(archivo))
    throw ErrorCfdi(QStringLiteral("El comprobante fiscal digital no está escrito en UTF-8 válido y no declara "
                                   "otra codificación: no se lee."));
  return archivo;
}

}  // namespace

std::optional<valores::Partes> LeeImporteCfdi(const QString& texto) {
  static const QRegularExpression re(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?$)"));
  const auto m = re.match(texto.trimmed());
  if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0)) return std::nullopt;
  valores::Partes p;
  p.negativo = m.captured(1) == QStringLiteral("-");
  p.enteros = m.captured(2);
  p.fraccion = m.captured(3);
  return normal(p);
}

QString FormatoImporteCfdi(const valores::Partes& p) {
  const valores::Partes r = valores::redondeaPartes(normal(p), 2);
  const QString s = valores::agrupaMiles(normal(r).enteros) + u'.' + r.fraccion;
  return r.negativo ? u'-' + s : s;
}

bool MismoImporte(const valores::Partes& p, valores::Dinero d) {
  const valores::Partes a = normal(p);
  const valores::Partes b = normal(d.partes(valores::Dinero::kEscala));
  return a.negativo == b.negativo && a.enteros == b.enteros && a.fraccion == b.fraccion;
}

QStringList Cfdi::titulosTotales() const {
  QStringList l;
  for (const TotalCfdi& t : totales) l << t.titulo;
  return l;
}

QStringList Cfdi::importesTotales() const {
  QStringList l;
  for (const TotalCfdi& t : totales) l << t.importe;
  return l;
}

QString Cfdi::lConceptos() const { return TextoConceptos(static_cast<int>(mXML.size())); }

ConceptoCfdi Cfdi::concepto(std::size_t i) const {
  const datos::Fila& f = mXML.at(i);
  const auto t = [&f](int col) { return f.at(static_cast<std::size_t>(col)).toString(); };
  return {t(kClave), t(kConcepto), t(kUnidad), t(kCantidad), t(kValor), t(kImporte)};
}

QString TextoConceptos(int filas) {
  if (filas == 1) return QStringLiteral("1 concepto");
  if (filas >= 2) return QString::number(filas) + QStringLiteral(" conceptos");
  return {};
}

Cfdi LeeCfdi(const QByteArray& xml) {
  const auto doc = carga(xml);
  Cfdi c;
  const pugi::xml_node v = doc->child("cfdi:Comprobante");
  if (!v) return c;
  c.comprobante = true;
  leeComprobante(c, v);
  leePartes(c, v);
  leeConceptos(c, v);
  leeImpuestos(c, v);
  agregaTotal(c, QStringLiteral("Total: "), c.total);
  leeTimbre(c, v);
  return c;
}

QByteArray XmlEnUtf8(const QByteArray& archivo) {
  exigeTamano(archivo);
  if (archivo.startsWith("\xEF\xBB\xBF")) return enUtf8Valido(archivo);
  if (archivo.startsWith("\xFF\xFE") || (archivo.size() > 1 && archivo[0] == '<' && archivo[1] == '\0'))
    return declaradaEnUtf8(decodifica(archivo, QStringConverter::Utf16LE)).toUtf8();
  if (archivo.startsWith("\xFE\xFF") || (archivo.size() > 1 && archivo[0] == '\0' && archivo[1] == '<'))
    return declaradaEnUtf8(decodifica(archivo, QStringConverter::Utf16BE)).toUtf8();
  const QString cod = codificacionDeclarada(archivo);
  if (cod.isEmpty() || cod == QStringLiteral("utf-8") || cod == QStringLiteral("utf8")) return enUtf8Valido(archivo);
  if (cod == QStringLiteral("iso-8859-1") || cod == QStringLiteral("latin1") || cod == QStringLiteral("latin-1"))
    return declaradaEnUtf8(QString::fromLatin1(archivo)).toUtf8();
  if (cod == QStringLiteral("windows-1252") || cod == QStringLiteral("cp1252"))
    return declaradaEnUtf8(fb::deWin1252(archivo)).toUtf8();
  throw ErrorCfdi(QStringLiteral("El comprobante fiscal digital está en la codificación '%1', que no se admite.").arg(cod));
}

QString FacturaConCfdi(const Cfdi& c, const QString& vFactura) {
  const QString propuesta = c.Serie + c.Folio;
  return vFactura.isEmpty() && propuesta.size() < 10 ? propuesta : vFactura;
}

QByteArray XmlExportado(const QByteArray& xml) {
  const auto doc = carga(xml);
  struct Escritor : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* datos, std::size_t n) override { bytes.append(static_cast<const char*>(datos), static_cast<qsizetype>(n)); }
  } escritor;
  doc->save(escritor, "  ", pugi::format_default, pugi::encoding_utf8);
  return escritor.bytes;
}

void ExportaCfdi(const QByteArray& xml, const QString& ruta) {
  const QByteArray texto = XmlExportado(xml);
  QSaveFile archivo(ruta);
  const auto falla = [&] {
    return ErrorCfdi(QStringLiteral("No fue posible escribir el archivo %1: %2")
                         .arg(QDir::toNativeSeparators(ruta), archivo.errorString()));
  };
  if (!archivo.open(QIODevice::WriteOnly)) throw falla();
  if (archivo.write(texto) != texto.size() || !archivo.commit()) throw falla();
}

void LlenaMXML(datos::MemTable& mXML, std::vector<datos::Fila>&& conceptos) {
  if (mXML.fieldCount() == 0) {
    mXML.addField(QStringLiteral("Clave"), datos::TipoCampo::String, 20);
    mXML.addField(QStringLiteral("Concepto"), datos::TipoCampo::String, 100);
    mXML.addField(QStringLiteral("Unidad"), datos::TipoCampo::String, 20);
    mXML.addField(QStringLiteral("Cantidad"), datos::TipoCampo::String, 20);
    mXML.addField(QStringLiteral("Valor"), datos::TipoCampo::String, 20);
    mXML.addField(QStringLiteral("Importe"), datos::TipoCampo::String, 25);
  }
  mXML.emptyTable();
  mXML.appendRecords(std::exchange(conceptos, {}));
}

void LlenaMXML(datos::MemTable& mXML, const Cfdi& c) {
  std::vector<datos::Fila> filas = c.mXML;
  LlenaMXML(mXML, std::move(filas));
}

}  // namespace compras
