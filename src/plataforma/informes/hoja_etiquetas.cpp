#include "plataforma/informes/hoja_etiquetas.h"

#include "plataforma/datos/memtable.h"
#include "plataforma/informes/errores.h"
#include "plataforma/informes/formato.h"
#include "plataforma/informes/impresoras.h"
#include "plataforma/informes/numero.h"
#include "plataforma/sistema/xml_seguro.h"

#include <algorithm>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTextLayout>

#include <zint.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace informes {
namespace {

// Painting works in hundredths of a millimetre, as the report painter does.
constexpr double kUnidades = 100.0;
constexpr double kPuntoEnMm = 25.4 / 72.0;

// Bounds checked before any arithmetic: no sheet, roll or label of any
// printer comes near ten metres, a thousand labels across or down, or a
// thousand-point letter; beyond them the products overflow and the layout
// divides by zero.
constexpr double kLargoMaximo = 10000.0;  // mm
constexpr int kPorLadoMaximo = 1000;      // labels across, labels down
constexpr double kPuntosMaximos = 1000.0;

// The attribute as a number within [minimo, maximo]; `omision` when absent.
double numero(const pugi::xml_node& e, const char* nombre, double omision, double minimo = -kLargoMaximo,
              double maximo = kLargoMaximo) {
  const QString v = sistema::TextoXml(e.attribute(nombre).value()).trimmed();
  if (v.isEmpty()) return omision;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d))
    throw ErrorReporte(QStringLiteral("El valor '%1' de %2 no es un número").arg(v, QLatin1String(nombre)));
  if (d < minimo || d > maximo)
    throw ErrorReporte(QStringLiteral("El valor '%1' de %2 está fuera de los límites de una forma (%3 a %4)")
                           .arg(v, QLatin1String(nombre))
                           .arg(minimo)
                           .arg(maximo));
  return d;
}

int cuantas(const pugi::xml_node& e, const char* nombre, int omision) {
  const double n = numero(e, nombre, omision, -1e9, 1e9);
  if (n < 1 || n > kPorLadoMaximo)
    throw ErrorReporte(QStringLiteral("La forma no tiene un tamaño de etiqueta válido: %1 %2 (de 1 a %3)")
                           .arg(QLatin1String(nombre), sistema::TextoXml(e.attribute(nombre).value()).trimmed())
                           .arg(kPorLadoMaximo));
  return static_cast<int>(n);
}

QString texto(const pugi::xml_node& e, const char* nombre) { return sistema::TextoXml(e.attribute(nombre).value()); }

bool si(const pugi::xml_node& e, const char* nombre, bool omision) {
  const QString v = texto(e, nombre).trimmed().toUpper();
  return v.isEmpty() ? omision : v == QLatin1String("S");
}

// Every text within the element, its children's included, in document order.
QString textoDentro(const pugi::xml_node& e) {
  QString t;
  for (const pugi::xml_node h : e.children()) {
    if (h.type() == pugi::node_pcdata || h.type() == pugi::node_cdata) t += sistema::TextoXml(h.value());
    else if (h.type() == pugi::node_element) t += textoDentro(h);  // depth bounded by the loader
  }
  return t;
}

ElementoEtiqueta::Tipo tipoDe(QStringView nombre) {
  using T = ElementoEtiqueta::Tipo;
  if (nombre == u"texto") return T::Texto;
  if (nombre == u"campo") return T::Campo;
  if (nombre == u"caja") return T::Caja;
  if (nombre == u"linea") return T::Linea;
  if (nombre == u"codigo") return T::Codigo;
  throw ErrorReporte(QStringLiteral("La forma tiene un elemento desconocido: %1").arg(nombre.toString()));
}

int simbologiaZint(const QString& s) {
  if (s == QLatin1String("code128")) return BARCODE_CODE128;
  if (s == QLatin1String("ean13")) return BARCODE_EANX;
  if (s == QLatin1String("qr")) return BARCODE_QRCODE;
  return 0;
}

QFont fuenteDe(const ElementoEtiqueta& e) {
  QFont f(e.fuente);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(e.tamano * kPuntoEnMm * kUnidades))));
  f.setBold(e.negrita);
  return f;
}

QRectF aUnidades(const QRectF& mm) {
  return QRectF(mm.x() * kUnidades, mm.y() * kUnidades, mm.width() * kUnidades, mm.height() * kUnidades);
}

}  // namespace

PlantillaEtiquetas LeePlantillaEtiquetas(const QByteArray& xml) {
  PlantillaEtiquetas p;
  std::unique_ptr<pugi::xml_document> doc;
  try {
    doc = sistema::CargaXmlSeguro(xml, sistema::kLimiteXml, true);
  } catch (const sistema::ErrorXml& e) {
    throw ErrorReporte(QStringLiteral("La forma no se puede leer: %1").arg(e.texto()));
  }
  const pugi::xml_node raiz = doc->document_element();
  if (std::strcmp(raiz.name(), "etiquetas") != 0) throw ErrorReporte(QStringLiteral("El archivo no es una forma de etiquetas"));
  for (const pugi::xml_node a : raiz.children()) {
    if (a.type() != pugi::node_element) continue;
    const QString nombre = sistema::TextoXml(a.name());
    if (nombre == u"pagina") {
      p.anchoPagina = numero(a, "ancho", p.anchoPagina);
      p.altoPagina = numero(a, "alto", p.altoPagina);
      p.margenIzquierdo = numero(a, "izquierdo", p.margenIzquierdo);
      p.margenSuperior = numero(a, "superior", p.margenSuperior);
      continue;
    }
    if (nombre == u"etiqueta") {
      p.ancho = numero(a, "ancho", p.ancho);
      p.alto = numero(a, "alto", p.alto);
      p.columnas = cuantas(a, "columnas", p.columnas);
      p.filas = cuantas(a, "filas", p.filas);
      p.separacionH = numero(a, "separacionH", 0);
      p.separacionV = numero(a, "separacionV", 0);
      continue;
    }
    ElementoEtiqueta e;
    e.tipo = tipoDe(nombre);
    if (e.tipo == ElementoEtiqueta::Tipo::Linea)
      e.rect = QRectF(QPointF(numero(a, "x1", 0), numero(a, "y1", 0)), QPointF(numero(a, "x2", 0), numero(a, "y2", 0)));
    else
      e.rect = QRectF(numero(a, "x", 0), numero(a, "y", 0), numero(a, "ancho", 10), numero(a, "alto", 5));
    e.campo = texto(a, e.tipo == ElementoEtiqueta::Tipo::Campo ? "nombre" : "campo");
    e.formato = texto(a, "formato");
    if (!texto(a, "fuente").isEmpty()) e.fuente = texto(a, "fuente");
    e.tamano = numero(a, "tamano", e.tamano, 0, kPuntosMaximos);
    e.negrita = si(a, "negrita", false);
    const QString al = texto(a, "alineacion");
    e.alineacion = al == QLatin1String("centro") ? Qt::AlignHCenter : al == QLatin1String("derecha") ? Qt::AlignRight : Qt::AlignLeft;
    e.grosor = numero(a, "grosor", e.grosor);
    e.simbologia = texto(a, "tipo").trimmed().toLower();
    e.textoCodigo = si(a, "texto", true);
    if (e.tipo == ElementoEtiqueta::Tipo::Codigo && !simbologiaZint(e.simbologia))
      throw ErrorReporte(QStringLiteral("Tipo de código de barras desconocido: %1").arg(e.simbologia));
    if ((e.tipo == ElementoEtiqueta::Tipo::Campo || e.tipo == ElementoEtiqueta::Tipo::Codigo) && e.campo.isEmpty())
      throw ErrorReporte(QStringLiteral("Un elemento de la forma no nombra su campo"));
    e.texto = textoDentro(a);
    p.elementos.push_back(std::move(e));
  }
  if (p.ancho <= 0 || p.alto <= 0 || p.anchoPagina <= 0 || p.altoPagina <= 0)
    throw ErrorReporte(QStringLiteral("La forma no tiene un tamaño de etiqueta válido"));
  return p;
}

SimboloBarras CodificaBarras(const QString& simbologia, const QString& dato, bool conTexto) {
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> z(ZBarcode_Create(), ZBarcode_Delete);
  if (!z) throw ErrorReporte(QStringLiteral("No hay memoria para el código de barras"));
  z->symbology = simbologiaZint(simbologia);
  z->show_hrt = conTexto ? 1 : 0;
  z->input_mode = UNICODE_MODE;
  const QByteArray bytes = dato.toUtf8();
  int r = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()));
  if (r < ZINT_ERROR) r = ZBarcode_Buffer_Vector(z.get(), 0);
  if (r >= ZINT_ERROR || !z->vector)
    throw ErrorReporte(QStringLiteral("El código de barras %1 no acepta la clave '%2': %3")
                           .arg(simbologia, dato, QString::fromUtf8(z->errtxt)));
  SimboloBarras s;
  s.tamano = QSizeF(z->vector->width, z->vector->height);
  for (auto* b = z->vector->rectangles; b; b = b->next)
    if (b->colour != 8) s.barras.emplace_back(b->x, b->y, b->width, b->height);  // 8: the background's white
  for (auto* t = z->vector->strings; t; t = t->next)
    s.textos.push_back({QPointF(t->x, t->y), t->fsize, t->halign,
                        QString::fromUtf8(reinterpret_cast<const char*>(t->text), t->length)});
  for (auto* c = z->vector->circles; c; c = c->next)
    s.anillos.push_back({QPointF(c->x, c->y), c->diameter, c->width, c->colour != 0});
  for (auto* h = z->vector->hexagons; h; h = h->next) s.hexagonos.emplace_back(QPointF(h->x, h->y), h->diameter);
  return s;
}

void PintaBarras(QPainter& g, const SimboloBarras& s, const QRectF& destino, bool cuadrado) {
  if (s.tamano.isEmpty()) return;
  double fx = destino.width() / s.tamano.width();
  double fy = destino.height() / s.tamano.height();
  QPointF origen = destino.topLeft();
  if (cuadrado) {
    fx = fy = std::min(fx, fy);
    origen += QPointF((destino.width() - s.tamano.width() * fx) / 2, (destino.height() - s.tamano.height() * fy) / 2);
  }
  g.save();
  g.translate(origen);
  g.scale(fx, fy);
  g.setPen(Qt::NoPen);
  g.setBrush(Qt::black);
  for (const QRectF& b : s.barras) g.drawRect(b);
  for (const auto& [c, d] : s.hexagonos) {
    QPainterPath h;
    for (int i = 0; i < 6; ++i) {
      const double ang = M_PI / 3 * i + M_PI / 6;
      const QPointF p = c + QPointF(std::cos(ang), std::sin(ang)) * (d / 2);
      i ? h.lineTo(p) : h.moveTo(p);
    }
    h.closeSubpath();
    g.drawPath(h);
  }
  for (const SimboloBarras::Anillo& a : s.anillos) {
    g.setBrush(a.fondo ? Qt::white : Qt::black);
    g.drawEllipse(a.centro, a.diametro / 2 + a.grosor / 2, a.diametro / 2 + a.grosor / 2);
  }
  g.restore();
  // The digits keep their shape: sized by the vertical scale, placed by zint's base line.
  for (const SimboloBarras::Texto& t : s.textos) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(t.tamano * fy))));
    g.setFont(f);
    g.setPen(Qt::black);
    const QPointF base = origen + QPointF(t.punto.x() * fx, t.punto.y() * fy);
    const double ancho = g.fontMetrics().horizontalAdvance(t.texto);
    const double x = t.alineacion == 1 ? base.x() : t.alineacion == 2 ? base.x() - ancho : base.x() - ancho / 2;
    g.drawText(QPointF(x, base.y()), t.texto);
  }
}

namespace {

// The smallest size a text shrinks to before it is left as it is.
constexpr double kPuntosMinimos = 4;
// The texts one item keeps laid out: a sheet's prices and literals repeat
// over all its labels, a name over its copies, which come together.
constexpr int kPuestosPorElemento = 4096;

// The text as QPainter::drawText lays a wrapped one out: returns and tabs
// as spaces, line feeds as line breaks.
QString comoLoPinta(QString t) {
  for (QChar& c : t) {
    if (c == u'\r' || c == u'\t') c = u' ';
    else if (c == u'\n') c = QChar::LineSeparator;
  }
  return t;
}

// Breaks `l` into lines `ancho` wide as QPainter::drawText breaks a wrapped
// text: each line on a whole unit, one leading under the one before. The
// size the lines take.
QSizeF disponLineas(QTextLayout& l, double ancho) {
  const double interlinea = QFontMetricsF(l.font()).leading();
  double alto = -interlinea, anchoMayor = 0;
  l.beginLayout();
  for (QTextLine linea = l.createLine(); linea.isValid(); linea = l.createLine()) {
    linea.setLineWidth(ancho);
    alto = std::ceil(alto + interlinea);
    linea.setPosition(QPointF(0, alto));
    alto += linea.ascent() + linea.descent();
    anchoMayor = std::max(anchoMayor, linea.naturalTextWidth());
  }
  l.endLayout();
  return {anchoMayor, alto};
}

// A text in its box as the label shows it: its glyphs placed from the box's
// corner at the size it fits, or, when it fits at no size, the font it is
// drawn in as it is.
struct TextoPuesto {
  QList<QGlyphRun> corridas;
  std::optional<QFont> sinCaber;
};

}  // namespace

// Each text item's texts, laid out once: a text wraps onto the lines its box
// holds and, when it does not fit even so, shrinks until it does; it never
// loses its start: a text that does not fit at the smallest size starts at
// the box's left edge. Painting then only places the glyphs. A layout holds
// for the kind of device it was made on; another one lays out again.
class HojaEtiquetas::TextosPuestos {
 public:
  void olvida() { porElemento_.clear(); }

  // `texto` in item `elemento`'s box `r`, its font `fuente`.
  void pinta(QPainter& g, std::size_t elemento, Qt::Alignment alineacion, const QRectF& r, const QFont& fuente,
             const QString& texto) {
    if (texto.isEmpty()) return;
    const std::pair<int, int> dispositivo{g.device()->devType(), g.device()->logicalDpiY()};
    if (dispositivo != dispositivo_) {
      porElemento_.clear();
      dispositivo_ = dispositivo;
    }
    if (porElemento_.size() <= elemento) porElemento_.resize(elemento + 1);
    QHash<QString, TextoPuesto>& suyos = porElemento_[elemento];
    auto p = suyos.constFind(texto);
    if (p == suyos.cend()) {
      if (suyos.size() >= kPuestosPorElemento) suyos.clear();
      p = suyos.insert(texto, pon(g, r.size(), alineacion, fuente, texto));
    }
    if (p->sinCaber) {
      g.setFont(*p->sinCaber);
      g.drawText(r, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap), texto);
      return;
    }
    for (const QGlyphRun& c : p->corridas) g.drawGlyphRun(r.topLeft(), c);
  }

 private:
  // The item's size first, then smaller ones: the layout that fits is the
  // one drawn, its lines centred down the box and aligned across it as
  // QPainter::drawText places a wrapped text's lines.
  static TextoPuesto pon(QPainter& g, const QSizeF& caja, Qt::Alignment alineacion, QFont fuente, const QString& texto) {
    // The label's fonts are sized in pixels of its drawing units.
    const int minimo = std::max(1, static_cast<int>(std::lround(kPuntosMinimos * kPuntoEnMm * kUnidades)));
    const QString lineas = comoLoPinta(texto);
    QTextOption opciones(Qt::AlignLeft);
    opciones.setTextDirection(g.layoutDirection());
    for (;;) {
      g.setFont(fuente);  // as the painter takes it for its device
      QTextLayout l(lineas, g.font());
      l.setTextOption(opciones);
      l.setCacheEnabled(true);
      const QSizeF necesita = disponLineas(l, caja.width());
      if (necesita.width() <= caja.width() + 0.5 && necesita.height() <= caja.height() + 0.5) {
        const double y = (caja.height() - necesita.height()) / 2;
        for (int i = 0; i < l.lineCount(); ++i) {
          QTextLine linea = l.lineAt(i);
          const double libre = caja.width() - linea.horizontalAdvance();
          const double x = alineacion & Qt::AlignRight ? libre : alineacion & Qt::AlignHCenter ? libre / 2 : 0;
          linea.setPosition(linea.position() + QPointF(x, y));
        }
        return {l.glyphRuns(), std::nullopt};
      }
      if (fuente.pixelSize() <= minimo) return {{}, fuente};
      fuente.setPixelSize(std::max(minimo, static_cast<int>(fuente.pixelSize() * 0.9)));
    }
  }

  std::vector<QHash<QString, TextoPuesto>> porElemento_;
  std::pair<int, int> dispositivo_{-1, -1};
};

HojaEtiquetas::HojaEtiquetas() : puestos_(std::make_unique<TextosPuestos>()) {}
HojaEtiquetas::~HojaEtiquetas() = default;

void HojaEtiquetas::setPlantilla(PlantillaEtiquetas p) {
  plantilla_ = std::move(p);
  generado_ = false;
  puestos_->olvida();
}

QPrinter& HojaEtiquetas::impresora() {
  if (!impresora_) impresora_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *impresora_;
}

void HojaEtiquetas::genera() {
  generado_ = false;
  puestos_->olvida();
  columnas_.clear();
  simbolos_.clear();
  fuentes_.clear();
  for (const ElementoEtiqueta& e : plantilla_.elementos) fuentes_.push_back(fuenteDe(e));
  if (!datos_) throw ErrorReporte(QStringLiteral("La forma no tiene datos"));
  for (const ElementoEtiqueta& e : plantilla_.elementos) {
    int c = -1;
    if (!e.campo.isEmpty()) {
      c = datos_->fieldIndex(e.campo);  // names in any letter case
      if (c < 0) throw ErrorReporte(QStringLiteral("El campo %1 no existe en los datos de las etiquetas").arg(e.campo));
    }
    columnas_.push_back(c);
  }
  // Copies of one label share their symbols.
  QHash<QString, std::shared_ptr<const SimboloBarras>> hechos;
  const int n = datos_->recordCount();
  simbolos_.resize(static_cast<std::size_t>(n));
  for (int fila = 0; fila < n; ++fila) {
    for (std::size_t i = 0; i < plantilla_.elementos.size(); ++i) {
      const ElementoEtiqueta& e = plantilla_.elementos[i];
      if (e.tipo != ElementoEtiqueta::Tipo::Codigo) continue;
      const QString dato = textoDe(e, fila);
      std::shared_ptr<const SimboloBarras> s;
      if (!dato.isEmpty()) {
        const QString llave = e.simbologia + u'\x1f' + (e.textoCodigo ? u'S' : u'N') + dato;
        s = hechos.value(llave);
        if (!s) {
          s = std::make_shared<const SimboloBarras>(CodificaBarras(e.simbologia, dato, e.textoCodigo));
          hechos.insert(llave, s);
        }
      }
      simbolos_[static_cast<std::size_t>(fila)].push_back(std::move(s));
    }
  }
  generado_ = true;
}

int HojaEtiquetas::numPaginas() const {
  if (!generado_ || !datos_) return 0;
  const int n = datos_->recordCount();
  return (n + plantilla_.porPagina() - 1) / plantilla_.porPagina();
}

QString HojaEtiquetas::textoDe(const ElementoEtiqueta& e, int fila) const {
  const auto i = static_cast<std::size_t>(&e - plantilla_.elementos.data());
  const int c = i < columnas_.size() ? columnas_[i] : datos_->fieldIndex(e.campo);
  if (c < 0) return {};
  const QVariant v = datos_->valueAt(fila, c);
  if (datos_->field(c).tipo == datos::TipoCampo::Currency && v.isValid())
    return formateaNumero(Numero(valores::Dinero::deDiezmilesimos(v.toLongLong())), e.formato);
  return formatea(v, e.formato);
}

void HojaEtiquetas::pintaPagina(QPainter& g, int pagina, double pxPorMm) const {
  if (!generado_ || pagina < 0 || pagina >= numPaginas()) return;
  const PlantillaEtiquetas& p = plantilla_;
  g.save();
  g.scale(pxPorMm / kUnidades, pxPorMm / kUnidades);
  const int desde = pagina * p.porPagina();
  const int hasta = std::min(datos_->recordCount(), desde + p.porPagina());
  for (int fila = desde; fila < hasta; ++fila) {
    const int k = fila - desde;
    const double x = p.margenIzquierdo + (k % p.columnas) * (p.ancho + p.separacionH);
    const double y = p.margenSuperior + (k / p.columnas) * (p.alto + p.separacionV);
    g.save();
    g.translate(x * kUnidades, y * kUnidades);
    pintaEtiqueta(g, fila);
    g.restore();
  }
  g.restore();
}

void HojaEtiquetas::pintaEtiqueta(QPainter& g, int fila) const {
  std::size_t codigo = 0;
  for (std::size_t i = 0; i < plantilla_.elementos.size(); ++i) {
    const ElementoEtiqueta& e = plantilla_.elementos[i];
    const QRectF r = aUnidades(e.rect);
    switch (e.tipo) {
      case ElementoEtiqueta::Tipo::Texto:
      case ElementoEtiqueta::Tipo::Campo:
        g.setPen(Qt::black);
        puestos_->pinta(g, i, e.alineacion, r, fuentes_[i],
                        e.tipo == ElementoEtiqueta::Tipo::Texto ? e.texto : textoDe(e, fila));
        break;
      case ElementoEtiqueta::Tipo::Caja:
      case ElementoEtiqueta::Tipo::Linea:
        g.setPen(QPen(Qt::black, e.grosor * kUnidades));
        g.setBrush(Qt::NoBrush);
        if (e.tipo == ElementoEtiqueta::Tipo::Caja) g.drawRect(r);
        else g.drawLine(r.topLeft(), r.bottomRight());
        break;
      case ElementoEtiqueta::Tipo::Codigo: {
        const auto& s = simbolos_[static_cast<std::size_t>(fila)][codigo++];
        if (s) PintaBarras(g, *s, r, e.simbologia == QLatin1String("qr"));
        break;
      }
    }
  }
}

bool HojaEtiquetas::imprime(const Avance& avance) {
  if (!generado_) genera();
  const QPageLayout hoja(QPageSize(tamanoPagina(), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
  if (pideArchivo_) {
    const QString archivo = pideArchivo_();
    if (archivo.isEmpty()) return false;
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(archivo);
    return PintaEnImpresora(*this, p, hoja, nombreDocumento_, avance);
  }
  QPrinter& p = impresora();
  Impresoras::sistema().prepara(p, nombreImpresora_);
  return PintaEnImpresora(*this, p, hoja, nombreDocumento_, avance);
}

}  // namespace informes
