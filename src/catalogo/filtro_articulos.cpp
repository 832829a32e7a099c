/*
 * Turns the article list's search state into row tests and key choices. kEstatus holds the status
 * letters in the order of the filter entries 1 to 5, so index 0 and any index out of range filter
 * no status. PasaCriterio is the per-row test. CamposDeCriterio names the fields that test reads.
 * Refina tells when a new criterion can only drop rows, so just the shown rows need testing again.
 * The key helpers split a key column at kSeparadorClaves and pick the key a row shows or hands on.
 */
#include "catalogo/filtro_articulos.h"

#include "catalogo/articulos_lista_store.h"
#include "comun/busqueda.h"

#include <algorithm>
#include <array>

namespace catalogo {

namespace {

struct Estatus {
  const char* letra;
  const char* texto;
};
const std::array<Estatus, 5> kEstatus{{{"A", "Activo"},
                                       {"C", "Susp. compras"},
                                       {"V", "Susp. ventas"},
                                       {"S", "Susp. compras y ventas"},
                                       {"B", "Baja"}}};

// Each key between separators, found by a plain scan: the tokenizer's
// search for the separator cost more than the words' search in the key.
bool algunaClaveContiene(QStringView columna, const QStringList& palabras) {
  const char16_t* clave = columna.utf16();
  const char16_t* const fin = clave + columna.size();
  while (true) {
    // corte is the next separator or the end; the last key is tested before stopping, and an empty
    // column counts as one empty key.
    const char16_t* const corte = std::find(clave, fin, kSeparadorClaves.unicode());
    if (comun::ContienePalabras(QStringView(clave, corte), palabras)) return true;
    if (corte == fin) return false;
    clave = corte + 1;
  }
}

}  // namespace

QStringList EntradasFiltro() {
  return {QStringLiteral("Todos"), QStringLiteral("Solo activos"), QStringLiteral("Solo suspensión de compras"),
          QStringLiteral("Solo suspensión de ventas"), QStringLiteral("Solo susp. de compras y ventas"),
          QStringLiteral("Solo baja")};
}

QString LetraEstatus(int indice) {
  // Filter index 1 maps to kEstatus[0], so index 3 gives "V".
  if (indice < 1 || indice > static_cast<int>(kEstatus.size())) return {};
  return QLatin1String(kEstatus[static_cast<std::size_t>(indice - 1)].letra);
}

QString TextoEstatus(const QString& letra) {
  for (const Estatus& e : kEstatus)
    if (letra == QLatin1String(e.letra)) return QString::fromUtf8(e.texto);
  return {};
}

int CampoDeOpcion(OpcionBusqueda opcion) {
  switch (opcion) {
    case OpcionBusqueda::Clave: return campo::Clave;
    case OpcionBusqueda::Linea: return campo::Linea;
    case OpcionBusqueda::Nombre: return campo::Nombre;
    case OpcionBusqueda::Particular: return campo::Particular;
  }
  // Reached only for a value outside the enum's four named cases.
  return campo::Nombre;
}

QString NombreOpcion(OpcionBusqueda opcion) {
  switch (opcion) {
    case OpcionBusqueda::Clave: return QStringLiteral("Clave");
    case OpcionBusqueda::Linea: return QStringLiteral("Línea");
    // Particular also lands here, so it is stored as "Nombre".
    default: return QStringLiteral("Nombre");
  }
}

OpcionBusqueda OpcionDeNombre(const QString& nombre) {
  if (nombre == QStringLiteral("Clave")) return OpcionBusqueda::Clave;
  if (nombre == QStringLiteral("Línea")) return OpcionBusqueda::Linea;
  return OpcionBusqueda::Nombre;
}

bool PasaCriterio(const datos::Registro& fila, const CriterioBusqueda& c) {
  // An index with no letter leaves the status unfiltered.
  if (c.estatus > 0 && c.estatus <= static_cast<int>(kEstatus.size())) {
    const QVariant& v = fila.value(campo::Estatus);
    const QLatin1StringView letra(kEstatus[static_cast<std::size_t>(c.estatus - 1)].letra);
    // A QString variant is compared in place, with no converted copy per row; other types go
    // through toString.
    const bool igual = v.metaType().id() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) == letra
                                                                : v.toString() == letra;
    if (!igual) return false;
  }
  if (c.palabras.isEmpty()) return true;
  // The filter runs for every row at each keystroke: the table keeps the
  // searched field in capitals while it is a filter field (CamposDeCriterio).
  const QStringView texto = fila.mayusculas(CampoDeOpcion(c.opcion));
  // For keys, all the words must fall inside one key of the column, not spread across two.
  if (c.opcion == OpcionBusqueda::Clave) return algunaClaveContiene(texto, c.palabras);
  return comun::ContienePalabras(texto, c.palabras);
}

std::vector<int> CamposDeCriterio(const CriterioBusqueda& c) {
  std::vector<int> r{CampoDeOpcion(c.opcion)};
  // Status joins the list only when the filter has a letter, the same condition PasaCriterio
  // tests.
  if (!LetraEstatus(c.estatus).isEmpty()) r.push_back(campo::Estatus);
  return r;
}

bool Refina(const CriterioBusqueda& antes, const CriterioBusqueda& ahora) {
  if (antes.opcion != ahora.opcion) return false;
  const bool todosAntes = LetraEstatus(antes.estatus).isEmpty();
  if (!todosAntes && LetraEstatus(ahora.estatus) != LetraEstatus(antes.estatus)) return false;
  return comun::RefinaPalabras(antes.palabras, ahora.palabras);
}

QStringList ClavesDe(const QString& columna) { return columna.split(kSeparadorClaves); }

QString ClaveConPalabras(const QString& columna, const QStringList& palabras) {
  for (const QString& clave : ClavesDe(columna))
    if (comun::ContienePalabras(clave, palabras)) return clave;
  return {};
}

QString ClaveMostrada(const QString& columna, const QStringList& palabras) {
  const QStringList claves = ClavesDe(columna);
  // split always returns at least one item, so front and back exist even for an empty column.
  if (palabras.isEmpty()) return claves.front();
  for (const QString& clave : claves)
    if (comun::ContienePalabras(clave, palabras)) return clave;
  // No key holds every word, so the last key is shown.
  return claves.back();
}

QString ClaveParaAgregar(const QString& columna, OpcionBusqueda opcion, const QStringList& palabras) {
  if (opcion != OpcionBusqueda::Clave || palabras.isEmpty()) return {};
  return ClaveConPalabras(columna, palabras);
}

}  // namespace catalogo
