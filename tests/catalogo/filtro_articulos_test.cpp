// Which article rows the list shows and which key a row stands for.
#include "catalogo/articulos_lista_store.h"
#include "catalogo/filtro_articulos.h"
#include "comun/busqueda.h"

#include <gtest/gtest.h>

namespace {

using catalogo::CriterioBusqueda;
using catalogo::OpcionBusqueda;

class FiltroArticulosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogo::ArticulosListaStore::CreaCampos(t_, QString());
    // id, keys, name, storable, kit, status, line
    fila(1, "A0001^7501234000011", "Martillo de uña mod. 01", "A", "Herramientas");
    fila(2, "A0002^7501234000028", "Desarmador plano", "B", "Herramientas");
    fila(3, "A0003", "MARTILLO MARTILLO", "C", "Tornillería");
    fila(4, "a0004^X-99", "Pinzas", "S", "Pinturas");
  }
  void fila(int id, const char* claves, const char* nombre, const char* estatus, const char* linea) {
    t_.appendRecord({id, QString::fromUtf8(claves), QString::fromUtf8(nombre), "S", "N", estatus, QString::fromUtf8(linea)});
  }
  // Ids of the rows that pass.
  QList<int> pasan(const CriterioBusqueda& c) {
    t_.setFilter([&c](const datos::Registro& r) { return catalogo::PasaCriterio(r, c); });
    t_.setFiltered(true);
    QList<int> ids;
    for (int i = 0; i < t_.recordCount(); ++i) ids << t_.valueAt(i, 0).toInt();
    t_.setFiltered(false);
    return ids;
  }
  datos::MemTable t_;
};

TEST_F(FiltroArticulosTest, WordsOfTheSearchedFieldInAnyOrderAndRepeatedOnlyWhenRepeated) {
  struct Caso {
    OpcionBusqueda opcion;
    const char* texto;
    QList<int> ids;
  };
  const Caso casos[] = {
      {OpcionBusqueda::Nombre, "", {1, 2, 3, 4}},
      {OpcionBusqueda::Nombre, "uña martillo", {1}},         // both words, any order, the name in capitals
      {OpcionBusqueda::Nombre, "martillo plano", {}},        // a row holding only one word goes
      {OpcionBusqueda::Nombre, "martillo martillo", {3}},    // the same word twice needs two occurrences
      {OpcionBusqueda::Nombre, "tillomar", {}},
      {OpcionBusqueda::Nombre, "llo mar", {1, 3}},           // run together: "MARTILLO" holds both
      {OpcionBusqueda::Nombre, "martillo  uña", {1}},        // two blanks make no empty word
      {OpcionBusqueda::Linea, "herr", {1, 2}},
      {OpcionBusqueda::Clave, "a000", {1, 2, 3, 4}},         // keys searched in capitals
      {OpcionBusqueda::Clave, "0028", {2}},                  // any one of the keys
      {OpcionBusqueda::Clave, "750 0011", {1}},              // every word in that same key
      {OpcionBusqueda::Clave, "a0001 7501", {}},             // words spread over two keys do not count
  };
  for (const Caso& c : casos)
    EXPECT_EQ(pasan({0, c.opcion, comun::PalabrasBusqueda(QString::fromUtf8(c.texto))}), c.ids) << c.texto;
}

TEST_F(FiltroArticulosTest, StatusFilterKeepsOneLetterPerEntry) {
  EXPECT_EQ(catalogo::EntradasFiltro(),
            (QStringList{"Todos", "Solo activos", "Solo suspensión de compras", "Solo suspensión de ventas",
                         "Solo susp. de compras y ventas", "Solo baja"}));
  const QList<QList<int>> esperados{{1, 2, 3, 4}, {1}, {3}, {}, {4}, {2}};
  for (int i = 0; i < esperados.size(); ++i) EXPECT_EQ(pasan({i, OpcionBusqueda::Nombre, {}}), esperados[i]) << i;
  // Status and words together.
  EXPECT_EQ(pasan({1, OpcionBusqueda::Nombre, {"MARTILLO"}}), QList<int>{1});
  EXPECT_EQ(catalogo::TextoEstatus("S"), QStringLiteral("Susp. compras y ventas"));
  EXPECT_EQ(catalogo::TextoEstatus("X"), QString());
}

TEST(ClavesDeArticulo, KeyPassedShownAndSearched) {
  using catalogo::ClaveMostrada;
  using catalogo::ClaveParaAgregar;
  const QString claves = QStringLiteral("A0001^7501234000011^a-77");
  struct Caso {
    OpcionBusqueda opcion;
    QStringList palabras;
    const char* pasada;
    const char* mostrada;
  };
  const Caso casos[] = {
      {OpcionBusqueda::Clave, {}, "", "A0001"},                              // no words: first key, none passed
      {OpcionBusqueda::Clave, {"0011", "750"}, "7501234000011", "7501234000011"},  // the secondary key that holds every word
      {OpcionBusqueda::Clave, {"A-77"}, "", "a-77"},  // found in capitals, but passed and shown compared as stored: the last key
      {OpcionBusqueda::Clave, {"ZZ"}, "", "a-77"},
      {OpcionBusqueda::Nombre, {"0011"}, "", "7501234000011"},  // by name nothing is passed; the cell still shows the matching key
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(ClaveParaAgregar(claves, c.opcion, c.palabras), QString::fromUtf8(c.pasada)) << c.palabras.join(' ').toStdString();
    EXPECT_EQ(ClaveMostrada(claves, c.palabras), QString::fromUtf8(c.mostrada)) << c.palabras.join(' ').toStdString();
  }
}

}  // namespace
