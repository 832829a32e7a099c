#include "seguridad/permisos_store.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/lote.h"

#include <algorithm>

namespace seguridad {
namespace {

// The module of the rights window, whose word 0x2 lets a user edit rights.
constexpr int kModuloPermisos = 2;
// The group whose modules the rights window never lists.
constexpr int kGrupoOculto = 19;
const QString kSistema = QStringLiteral("Sistema");

QString clave(const ModuloMenu& m) { return QString::number(m.tag) + QChar(5) + m.titulo; }

void leeGrupos(fb::Query& q, std::vector<GrupoMenu>& grupos, bool filtra) {
  q.exec();
  while (q.fetch()) {
    GrupoMenu g{q.campo(QStringLiteral("CLAVE")).aInt(), q.campo(QStringLiteral("TITULO")).aString(),
                q.campo(QStringLiteral("DEPENDE")).aInt()};
    if (filtra && (g.clave == kGrupoOculto || g.titulo == kSistema)) continue;
    grupos.push_back(std::move(g));
  }
}

}  // namespace

std::vector<ModuloMenu> OrdenCaptions(std::vector<ModuloMenu> modulos) {
  for (ModuloMenu& m : modulos) m.titulo.remove(QLatin1Char('&'));
  std::stable_sort(modulos.begin(), modulos.end(),
                   [](const ModuloMenu& a, const ModuloMenu& b) { return clave(a) < clave(b); });
  return modulos;
}

PermisosStore::PermisosStore(comun::Sesion& sesion) : s_(sesion) {}

QStringList PermisosStore::Usuarios() {
  s_.StartConfig();
  fb::Query q(s_.fbConfig, s_.fbConfigTrans);
  q.setSql(QStringLiteral("SELECT nombre\n"
                          "FROM usuarios\n"
                          "WHERE tipo = 'U'"));
  q.exec();
  QStringList r;
  while (q.fetch()) r << q.campo(QStringLiteral("NOMBRE")).aString();
  return r;
}

std::vector<GrupoMenu> PermisosStore::Menus() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  std::vector<GrupoMenu> grupos;
  q.setSql(QStringLiteral("SELECT distinct m.clave, m.titulo, m.depende\n"
                          "FROM kvr_menusistema m\n"
                          "WHERE titulo = 'Sistema'"));
  leeGrupos(q, grupos, false);
  q.setSql(QStringLiteral("SELECT distinct m.clave, m.titulo, m.depende\n"
                          "FROM kvr_menusistema m\n"
                          " JOIN kvr_menubotones b on b.clave = m.clave\n"
                          "WHERE sistema = 'INV'"));
  leeGrupos(q, grupos, true);
  std::stable_sort(grupos.begin(), grupos.end(),
                   [](const GrupoMenu& a, const GrupoMenu& b) { return a.depende < b.depende; });
  return grupos;
}

std::vector<ModuloMenu> PermisosStore::ModulosDe(int claveGrupo) {
  return OrdenCaptions(filasDe<ModuloMenu>(
      QStringLiteral("Select tag,titulo\n"
                     "from kvr_menubotones\n"
                     "where clave=:n\n"
                     "and sistema='INV'"),
      claveGrupo, [](fb::Query& q) {
        return ModuloMenu{q.campo(QStringLiteral("TAG")).aInt(), q.campo(QStringLiteral("TITULO")).aString()};
      }));
}

std::vector<Derecho> PermisosStore::DerechosDe(int tag) {
  return filasDe<Derecho>(
      QStringLiteral("SELECT titulo,LUGAR\n"
                     "FROM kvr_menubotondef\n"
                     "WHERE TAG = :n\n"
                     "ORDER BY LUGAR"),
      tag, [](fb::Query& q) {
        return Derecho{q.campo(QStringLiteral("TITULO")).aString(), q.campo(QStringLiteral("LUGAR")).aInt()};
      });
}

template <class T, class F>
std::vector<T> PermisosStore::filasDe(const QString& sql, int n, F&& lee) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(sql);
  q.bind(QStringLiteral("n"), n);
  q.exec();
  std::vector<T> r;
  while (q.fetch()) r.push_back(lee(q));
  return r;
}

Palabras PermisosStore::CargaPalabras(const QString& usuario) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT modulo, acceso\n"
                          "FROM kvr_permisos\n"
                          "WHERE usuario = :u"));
  q.bind(QStringLiteral("u"), usuario.toUpper());
  q.exec();
  Palabras r{};
  while (q.fetch()) {
    const std::int64_t modulo = q.campo(QStringLiteral("MODULO")).aInt64();
    if (modulo < kPrimerModulo || modulo > kUltimoModulo) continue;
    r[static_cast<std::size_t>(modulo)] = static_cast<std::uint32_t>(q.campo(QStringLiteral("ACCESO")).aInt64());
  }
  return r;
}

void PermisosStore::Guarda(const QString& usuario, const std::vector<std::pair<int, std::uint32_t>>& palabras) {
  const auto mapeo = [](const std::exception& e) {
    return comun::Rechazo::Aviso(QStringLiteral("No fue posible guardar los permisos: ") + comun::TextoExcepcion(e));
  };
  comun::UnidadTrabajo(s_, mapeo).corre([&] {
    // At most 133 rows of two integers: one batch holds every module.
    fb::Lote lote(s_.fbDatabase, s_.fbUpdateTrans, {{QStringLiteral("USUARIO"), QStringLiteral("VARCHAR(31)")}},
                  {{QStringLiteral("MODULO"), QStringLiteral("INTEGER")},
                   {QStringLiteral("ACCESO"), QStringLiteral("INTEGER")}},
                  // The procedure holds the write privilege and checks the
                  // caller; the ERP's role may only read the table.
                  QStringLiteral("EXECUTE PROCEDURE kvr_guarda_permiso(:MODULO, :USUARIO, :ACCESO);"),
                  kUltimoModulo);
    lote.inicia({usuario.toUpper()});
    // The engine checks the caller's own word of module 2 at every row: a
    // user who withdraws his own right to edit rights has it written last,
    // after the other modules of the same save.
    auto orden = palabras;
    std::stable_partition(orden.begin(), orden.end(), [](const auto& p) { return p.first != kModuloPermisos; });
    for (const auto& [modulo, acceso] : orden) {
      if (!EsModuloEditable(modulo)) continue;
      // ACCESO is a signed column: the word goes in with its 32 bits as they are.
      lote.agrega({modulo, static_cast<std::int32_t>(acceso)});
    }
    lote.termina();
  });
}

}  // namespace seguridad
