/*
 * Checks a template's references and statements, and looks pipelines up by name across every data
 * view. verifica() walks every pipeline of every view, then every region with its nested regions.
 * It throws ErrorReporte on the first problem found: a nameless pipeline, a statement that does
 * not open with SELECT or WITH, a master that is not there, links without a master, or a region
 * naming an unknown pipeline.
 */
#include "plataforma/informes/plantilla.h"

#include "plataforma/informes/errores.h"

namespace informes {
namespace {

void verificaRegion(const Plantilla& p, const Region& r) {
  if (!p.tuberia(r.tuberia))
    throw ErrorReporte(QStringLiteral("La plantilla no tiene la tubería %1").arg(r.tuberia));
  for (const Region& hija : r.regiones) verificaRegion(p, hija);
}

// Whether the statement's first word (past blanks, comments and opening
// parentheses) is SELECT or WITH. A template's statement only reads: the
// engine's own word on it comes at print (DatosReporte), this one lets an
// import refuse it with no database at hand.
bool empiezaLeyendo(const QString& sql) {
  qsizetype i = 0;
  const qsizetype n = sql.size();
  for (;;) {
    while (i < n && (sql[i].isSpace() || sql[i] == u'(')) ++i;
    if (sql.mid(i, 2) == u"--") {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (sql.mid(i, 2) == u"/*") {
      const qsizetype fin = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = fin < 0 ? n : fin + 2;
    } else {
      break;
    }
  }
  qsizetype j = i;
  while (j < n && sql[j].isLetter()) ++j;
  const QString palabra = sql.mid(i, j - i).toLower();
  // The word must stand alone: "selected" and "select1" fail, while "select*" and "(with x as"
  // pass.
  return (palabra == u"select" || palabra == u"with") && (j == n || !sql[j].isLetterOrNumber());
}

}  // namespace

const Tuberia* Plantilla::tuberia(const QString& nombre) const {
  for (const VistaDatos& v : vistas)
    for (const Tuberia& t : v.tuberias)
      if (t.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

Tuberia* Plantilla::tuberia(const QString& nombre) {
  // Shares the const lookup; the pointer returned points into this template's own vistas.
  return const_cast<Tuberia*>(static_cast<const Plantilla*>(this)->tuberia(nombre));
}

QString Plantilla::tuberiaPrincipal() const {
  for (const VistaDatos& v : vistas)
    if (!v.tuberias.empty()) return v.tuberias.front().nombre;
  return {};
}

void Plantilla::verifica() const {
  for (const VistaDatos& v : vistas) {
    for (const Tuberia& t : v.tuberias) {
      if (t.nombre.isEmpty()) throw ErrorReporte(QStringLiteral("Una tubería de la vista %1 no tiene nombre").arg(v.nombre));
      if (!empiezaLeyendo(t.sql))
        throw ErrorReporte(QStringLiteral("La sentencia de la tubería %1 no es una consulta (select): una plantilla "
                                          "solo puede leer datos.")
                               .arg(t.nombre));
      // The master's name is resolved through the same case-insensitive lookup.
      if (!t.maestro.isEmpty() && !tuberia(t.maestro))
        throw ErrorReporte(QStringLiteral("La tubería %1 tiene por maestro a %2, que no existe").arg(t.nombre, t.maestro));
      if (!t.enlaces.empty() && t.maestro.isEmpty())
        throw ErrorReporte(QStringLiteral("La tubería %1 tiene enlaces sin maestro").arg(t.nombre));
    }
  }
  for (const Region& r : regiones) verificaRegion(*this, r);
}

}  // namespace informes
