#include "plataforma/informes/maquetador.h"

#include "plataforma/informes/errores.h"
#include "plataforma/informes/medida.h"

namespace informes {
namespace {

constexpr double kHolgura = 1e-6;  // mm: a band that fits exactly is not pushed to the next page

Contexto con(const Contexto& ctx, Nivel n) {
  Contexto c = ctx;
  c.push_back(std::move(n));
  return c;
}

}  // namespace

Documento Maquetador::maqueta() {
  doc_ = {};
  repetidas_.clear();
  const Pagina& pg = p_.pagina;
  limite_ = pg.altoImpreso() - pg.inferior - (p_.piePagina.presente ? p_.piePagina.alto : 0);
  nuevaPagina({});
  coloca(p_.titulo, TipoBanda::Titulo, {}, {});
  for (const Region& r : p_.regiones) region(r, {});
  coloca(p_.resumen, TipoBanda::Resumen, {}, {});
  cierraPagina();
  return std::move(doc_);
}

void Maquetador::nuevaPagina(const Contexto& ctx) {
  if (!doc_.paginas.empty()) cierraPagina();
  doc_.paginas.emplace_back();
  y_ = p_.pagina.superior;
  conContenido_ = false;
  ultimo_ = ctx;
  pon(p_.encabezadoPagina, TipoBanda::EncabezadoPagina, {}, ctx);
  for (const Repetida& r : repetidas_) pon(*r.banda, r.tipo, r.tuberia, r.contexto);
}

// The page footer keeps its own height: the page's room was measured against it.
void Maquetador::cierraPagina() {
  const Banda& pie = p_.piePagina;
  if (!pie.presente) return;
  const double y = p_.pagina.altoImpreso() - p_.pagina.inferior - pie.alto;
  doc_.paginas.back().bandas.push_back(Colocada{&pie, TipoBanda::PiePagina, y, {}, ultimo_, pie.alto, {}});
}

// The band instance with its height once its wrapped texts hold every line.
Colocada Maquetador::mide(const Banda& b, TipoBanda tipo, const QString& tuberia, const Contexto& ctx) const {
  Colocada c{&b, tipo, y_, tuberia, ctx, b.alto, {}};
  double crece = 0;
  double bajo = b.alto;  // the top of what moves down: below the highest growing box
  std::vector<double> altos(b.objetos.size(), -1);
  for (std::size_t i = 0; i < b.objetos.size(); ++i) {
    const Objeto& o = b.objetos[i];
    if (!o.ajuste || (o.tipo != TipoObjeto::Texto && o.tipo != TipoObjeto::Campo)) continue;
    const double alto = altoTexto(ev_.texto(o, c, static_cast<int>(doc_.paginas.size()) - 1), o);
    if (alto <= o.caja.height() + kHolgura) continue;
    altos[i] = alto;
    crece = std::max(crece, alto - o.caja.height());
    bajo = std::min(bajo, o.caja.bottom());
  }
  if (crece <= 0) return c;
  c.alto += crece;
  c.cajas.reserve(b.objetos.size());
  for (std::size_t i = 0; i < b.objetos.size(); ++i) {
    QRectF r = b.objetos[i].caja;
    if (altos[i] >= 0) r.setHeight(altos[i]);
    else if (r.top() >= bajo - kHolgura) r.translate(0, crece);
    else if (r.bottom() >= b.alto - kHolgura) r.setBottom(r.bottom() + crece);
    c.cajas.push_back(r);
  }
  return c;
}

// Placed where the page is now, without looking for room: the headers a page starts with.
void Maquetador::pon(const Banda& b, TipoBanda tipo, const QString& tuberia, const Contexto& ctx) {
  if (b.presente) pon(mide(b, tipo, tuberia, ctx));
}

void Maquetador::pon(Colocada c) {
  c.y = y_;
  y_ += c.alto;
  doc_.paginas.back().bandas.push_back(std::move(c));
}

// `siguiente`: the height that must fit too (a header's first row). A page
// holding only its headers takes any band, however tall, so nothing loops.
void Maquetador::coloca(const Banda& b, TipoBanda tipo, const QString& tuberia, const Contexto& ctx, double siguiente) {
  if (!b.presente) return;
  Colocada c = mide(b, tipo, tuberia, ctx);
  if (conContenido_ && y_ + c.alto + siguiente > limite_ + kHolgura) nuevaPagina(ctx);
  pon(std::move(c));
  conContenido_ = true;
  ultimo_ = ctx;
}

void Maquetador::region(const Region& r, const Contexto& ctx) {
  const QString t = r.tuberia.toUpper();
  const auto filas = std::make_shared<const std::vector<int>>(filasDe(r, ctx));
  const int n = static_cast<int>(filas->size());
  const Contexto enc = con(ctx, Nivel{t, filas, 0, n, n > 0 ? 0 : -1});
  coloca(r.encabezado, TipoBanda::EncabezadoRegion, t, enc, r.banda.alto);
  const bool repite = r.encabezado.presente && r.encabezado.repetir;
  if (repite) repetidas_.push_back({&r.encabezado, TipoBanda::EncabezadoRegion, t, enc});
  grupos(r, 0, filas, 0, n, ctx);
  if (repite) repetidas_.pop_back();
  coloca(r.pie, TipoBanda::PieRegion, t, con(ctx, Nivel{t, filas, 0, n, n - 1}));
}

void Maquetador::grupos(const Region& r, std::size_t g, const Filas& filas, int desde, int hasta, const Contexto& ctx) {
  if (g == r.grupos.size()) return detalles(r, filas, desde, hasta, ctx);
  const Grupo& gr = r.grupos[g];
  const QString t = r.tuberia.toUpper();
  const int campo = d_.tabla(t).campo(gr.campo);
  if (campo < 0) throw ErrorReporte(QStringLiteral("La tubería %1 no tiene el campo %2").arg(r.tuberia, gr.campo));
  auto valor = [&](int pos) { return d_.valor(t, (*filas)[static_cast<std::size_t>(pos)], campo); };
  for (int i = desde; i < hasta;) {
    int j = i + 1;
    while (j < hasta && DatosReporte::iguales(valor(i), valor(j))) ++j;
    const Contexto enc = con(ctx, Nivel{t, filas, i, j, i});
    if (gr.nuevaPagina && i > desde) nuevaPagina(enc);
    coloca(gr.encabezado, TipoBanda::EncabezadoGrupo, t, enc, r.banda.alto);
    const bool repite = gr.encabezado.presente && gr.encabezado.repetir;
    if (repite) repetidas_.push_back({&gr.encabezado, TipoBanda::EncabezadoGrupo, t, enc});
    grupos(r, g + 1, filas, i, j, ctx);
    if (repite) repetidas_.pop_back();
    coloca(gr.pie, TipoBanda::PieGrupo, t, con(ctx, Nivel{t, filas, i, j, j - 1}));
    i = j;
  }
}

// One band per row; a calculation in it runs from the start of its innermost group.
void Maquetador::detalles(const Region& r, const Filas& filas, int desde, int hasta, const Contexto& ctx) {
  const QString t = r.tuberia.toUpper();
  for (int i = desde; i < hasta; ++i) {
    const Contexto fila = con(ctx, Nivel{t, filas, desde, i + 1, i});
    coloca(r.banda, TipoBanda::Detalle, t, fila);
    doc_.paginas.back().filas[t].push_back((*filas)[static_cast<std::size_t>(i)]);
    for (const Region& hija : r.regiones) region(hija, fila);
  }
}

// A detail pipeline inside its master's band: the rows linked to the master's current row.
std::vector<int> Maquetador::filasDe(const Region& r, const Contexto& ctx) const {
  const Tuberia* t = p_.tuberia(r.tuberia);
  if (t && !t->maestro.isEmpty()) {
    const QString maestro = t->maestro.toUpper();
    for (auto n = ctx.rbegin(); n != ctx.rend(); ++n)
      if (n->tuberia == maestro && n->filaActual() >= 0) return d_.enlazadas(*t, n->filaActual());
  }
  return d_.todas(r.tuberia);
}

}  // namespace informes
