/*
 * Holds the count list's status menu items and the rule for which ticked rows a new document
 * takes. The items are built once, in a static table; saved choices and tags resolve against it.
 * ReuneSeleccion walks the rows that FilasMostradas reads from the list's memory table, in table
 * order.
 */
#include "inventario/reglas_lista_inventarios.h"

#include "comun/busqueda.h"
#include "comun/generales.h"
#include "inventario/lista_inventarios_store.h"
#include "plataforma/datos/memtable.h"

namespace inventario {

// --- status menu ---------------------------------------------------------------

const std::vector<shell::OpcionEstatus>& OpcionesEstatus() {
  // Tags 0 to 4 do not follow menu order. The first item, Pendientes, is the fallback for
  // OpcionGuardada.
  static const std::vector<shell::OpcionEstatus> opciones{
      {1, estatus_lista::Pendiente, QStringLiteral("Pendientes")},
      {0, estatus_lista::Todos, QStringLiteral("Todos")},
      {2, estatus_lista::Enviado, QStringLiteral("Enviados")},
      {3, estatus_lista::Cancelado, QStringLiteral("Cancelados")},
      {4, estatus_lista::Aplicado, QStringLiteral("Aplicados")},
  };
  return opciones;
}

const shell::OpcionEstatus* OpcionDeTag(int tag) {
  for (const shell::OpcionEstatus& o : OpcionesEstatus())
    if (o.tag == tag) return &o;
  return nullptr;
}

const shell::OpcionEstatus& OpcionGuardada(const QString& valor) {
  bool ok = false;
  // " 2 " is trimmed and gives Enviados; "abc" fails toInt and "7" has no item, so both give
  // Pendientes.
  const int tag = valor.trimmed().toInt(&ok);
  const shell::OpcionEstatus* o = ok ? OpcionDeTag(tag) : nullptr;
  return o ? *o : OpcionesEstatus().front();
}

// --- combining -------------------------------------------------------------------

Seleccion ReuneSeleccion(const std::vector<FilaMarcada>& mostradas) {
  Seleccion s;
  int marcadas = 0;
  // Ticks are counted before the walk, so the pending rule applies whenever more than one row is
  // ticked. A single ticked row may have any status.
  for (const FilaMarcada& f : mostradas) marcadas += f.Seleccion ? 1 : 0;
  for (const FilaMarcada& f : mostradas) {
    if (!f.Seleccion) continue;
    // Example: A (warehouse 1, Pendiente), then B (warehouse 2) gives the refusal, and elegidas
    // keeps only A.
    if (!s.elegidas.empty() && f.Almacen_ID != s.elegidas.front().Almacen_ID) {
      s.rechazo = QStringLiteral(
          "Alguno de los inventarios seleccionados no fue realizado en el mismo almacén, favor de verificar. ");
      return s;
    }
    if (marcadas > 1 && f.Estatus != QLatin1String("Pendiente")) {
      s.rechazo = QStringLiteral("Solo es posible combinar inventarios pendientes. ");
      return s;
    }
    s.elegidas.push_back(f);
  }
  return s;
}

std::vector<FilaMarcada> FilasMostradas(const datos::MemTable& m) {
  std::vector<FilaMarcada> filas;
  filas.reserve(static_cast<std::size_t>(m.recordCount()));
  for (int i = 0; i < m.recordCount(); ++i) {
    namespace c = campo_lista;
    filas.push_back({m.valueAt(i, c::ID).toInt(), m.valueAt(i, c::Folio).toString(),
                     m.valueAt(i, c::Almacen_ID).toInt(), m.valueAt(i, c::Almacen).toString(),
                     m.valueAt(i, c::Estatus).toString(), m.valueAt(i, c::Seleccion).toBool()});
  }
  return filas;
}

}  // namespace inventario
