// Reading and writing the template's XML document (format in plantilla.h).
#include "plataforma/informes/errores.h"
#include "plataforma/informes/plantilla.h"
#include "plataforma/sistema/xml_seguro.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <utility>

namespace informes {
namespace {

// The document as a tree first, so each part of the template reads its own
// element with its children at hand.
struct Nodo {
  // The element name as written; every comparison against it elsewhere is case-sensitive.
  QString nombre;
  // Kept in document order; a lookup takes the first attribute of a name.
  std::vector<std::pair<QString, QString>> atributos;
  // Every text and CDATA piece directly inside the element, joined; the text of child elements is
  // not included.
  QString texto;
  std::vector<Nodo> hijos;

  const QString* atributo(const QString& a) const {
    for (const auto& [nombre, valor] : atributos)
      if (nombre == a) return &valor;
    return nullptr;
  }
  bool tiene(const QString& a) const { return atributo(a) != nullptr; }
  // `omision` is returned only when the attribute is absent: a present but empty attribute yields
  // an empty string.
  QString valor(const QString& a, const QString& omision = {}) const {
    const QString* v = atributo(a);
    return v ? *v : omision;
  }
};

// Every reading error goes out as ErrorReporte with this common prefix. [[noreturn]] lets the
// value-returning readers end on it.
[[noreturn]] void falla(const QString& texto) { throw ErrorReporte(QStringLiteral("Plantilla no válida: ") + texto); }

// Recursive, which the loader's bound on nesting makes safe.
Nodo leeNodo(const pugi::xml_node& e) {
  Nodo n;
  n.nombre = sistema::TextoXml(e.name());
  for (const pugi::xml_attribute a : e.attributes())
    n.atributos.emplace_back(sistema::TextoXml(a.name()), sistema::TextoXml(a.value()));
  // Only elements become children and only text nodes add text; comments and processing
  // instructions are dropped.
  for (const pugi::xml_node h : e.children()) {
    if (h.type() == pugi::node_element) n.hijos.push_back(leeNodo(h));
    else if (h.type() == pugi::node_pcdata || h.type() == pugi::node_cdata) n.texto += sistema::TextoXml(h.value());
  }
  return n;
}

const QString kAjena = QStringLiteral("no es una plantilla de este programa");

// Another report engine's template (a binary stream, a text of its own, an
// XML of another shape) is told as such, not as an empty or broken document.
Nodo leeArbol(const QByteArray& xml) {
  // Leading blanks are ignored. What follows must be '<', or '<' after the one byte prefix the
  // check also allows; anything else is reported as another program's template rather than parsed.
  const QByteArray inicio = xml.trimmed();
  if (inicio.isEmpty()) falla(QStringLiteral("el documento está vacío"));
  if (!inicio.startsWith('<') && !inicio.startsWith("\xEF\xBB\xBF<")) falla(kAjena);
  std::unique_ptr<pugi::xml_document> doc;
  try {
    doc = sistema::CargaXmlSeguro(xml, sistema::kLimiteXml, true);
  } catch (const sistema::ErrorXml& e) {
    // The loader's message becomes the reason after the common prefix.
    falla(e.texto());
  }
  // Only the root element and what lies under it is kept.
  return leeNodo(doc->document_element());
}

double numero(const Nodo& n, const QString& a, double omision) {
  if (!n.tiene(a)) return omision;
  bool ok = false;
  const double v = n.valor(a).trimmed().toDouble(&ok);
  if (!ok) falla(QStringLiteral("el atributo %1 de <%2> no es un número: \"%3\"").arg(a, n.nombre, n.valor(a)));
  return v;
}

// Case and surrounding blanks are ignored: "Sí", " 1 " and "TRUE" are true. Anything outside the
// two lists fails instead of falling back to the default.
bool logico(const Nodo& n, const QString& a, bool omision = false) {
  if (!n.tiene(a)) return omision;
  const QString v = n.valor(a).trimmed().toLower();
  if (v == u"si" || v == u"sí" || v == u"s" || v == u"1" || v == u"true") return true;
  if (v == u"no" || v == u"n" || v == u"0" || v == u"false") return false;
  falla(QStringLiteral("el atributo %1 de <%2> debe ser \"si\" o \"no\": \"%3\"").arg(a, n.nombre, n.valor(a)));
}

// Each name table serves both directions: enumerado() reads by name and nombreDe() writes the name
// of a value.
template <class E>
using Nombres = std::vector<std::pair<E, QString>>;

const Nombres<Alineacion> kAlineaciones{
    {Alineacion::Izquierda, QStringLiteral("izquierda")},
    {Alineacion::Centro, QStringLiteral("centro")},
    {Alineacion::Derecha, QStringLiteral("derecha")}};
const Nombres<Funcion> kFunciones{
    {Funcion::Suma, QStringLiteral("suma")},         {Funcion::Cuenta, QStringLiteral("cuenta")},
    {Funcion::Promedio, QStringLiteral("promedio")}, {Funcion::Minimo, QStringLiteral("minimo")},
    {Funcion::Maximo, QStringLiteral("maximo")}};
const Nombres<Variable> kVariables{
    {Variable::Fecha, QStringLiteral("fecha")},         {Variable::Hora, QStringLiteral("hora")},
    {Variable::FechaHora, QStringLiteral("fechaHora")}, {Variable::Pagina, QStringLiteral("pagina")},
    {Variable::Paginas, QStringLiteral("paginas")},     {Variable::PaginaDe, QStringLiteral("paginaDe")}};
const Nombres<TipoObjeto> kObjetos{
    {TipoObjeto::Texto, QStringLiteral("texto")},       {TipoObjeto::Campo, QStringLiteral("campo")},
    {TipoObjeto::Calculo, QStringLiteral("calculo")},   {TipoObjeto::Variable, QStringLiteral("variable")},
    {TipoObjeto::Linea, QStringLiteral("linea")},       {TipoObjeto::Caja, QStringLiteral("caja")}};

template <class E>
E enumerado(const Nodo& n, const QString& a, const Nombres<E>& nombres, E omision) {
  if (!n.tiene(a)) return omision;
  // Matched trimmed and case-insensitively, so "Centro" reads as centro; writing always uses the
  // table's spelling.
  const QString v = n.valor(a).trimmed();
  for (const auto& [e, nombre] : nombres)
    if (nombre.compare(v, Qt::CaseInsensitive) == 0) return e;
  falla(QStringLiteral("valor desconocido del atributo %1 de <%2>: \"%3\"").arg(a, n.nombre, v));
}

template <class E>
QString nombreDe(E e, const Nombres<E>& nombres) {
  // An enumerator missing from the table gives an empty name.
  for (const auto& [x, nombre] : nombres)
    if (x == e) return nombre;
  return {};
}

// Exact case here, unlike attribute values: <Texto> is not an object.
bool esObjeto(const QString& elemento) {
  for (const auto& par : kObjetos)
    if (par.second == elemento) return true;
  return false;
}

QColor color(const Nodo& n, const QString& a, const QColor& omision) {
  if (!n.tiene(a)) return omision;
  // QColor::fromString takes "#rrggbb" and the other forms QColor reads, such as colour names.
  const QColor c = QColor::fromString(n.valor(a).trimmed());
  if (!c.isValid()) falla(QStringLiteral("el color %1 de <%2> no es válido: \"%3\"").arg(a, n.nombre, n.valor(a)));
  return c;
}

// --- reading ---

Objeto leeObjeto(const Nodo& n) {
  Objeto o;
  // The element's name picks the type. Both callers come here only after esObjeto(), so one entry
  // always matches.
  for (const auto& [e, nombre] : kObjetos)
    if (nombre == n.nombre) o.tipo = e;
  if (o.tipo == TipoObjeto::Linea) {
    // A line keeps its two points as given: QRectF's topLeft() and bottomRight() return them even
    // when x2 < x1, so the painter draws from (x1, y1) to (x2, y2) and writing gives them back
    // unchanged.
    o.caja = QRectF(QPointF(numero(n, QStringLiteral("x1"), 0), numero(n, QStringLiteral("y1"), 0)),
                    QPointF(numero(n, QStringLiteral("x2"), 0), numero(n, QStringLiteral("y2"), 0)));
  } else {
    // Missing coordinates and sizes default to 0.
    o.caja = QRectF(numero(n, QStringLiteral("x"), 0), numero(n, QStringLiteral("y"), 0),
                    numero(n, QStringLiteral("ancho"), 0), numero(n, QStringLiteral("alto"), 0));
  }
  if (o.tipo == TipoObjeto::Texto) o.texto = n.texto;
  o.tuberia = n.valor(QStringLiteral("tuberia"));
  o.campo = n.valor(QStringLiteral("campo"));
  o.formato = n.valor(QStringLiteral("formato"));
  // funcion and tipo are read on every object, so a misspelt value fails even on a type that does
  // not use it.
  o.funcion = enumerado(n, QStringLiteral("funcion"), kFunciones, Funcion::Suma);
  o.variable = enumerado(n, QStringLiteral("tipo"), kVariables, Variable::Fecha);
  o.fuente.familia = n.valor(QStringLiteral("fuente"), o.fuente.familia);
  o.fuente.tamano = numero(n, QStringLiteral("tamano"), o.fuente.tamano);
  o.fuente.negrita = logico(n, QStringLiteral("negrita"));
  o.fuente.cursiva = logico(n, QStringLiteral("cursiva"));
  o.alineacion = enumerado(n, QStringLiteral("alineacion"), kAlineaciones, Alineacion::Izquierda);
  o.ajuste = logico(n, QStringLiteral("ajuste"));
  o.borde = logico(n, QStringLiteral("borde"));
  o.color = color(n, QStringLiteral("color"), Qt::black);
  o.relleno = color(n, QStringLiteral("relleno"), QColor());
  o.grosor = numero(n, QStringLiteral("grosor"), 0.2);
  // Fields, and every calculation except cuenta, need a campo; a count can go without one.
  if ((o.tipo == TipoObjeto::Campo || (o.tipo == TipoObjeto::Calculo && o.funcion != Funcion::Cuenta)) &&
      o.campo.isEmpty())
    falla(QStringLiteral("<%1> sin campo").arg(n.nombre));
  return o;
}

// A band whose children are all objects.
Banda leeBanda(const Nodo& n) {
  Banda b;
  // Present even with no objects and no height, so an empty <titulo/> still counts as a band.
  b.presente = true;
  b.alto = numero(n, QStringLiteral("alto"), 0);
  b.repetir = logico(n, QStringLiteral("repetir"));
  for (const Nodo& h : n.hijos) {
    if (!esObjeto(h.nombre)) falla(QStringLiteral("<%1> no puede ir dentro de <%2>").arg(h.nombre, n.nombre));
    b.objetos.push_back(leeObjeto(h));
  }
  return b;
}

Grupo leeGrupo(const Nodo& n) {
  Grupo g;
  g.campo = n.valor(QStringLiteral("campo"));
  if (g.campo.isEmpty()) falla(QStringLiteral("<grupo> sin campo"));
  g.nuevaPagina = logico(n, QStringLiteral("nuevaPagina"));
  const bool repetir = logico(n, QStringLiteral("repetir"));
  for (const Nodo& h : n.hijos) {
    // A second <encabezado> or <pie> replaces the first.
    if (h.nombre == u"encabezado") g.encabezado = leeBanda(h);
    else if (h.nombre == u"pie") g.pie = leeBanda(h);
    else falla(QStringLiteral("<%1> no puede ir dentro de <grupo>").arg(h.nombre));
  }
  // Applied after the children, so repetir on <grupo> sets the header's flag even when its
  // <encabezado> says no.
  if (repetir) g.encabezado.repetir = true;
  return g;
}

Region leeRegion(const Nodo& n) {
  Region r;
  r.tuberia = n.valor(QStringLiteral("tuberia"));
  if (r.tuberia.isEmpty()) falla(QStringLiteral("<detalle> sin tuberia"));
  // The row band is present in every region. Its height comes from <detalle>'s own alto, and its
  // objects are the object children wherever they stand among headers, groups and nested regions.
  r.banda.presente = true;
  r.banda.alto = numero(n, QStringLiteral("alto"), 0);
  for (const Nodo& h : n.hijos) {
    if (h.nombre == u"encabezado") r.encabezado = leeBanda(h);
    else if (h.nombre == u"pie") r.pie = leeBanda(h);
    else if (h.nombre == u"grupo") r.grupos.push_back(leeGrupo(h));
    else if (h.nombre == u"detalle") r.regiones.push_back(leeRegion(h));
    else if (esObjeto(h.nombre)) r.banda.objetos.push_back(leeObjeto(h));
    else falla(QStringLiteral("<%1> no puede ir dentro de <detalle>").arg(h.nombre));
  }
  return r;
}

Tuberia leeTuberia(const Nodo& n) {
  Tuberia t;
  t.nombre = n.valor(QStringLiteral("nombre"));
  t.maestro = n.valor(QStringLiteral("maestro"));
  for (const Nodo& h : n.hijos) {
    if (h.nombre == u"sql") {
      // Trimmed, so a statement indented in the XML keeps no leading or trailing blanks; when
      // there are several <sql> elements, the last one counts.
      t.sql = h.texto.trimmed();
    } else if (h.nombre == u"enlace") {
      Enlace e{h.valor(QStringLiteral("maestro")), h.valor(QStringLiteral("detalle"))};
      if (e.maestro.isEmpty() || e.detalle.isEmpty()) falla(QStringLiteral("<enlace> necesita maestro y detalle"));
      t.enlaces.push_back(e);
    } else {
      falla(QStringLiteral("<%1> no puede ir dentro de <tuberia>").arg(h.nombre));
    }
  }
  // Checked after the children, so <sql> may come after the links. An empty nombre is left to
  // verifica().
  if (t.sql.isEmpty()) falla(QStringLiteral("la tubería %1 no tiene sentencia").arg(t.nombre));
  return t;
}

VistaDatos leeVista(const Nodo& n) {
  VistaDatos v;
  // Views may be unnamed; pipeline lookups do not use the view's name.
  v.nombre = n.valor(QStringLiteral("nombre"));
  for (const Nodo& h : n.hijos) {
    if (h.nombre != u"tuberia") falla(QStringLiteral("<%1> no puede ir dentro de <vista>").arg(h.nombre));
    v.tuberias.push_back(leeTuberia(h));
  }
  return v;
}

Pagina leePagina(const Nodo& n) {
  Pagina p;
  p.ancho = numero(n, QStringLiteral("ancho"), p.ancho);
  p.alto = numero(n, QStringLiteral("alto"), p.alto);
  // Orientation is matched case-sensitively and defaults to vertical. ancho and alto stay those of
  // the upright paper either way, because Pagina swaps them when it reports the printed size.
  const QString o = n.valor(QStringLiteral("orientacion"), QStringLiteral("vertical"));
  if (o != u"vertical" && o != u"horizontal") falla(QStringLiteral("orientación desconocida: \"%1\"").arg(o));
  p.horizontal = o == u"horizontal";
  p.izquierdo = numero(n, QStringLiteral("izquierdo"), p.izquierdo);
  p.derecho = numero(n, QStringLiteral("derecho"), p.derecho);
  p.superior = numero(n, QStringLiteral("superior"), p.superior);
  p.inferior = numero(n, QStringLiteral("inferior"), p.inferior);
  // Margins are not range-checked; only the paper size must be positive.
  if (p.ancho <= 0 || p.alto <= 0) falla(QStringLiteral("la página no tiene tamaño"));
  return p;
}

void leeBandas(Plantilla& p, const Nodo& n) {
  // A band repeated under <bandas> replaces the earlier one, while each <detalle> adds a top-level
  // region in document order.
  for (const Nodo& h : n.hijos) {
    if (h.nombre == u"encabezadoPagina") p.encabezadoPagina = leeBanda(h);
    else if (h.nombre == u"titulo") p.titulo = leeBanda(h);
    else if (h.nombre == u"detalle") p.regiones.push_back(leeRegion(h));
    else if (h.nombre == u"resumen") p.resumen = leeBanda(h);
    else if (h.nombre == u"piePagina") p.piePagina = leeBanda(h);
    else falla(QStringLiteral("<%1> no puede ir dentro de <bandas>").arg(h.nombre));
  }
}

// --- writing ---

QString mm(double v) { return QString::number(v, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

class Escritor {
 public:
  // Auto formatting indents the output so the stored template stays readable.
  explicit Escritor(QByteArray* destino) : w_(destino) { w_.setAutoFormatting(true); }

  void plantilla(const Plantilla& p) {
    w_.writeStartDocument();
    w_.writeStartElement(QStringLiteral("plantilla"));
    w_.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!p.nombre.isEmpty()) w_.writeAttribute(QStringLiteral("nombre"), p.nombre);
    pagina(p.pagina);
    // <datos> is written only when there is at least one view, matching tieneDatos().
    if (p.tieneDatos()) datos(p);
    // Element order is fixed here, but reading accepts the children of <plantilla> and <bandas> in
    // any order.
    w_.writeStartElement(QStringLiteral("bandas"));
    banda(QStringLiteral("encabezadoPagina"), p.encabezadoPagina);
    banda(QStringLiteral("titulo"), p.titulo);
    for (const Region& r : p.regiones) region(r);
    banda(QStringLiteral("resumen"), p.resumen);
    banda(QStringLiteral("piePagina"), p.piePagina);
    w_.writeEndElement();
    w_.writeEndElement();
    w_.writeEndDocument();
  }

 private:
  // Numbers go out through mm(): three decimals, then trailing zeros and a bare point dropped, so
  // 6.35 writes "6.35", 20 writes "20" and 0.0004 writes "0".
  void atributo(const QString& a, double v) { w_.writeAttribute(a, mm(v)); }
  // Only true flags are written; a missing attribute reads back as false, so the round trip holds.
  void atributoSi(const QString& a, bool v) {
    if (v) w_.writeAttribute(a, QStringLiteral("si"));
  }
  void atributoNoVacio(const QString& a, const QString& v) {
    if (!v.isEmpty()) w_.writeAttribute(a, v);
  }

  // Every page attribute is written, defaults included.
  void pagina(const Pagina& p) {
    w_.writeStartElement(QStringLiteral("pagina"));
    atributo(QStringLiteral("ancho"), p.ancho);
    atributo(QStringLiteral("alto"), p.alto);
    w_.writeAttribute(QStringLiteral("orientacion"), p.horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"));
    atributo(QStringLiteral("izquierdo"), p.izquierdo);
    atributo(QStringLiteral("derecho"), p.derecho);
    atributo(QStringLiteral("superior"), p.superior);
    atributo(QStringLiteral("inferior"), p.inferior);
    w_.writeEndElement();
  }

  void datos(const Plantilla& p) {
    w_.writeStartElement(QStringLiteral("datos"));
    for (const VistaDatos& v : p.vistas) {
      w_.writeStartElement(QStringLiteral("vista"));
      atributoNoVacio(QStringLiteral("nombre"), v.nombre);
      for (const Tuberia& t : v.tuberias) tuberia(t);
      w_.writeEndElement();
    }
    w_.writeEndElement();
  }

  void tuberia(const Tuberia& t) {
    w_.writeStartElement(QStringLiteral("tuberia"));
    w_.writeAttribute(QStringLiteral("nombre"), t.nombre);
    atributoNoVacio(QStringLiteral("maestro"), t.maestro);
    // writeTextElement escapes the statement, so a '<' in a condition survives the round trip.
    w_.writeTextElement(QStringLiteral("sql"), t.sql);
    for (const Enlace& e : t.enlaces) {
      w_.writeEmptyElement(QStringLiteral("enlace"));
      w_.writeAttribute(QStringLiteral("maestro"), e.maestro);
      w_.writeAttribute(QStringLiteral("detalle"), e.detalle);
    }
    w_.writeEndElement();
  }

  void banda(const QString& elemento, const Banda& b) {
    // A band that is not present leaves no element, so reading it back leaves it not present.
    if (!b.presente) return;
    w_.writeStartElement(elemento);
    atributo(QStringLiteral("alto"), b.alto);
    atributoSi(QStringLiteral("repetir"), b.repetir);
    for (const Objeto& o : b.objetos) objeto(o);
    w_.writeEndElement();
  }

  void region(const Region& r) {
    w_.writeStartElement(QStringLiteral("detalle"));
    w_.writeAttribute(QStringLiteral("tuberia"), r.tuberia);
    // The region's row band height goes on <detalle> itself; its repetir flag gets no attribute.
    atributo(QStringLiteral("alto"), r.banda.alto);
    // Written order is header, groups, row objects, nested regions, footer; leeRegion takes them
    // in any order.
    banda(QStringLiteral("encabezado"), r.encabezado);
    for (const Grupo& g : r.grupos) grupo(g);
    for (const Objeto& o : r.banda.objetos) objeto(o);
    for (const Region& hija : r.regiones) region(hija);
    banda(QStringLiteral("pie"), r.pie);
    w_.writeEndElement();
  }

  void grupo(const Grupo& g) {
    w_.writeStartElement(QStringLiteral("grupo"));
    w_.writeAttribute(QStringLiteral("campo"), g.campo);
    atributoSi(QStringLiteral("nuevaPagina"), g.nuevaPagina);
    // A group's repetir travels as the header's own repetir attribute, which leeBanda reads back.
    banda(QStringLiteral("encabezado"), g.encabezado);
    banda(QStringLiteral("pie"), g.pie);
    w_.writeEndElement();
  }

  void objeto(const Objeto& o) {
    const QString elemento = nombreDe(o.tipo, kObjetos);
    // A default Objeto supplies the values that estilo() leaves out.
    const Objeto omision;
    w_.writeStartElement(elemento);
    if (o.tipo == TipoObjeto::Linea) {
      atributo(QStringLiteral("x1"), o.caja.left());
      atributo(QStringLiteral("y1"), o.caja.top());
      atributo(QStringLiteral("x2"), o.caja.right());
      atributo(QStringLiteral("y2"), o.caja.bottom());
    } else {
      atributo(QStringLiteral("x"), o.caja.x());
      atributo(QStringLiteral("y"), o.caja.y());
      atributo(QStringLiteral("ancho"), o.caja.width());
      atributo(QStringLiteral("alto"), o.caja.height());
    }
    atributoNoVacio(QStringLiteral("tuberia"), o.tuberia);
    atributoNoVacio(QStringLiteral("campo"), o.campo);
    // funcion and tipo are written only for the types that use them; other types read back the
    // defaults.
    if (o.tipo == TipoObjeto::Calculo) w_.writeAttribute(QStringLiteral("funcion"), nombreDe(o.funcion, kFunciones));
    if (o.tipo == TipoObjeto::Variable) w_.writeAttribute(QStringLiteral("tipo"), nombreDe(o.variable, kVariables));
    atributoNoVacio(QStringLiteral("formato"), o.formato);
    estilo(o, omision);
    // Characters go last: QXmlStreamWriter closes the start tag on content, so no attribute could
    // follow them.
    if (o.tipo == TipoObjeto::Texto) w_.writeCharacters(o.texto);
    w_.writeEndElement();
  }

  void estilo(const Objeto& o, const Objeto& omision) {
    // Attributes equal to the defaults are left out, and leeObjeto fills them back with the same
    // values.
    if (o.fuente.familia != omision.fuente.familia) w_.writeAttribute(QStringLiteral("fuente"), o.fuente.familia);
    if (o.fuente.tamano != omision.fuente.tamano) atributo(QStringLiteral("tamano"), o.fuente.tamano);
    atributoSi(QStringLiteral("negrita"), o.fuente.negrita);
    atributoSi(QStringLiteral("cursiva"), o.fuente.cursiva);
    if (o.alineacion != omision.alineacion)
      w_.writeAttribute(QStringLiteral("alineacion"), nombreDe(o.alineacion, kAlineaciones));
    atributoSi(QStringLiteral("ajuste"), o.ajuste);
    atributoSi(QStringLiteral("borde"), o.borde);
    // name() writes #rrggbb, which color() reads back; the alpha channel is not part of it.
    if (o.color != omision.color) w_.writeAttribute(QStringLiteral("color"), o.color.name());
    // An invalid relleno means not filled and leaves no attribute.
    if (o.relleno.isValid()) w_.writeAttribute(QStringLiteral("relleno"), o.relleno.name());
    if (o.grosor != omision.grosor) atributo(QStringLiteral("grosor"), o.grosor);
  }

  QXmlStreamWriter w_;
};

}  // namespace

Plantilla Plantilla::deXml(const QByteArray& xml) {
  // Reading takes two steps: the whole XML becomes a Nodo tree, then each part reads its own
  // element.
  const Nodo raiz = leeArbol(xml);
  // Well-formed XML whose root is not <plantilla> is reported as another program's template.
  if (raiz.nombre != u"plantilla") falla(kAjena);
  Plantilla p;
  p.nombre = raiz.valor(QStringLiteral("nombre"));
  for (const Nodo& h : raiz.hijos) {
    if (h.nombre == u"pagina") {
      p.pagina = leePagina(h);
    } else if (h.nombre == u"datos") {
      for (const Nodo& v : h.hijos) {
        if (v.nombre != u"vista") falla(QStringLiteral("<%1> no puede ir dentro de <datos>").arg(v.nombre));
        p.vistas.push_back(leeVista(v));
      }
    } else if (h.nombre == u"bandas") {
      leeBandas(p, h);
    } else {
      falla(QStringLiteral("<%1> no puede ir dentro de <plantilla>").arg(h.nombre));
    }
  }
  // References are checked only once everything is read, since a band may name a pipeline declared
  // later in the document and <bandas> may come before <datos>.
  p.verifica();
  return p;
}

QByteArray Plantilla::aXml() const {
  QByteArray xml;
  // The writer is a temporary; plantilla() ends the document before xml is returned.
  Escritor(&xml).plantilla(*this);
  return xml;
}

}  // namespace informes
