/*
 * Works out the text each object of a placed band prints. It picks the object's pipeline, finds
 * the rows the band stands for in the context levels, the page's printed rows or a master link,
 * then reads a field, aggregates a calculation or formats a page or date variable. A calculation
 * in a detail band over that band's own pipeline keeps running totals in corridas_ between calls,
 * so each new row adds only itself. Any other calculation is aggregated afresh on every call.
 * verifica walks the template's page bands and regions and throws before anything prints.
 */
#include "plataforma/informes/evaluador.h"

#include "plataforma/informes/errores.h"
#include "plataforma/informes/formato.h"

namespace informes {
namespace {

// Page header and footer bands take their rows from what the page printed, not from the context.
bool esBandaDePagina(TipoBanda t) { return t == TipoBanda::EncabezadoPagina || t == TipoBanda::PiePagina; }

bool usaCampo(const Objeto& o) {
  return o.tipo == TipoObjeto::Campo || (o.tipo == TipoObjeto::Calculo && !o.campo.isEmpty());
}

}  // namespace

// The object's pipeline wins, upper-cased; then the band's, used as stored; then the template's
// main pipeline, upper-cased.
QString Evaluador::tuberiaDe(const Objeto& o, const Colocada& c) const {
  if (!o.tuberia.isEmpty()) return o.tuberia.toUpper();
  if (!c.tuberia.isEmpty()) return c.tuberia;
  return p_.tuberiaPrincipal().toUpper();
}

// Searches from the innermost level outward, so a nested level of the same pipeline hides an outer
// one.
const Nivel* Evaluador::nivelDe(const QString& tuberia, const Colocada& c) const {
  for (auto n = c.contexto.rbegin(); n != c.contexto.rend(); ++n)
    if (n->tuberia == tuberia) return &*n;
  return nullptr;
}

// The rows of a detail pipeline linked to the current row of its master, when the master is in the context.
std::optional<std::vector<int>> Evaluador::enlazadasAlMaestro(const QString& tuberia, const Colocada& c) const {
  const Tuberia* t = p_.tuberia(tuberia);
  if (!t || t->maestro.isEmpty()) return std::nullopt;
  const Nivel* m = nivelDe(t->maestro.toUpper(), c);
  // A master with no current row (filaActual below 0) gives no link, and the caller moves on to
  // its next case.
  if (!m || m->filaActual() < 0) return std::nullopt;
  return d_.enlazadas(*t, m->filaActual());
}

// Reads the current row of the pipeline's level if there is one. Otherwise it reads the first row
// linked to the master, or null when none is linked. Failing both, it reads the table's first row,
// or null when the table is empty.
QVariant Evaluador::valorCampo(const QString& tuberia, const QString& campo, const Colocada& c) const {
  const int i = d_.tabla(tuberia).campo(campo);
  if (const Nivel* n = nivelDe(tuberia, c)) return d_.valor(tuberia, n->filaActual(), i);
  if (const auto filas = enlazadasAlMaestro(tuberia, c)) return filas->empty() ? QVariant() : d_.valor(tuberia, filas->front(), i);
  return d_.tabla(tuberia).filas.empty() ? QVariant() : d_.valor(tuberia, 0, i);
}

std::vector<int> Evaluador::alcance(const QString& tuberia, const Colocada& c, int pagina) const {
  if (esBandaDePagina(c.tipo)) {
    // at() throws for a page index beyond the pages already laid out.
    const auto& impresas = doc_.paginas.at(static_cast<std::size_t>(pagina)).filas;
    const auto it = impresas.find(tuberia);
    return it == impresas.end() ? std::vector<int>{} : it->second;
  }
  if (const Nivel* n = nivelDe(tuberia, c)) {
    if (!n->filas) return {};
    // A level covers positions [desde, hasta) of its shared row list.
    return std::vector<int>(n->filas->begin() + n->desde, n->filas->begin() + n->hasta);
  }
  if (auto filas = enlazadasAlMaestro(tuberia, c)) return std::move(*filas);
  return d_.todas(tuberia);
}

void Evaluador::agrega(Acumulado& a, const Objeto& o, const QString& tuberia, int campo, int fila) const {
  // A count with no field counts every row; a count with a field counts only rows whose value is
  // valid and not null.
  if (o.funcion == Funcion::Cuenta && campo < 0) {
    ++a.cuenta;
    return;
  }
  const QVariant v = d_.valor(tuberia, fila, campo);
  if (o.funcion == Funcion::Cuenta) {
    if (v.isValid() && !v.isNull()) ++a.cuenta;
    return;
  }
  // Other functions skip values that are not numbers, so the average divides by the numbers seen,
  // not by the rows.
  const auto n = Numero::de(v);
  if (!n) return;
  ++a.cuenta;
  a.suma = a.suma + *n;
  if (!a.extremo || (o.funcion == Funcion::Minimo && *n < *a.extremo) || (o.funcion == Funcion::Maximo && *a.extremo < *n))
    a.extremo = *n;
}

std::optional<Numero> Evaluador::resultado(const Acumulado& a, Funcion f) {
  switch (f) {
    case Funcion::Suma: return a.suma;
    case Funcion::Cuenta: return Numero(a.cuenta);
    // Values 2 and 5 give suma 7 and cuenta 2, so the result is 7 entre 2. With no numbers the
    // result is a default Numero.
    case Funcion::Promedio: return a.cuenta ? a.suma.entre(a.cuenta) : Numero();
    // Minimo and Maximo give extremo, which stays empty when no number was added.
    default: return a.extremo;
  }
}

// Carried on from the rows added before when the band is further down the
// same run; started again when it is not (a page painted a second time).
const Evaluador::Acumulado& Evaluador::acumulado(const Objeto& o, const QString& tuberia, int campo, const Nivel& n) const {
  Acumulado& a = corridas_[{&o, n.filas.get(), n.desde}];
  // A level ending before what was already added, or a record starting past desde, restarts at
  // desde. Example: with desde 10, a call with hasta 12 adds positions 10 and 11, and the next
  // call with hasta 15 adds only 12 to 14. A repaint with hasta 11 starts again at 10.
  if (a.hasta > n.hasta || a.hasta < n.desde) a = Acumulado{.hasta = n.desde};
  for (; a.hasta < n.hasta; ++a.hasta) agrega(a, o, tuberia, campo, (*n.filas)[static_cast<std::size_t>(a.hasta)]);
  return a;
}

std::optional<Numero> Evaluador::calcula(const Objeto& o, const Colocada& c, int pagina) const {
  const QString t = tuberiaDe(o, c);
  // With no field named, campo is -1, which makes Cuenta count rows.
  const int campo = o.campo.isEmpty() ? -1 : d_.tabla(t).campo(o.campo);
  // Running totals apply only when the band is a detail band of the object's own pipeline. Totals
  // in headers, footers and summaries cover their whole scope.
  if (c.tipo == TipoBanda::Detalle && c.tuberia == t) {
    if (const Nivel* n = nivelDe(t, c); n && n->filas) return resultado(acumulado(o, t, campo, *n), o.funcion);
  }
  Acumulado a;
  for (int fila : alcance(t, c, pagina)) agrega(a, o, t, campo, fila);
  return resultado(a, o.funcion);
}

QString Evaluador::variable(const Objeto& o, int pagina) const {
  // pagina counts from 0, so page 0 of 3 with the default text prints "Página 1 de 3".
  const int n = pagina + 1;
  const int total = static_cast<int>(doc_.paginas.size());
  switch (o.variable) {
    case Variable::Fecha: return formatea(momento_.date(), o.formato);
    case Variable::Hora: return formatea(momento_.time(), o.formato.isEmpty() ? QStringLiteral("hh:mm") : o.formato);
    case Variable::FechaHora: return formatea(momento_, o.formato);
    // A format without "%1" is ignored and only the number prints.
    case Variable::Pagina: return o.formato.contains(u"%1") ? o.formato.arg(n) : QString::number(n);
    case Variable::Paginas: return o.formato.contains(u"%1") ? o.formato.arg(total) : QString::number(total);
    case Variable::PaginaDe:
      return (o.formato.isEmpty() ? QStringLiteral("Página %1 de %2") : o.formato).arg(n).arg(total);
  }
  return {};
}

QString Evaluador::texto(const Objeto& o, const Colocada& c, int pagina) const {
  switch (o.tipo) {
    case TipoObjeto::Texto: return o.texto;
    case TipoObjeto::Campo: return formatea(valorCampo(tuberiaDe(o, c), o.campo, c), o.formato);
    case TipoObjeto::Calculo: {
      const auto n = calcula(o, c, pagina);
      // A minimum or maximum over no numbers prints an empty text.
      return n ? formateaNumero(*n, o.formato) : QString();
    }
    case TipoObjeto::Variable: return variable(o, pagina);
    default: return {};
  }
}

void Evaluador::verificaBanda(const Banda& b, const QString& tuberia) const {
  for (const Objeto& o : b.objetos) {
    if (o.tipo != TipoObjeto::Campo && o.tipo != TipoObjeto::Calculo) continue;
    // Same order as tuberiaDe, but without upper-casing. An empty result means neither the object,
    // the region nor the template names a pipeline.
    const QString t = !o.tuberia.isEmpty() ? o.tuberia : !tuberia.isEmpty() ? tuberia : p_.tuberiaPrincipal();
    if (t.isEmpty()) throw ErrorReporte(QStringLiteral("El campo %1 no tiene de dónde leerse: la plantilla no tiene datos").arg(o.campo));
    const Tabla& tabla = d_.tabla(t);
    // A calculation with no field, such as a row count, has no field to check.
    if (usaCampo(o) && tabla.campo(o.campo) < 0)
      throw ErrorReporte(QStringLiteral("La tubería %1 no tiene el campo %2").arg(t, o.campo));
  }
}

void Evaluador::verificaRegion(const Region& r) const {
  // A region's bands and its groups' bands are checked against the region's pipeline; child
  // regions recurse with their own.
  for (const Banda* b : {&r.banda, &r.encabezado, &r.pie}) verificaBanda(*b, r.tuberia);
  for (const Grupo& g : r.grupos)
    for (const Banda* b : {&g.encabezado, &g.pie}) verificaBanda(*b, r.tuberia);
  for (const Region& hija : r.regiones) verificaRegion(hija);
}

void Evaluador::verifica() const {
  // Page-level bands pass no band pipeline, so their objects fall back to the main pipeline.
  for (const Banda* b : {&p_.encabezadoPagina, &p_.titulo, &p_.resumen, &p_.piePagina}) verificaBanda(*b, {});
  for (const Region& r : p_.regiones) verificaRegion(r);
}

}  // namespace informes
