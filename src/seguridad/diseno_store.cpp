/*
 * Reads and writes the menu groups, their modules and module rights with SQL. Lists are read on
 * the view transaction, and each change runs inside its own UnidadTrabajo on the update
 * transaction, with prefijo turning any failure into an Aviso. New group keys come from a
 * generator pushed past the table's highest key and past the hidden key. Deleting a group walks
 * its sub-groups.
 */
#include "seguridad/diseno_store.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/lote.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace seguridad {
namespace {

const QString kGenerador = QStringLiteral("menusistema");
// The rights window never lists group 19 (it belongs to the other programs
// sharing these tables), so no new group takes that key.
constexpr int kGrupoOculto = 19;

// Any exception raised inside a unit becomes an Aviso made of `texto` followed by the exception's
// text.
comun::UnidadTrabajo::Mapeo prefijo(const QString& texto) {
  return [texto](const std::exception& e) { return comun::Rechazo::Aviso(texto + comun::TextoExcepcion(e)); };
}

// Runs `sql` with its bound values and returns the rows it touched.
int ejecuta(fb::Query& q, const QString& sql, const std::vector<std::pair<QString, fb::Valor>>& binds) {
  q.setSql(sql);
  for (const auto& [nombre, valor] : binds) q.bind(nombre, valor);
  q.exec();
  return q.filasAfectadas();
}

// A statement that touched no row fails here. Inside a unit, this message reaches the user behind
// the unit's prefix.
void exigeFila(int filas, const QString& tabla) {
  if (filas == 0) throw std::runtime_error(("No fue posible actualizar la tabla: " + tabla).toStdString());
}

// A title of only spaces counts as empty, and the check runs before any unit starts.
QString exigeNombre(const QString& nombre, const QString& aviso) {
  const QString t = nombre.trimmed();
  if (t.isEmpty()) throw comun::Rechazo::Aviso(aviso);
  return t;
}

const QString kGuardarMenu = QStringLiteral("No fue posible guardar el menú: ");
const QString kGuardar = QStringLiteral("No fue posible guardar: ");

}  // namespace

DisenoStore::DisenoStore(comun::Sesion& sesion) : s_(sesion), permisos_(sesion) {}

std::vector<GrupoMenu> DisenoStore::Grupos() { return grupos(s_.fbViewTrans); }

std::vector<GrupoMenu> DisenoStore::grupos(fb::Transaction& tr) {
  fb::Query q(s_.fbDatabase, tr);
  q.setSql(QStringLiteral("SELECT clave, titulo, depende\n"
                          "FROM kvr_menusistema"));
  q.exec();
  std::vector<GrupoMenu> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("CLAVE")).aInt(), q.campo(QStringLiteral("TITULO")).aString(),
                 q.campo(QStringLiteral("DEPENDE")).aInt()});
  return r;
}

// With no value returned, the maximum is taken as 0.
int DisenoStore::claveMaxima(fb::Transaction& tr) {
  const auto v = fb::valorUnico(s_.fbDatabase, tr, QStringLiteral("SELECT MAX(clave) FROM kvr_menusistema"));
  return v ? v->aInt() : 0;
}

// An increment of 0 reads the generator without advancing it. Example: generator at 5 and highest
// key 18 gives max(5, 19) = 19, which is the hidden key, so the result is 20.
int DisenoStore::SiguienteClave() {
  const int maxima = claveMaxima(s_.fbViewTrans);
  const auto clave = std::max<std::int64_t>(s_.GetNextID(kGenerador, 0), maxima + 1);
  return static_cast<int>(clave == kGrupoOculto ? clave + 1 : clave);
}

int DisenoStore::AgregaGrupo(const QString& titulo, int depende) {
  const QString t = exigeNombre(titulo, QStringLiteral("Debe escribir un título para el menú"));
  s_.GetNextID(kGenerador, 0);  // the generator exists before the unit (creating it commits)
  return comun::UnidadTrabajo(s_, prefijo(kGuardarMenu)).corre([&] {
    // Read where the insert goes, right before it: the new key depends on it.
    const int maxima = claveMaxima(s_.fbUpdateTrans);
    // This takes the next value, and if it is not above the table's maximum, advances by the gap.
    // Example: generator 5 gives 6; with a maximum of 18, advancing by 13 gives 19, the hidden
    // key, and one more step gives 20.
    std::int64_t clave = s_.GetNextID(kGenerador, 1);
    if (clave <= maxima) clave = s_.GetNextID(kGenerador, static_cast<int>(maxima - clave + 1));
    if (clave == kGrupoOculto) clave = s_.GetNextID(kGenerador, 1);
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    ejecuta(q, QStringLiteral("INSERT INTO KVR_MENUSISTEMA (CLAVE, TITULO, DEPENDE) VALUES (:c, :t, :d)"),
            {{QStringLiteral("c"), clave}, {QStringLiteral("t"), t}, {QStringLiteral("d"), depende}});
    return static_cast<int>(clave);
  });
}

void DisenoStore::RetitulaGrupo(int clave, const QString& titulo) {
  const QString t = exigeNombre(titulo, QStringLiteral("Debe escribir un título para el menú"));
  comun::UnidadTrabajo(s_, prefijo(kGuardarMenu)).corre([&] {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    exigeFila(ejecuta(q, QStringLiteral("UPDATE KVR_MENUSISTEMA SET TITULO = :t WHERE CLAVE = :c"),
                      {{QStringLiteral("t"), t}, {QStringLiteral("c"), clave}}),
              QStringLiteral("MENUSISTEMA"));
  });
}

// The children are indexed by parent, then a post-order walk lists every descendant before its
// parent. `vistos` also stops the walk on a key that is met again.
std::vector<int> DisenoStore::BorraGrupo(int clave) {
  return comun::UnidadTrabajo(s_, prefijo(QStringLiteral("No fue posible borrar el registro: "))).corre([&] {
    // The groups to delete are read where the deletes go, right before them.
    std::multimap<int, int> hijos;
    for (const GrupoMenu& g : grupos(s_.fbUpdateTrans)) hijos.emplace(g.depende, g.clave);
    std::vector<int> orden;
    std::set<int> vistos;  // a loop in the table deletes each group once
    std::function<void(int)> recorre = [&](int c) {
      if (!vistos.insert(c).second) return;
      const auto [desde, hasta] = hijos.equal_range(c);
      for (auto it = desde; it != hasta; ++it) recorre(it->second);
      orden.push_back(c);  // after its sub-groups
    };
    recorre(clave);
    // One parameterised DELETE per key is fed through the batch in the walk's order, so every
    // sub-group is deleted before the group above it.
    fb::Lote lote(s_.fbDatabase, s_.fbUpdateTrans, {}, {{QStringLiteral("CLAVE"), QStringLiteral("INTEGER")}},
                  QStringLiteral("DELETE FROM KVR_MENUSISTEMA WHERE CLAVE = :CLAVE;"), 200);
    lote.inicia({});
    for (int c : orden) lote.agrega({c});
    lote.termina();
    return orden;
  });
}

// This reads committed rows on the view transaction, so it does not see a unit still in progress.
std::vector<ModuloMenu> DisenoStore::ModulosDe(int clave) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT tag, titulo\n"
                          "FROM kvr_menubotones\n"
                          "WHERE clave = :clave"));
  q.bind(QStringLiteral("clave"), clave);
  q.exec();
  std::vector<ModuloMenu> r;
  while (q.fetch()) r.push_back({q.campo(QStringLiteral("TAG")).aInt(), q.campo(QStringLiteral("TITULO")).aString()});
  return r;
}

void DisenoStore::AgregaModulo(int clave, int tag, const QString& titulo) {
  comun::UnidadTrabajo(s_, prefijo(QStringLiteral("No fue posible guardar el módulo: "))).corre([&] {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    ejecuta(q, QStringLiteral("INSERT INTO kvr_menubotones\n"
                              "(CLAVE, TAG, TITULO, SISTEMA)\n"
                              "VALUES (:c, :t, :l, 'INV')"),
            {{QStringLiteral("c"), clave}, {QStringLiteral("t"), tag}, {QStringLiteral("l"), titulo}});
  });
}

void DisenoStore::QuitaModulo(int clave, int tag) {
  comun::UnidadTrabajo(s_, prefijo(QStringLiteral("No fue posible borrar el módulo: "))).corre([&] {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    ejecuta(q, QStringLiteral("DELETE FROM kvr_menubotones WHERE clave = :c and tag = :t"),
            {{QStringLiteral("c"), clave}, {QStringLiteral("t"), tag}});
  });
}

std::vector<Derecho> DisenoStore::DerechosDe(int tag) { return permisos_.DerechosDe(tag); }

// The position is the module's highest LUGAR plus one, or 1 when the module has no rights yet, and
// it is read inside the same unit as the insert.
int DisenoStore::AgregaDerecho(int tag, const QString& nombre) {
  const QString t = exigeNombre(nombre, QStringLiteral("Debe escribir el nombre de la opción"));
  return comun::UnidadTrabajo(s_, prefijo(kGuardar)).corre([&] {
    // Read where the insert goes, right before it: the new place depends on it.
    const auto maximo = fb::valorUnico(s_.fbDatabase, s_.fbUpdateTrans,
                                       QStringLiteral("SELECT MAX(LUGAR)\n"
                                                      "FROM kvr_menubotondef\n"
                                                      "WHERE tag = :tag"),
                                       {{QStringLiteral("tag"), tag}});
    const int lugar = (maximo ? maximo->aInt() : 0) + 1;
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    ejecuta(q, QStringLiteral("INSERT INTO kvr_menubotondef (tag, titulo, lugar) VALUES (:tag, :titulo, :lugar)"),
            {{QStringLiteral("tag"), tag}, {QStringLiteral("titulo"), t}, {QStringLiteral("lugar"), lugar}});
    return lugar;
  });
}

void DisenoStore::BorraDerecho(int tag, int lugar) {
  comun::UnidadTrabajo(s_, prefijo(QStringLiteral("Error \r"))).corre([&] {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    ejecuta(q, QStringLiteral("DELETE FROM kvr_menubotondef WHERE tag = :tag and lugar = :lugar"),
            {{QStringLiteral("tag"), tag}, {QStringLiteral("lugar"), lugar}});
  });
}

// A missing right fails through exigeFila, so the unit is refused with the save prefix.
void DisenoStore::RetitulaDerecho(int tag, int lugar, const QString& nombre) {
  const QString t = exigeNombre(nombre, QStringLiteral("Debe escribir el nombre de la opción"));
  comun::UnidadTrabajo(s_, prefijo(kGuardar)).corre([&] {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    exigeFila(ejecuta(q, QStringLiteral("UPDATE kvr_menubotondef\n"
                                        "SET titulo = :titulo\n"
                                        "WHERE tag = :tag and lugar = :lugar"),
                      {{QStringLiteral("titulo"), t}, {QStringLiteral("tag"), tag}, {QStringLiteral("lugar"), lugar}}),
              QStringLiteral("kvr_menubotondef"));
  });
}

}  // namespace seguridad
