// Which article rows the list shows and which key a row stands for.
#include "catalogo/articulos_lista_store.h"
#include "catalogo/filtro_articulos.h"
#include "comun/busqueda.h"

#include <gtest/gtest.h>

#include <vector>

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

// Whether one article row with these keys and name passes a search of
// `texto` by `opcion`. With the searched field a filter field (`enBloque`)
// the table keeps it in capitals; without, the row's is upper-cased as it
// is tested.
bool pasaSola(const char* claves, const char* nombre, OpcionBusqueda opcion, const char* texto, bool enBloque) {
  datos::MemTable t;
  catalogo::ArticulosListaStore::CreaCampos(t, QString());
  t.appendRecord({1, QString::fromUtf8(claves), QString::fromUtf8(nombre), "S", "N", "A", "L"});
  const CriterioBusqueda criterio{0, opcion, comun::PalabrasBusqueda(QString::fromUtf8(texto))};
  if (enBloque) t.setFilterFields(catalogo::CamposDeCriterio(criterio));
  t.setFilter([&criterio](const datos::Registro& r) { return catalogo::PasaCriterio(r, criterio); });
  t.setFiltered(true);
  return t.recordCount() == 1;
}

// Names stored in capitals are searched where they are; any other name is
// searched in capitals, accents and letters that grow in capitals included.
TEST(FiltroArticulos, ANameIsSearchedInCapitalsWhateverItsLetters) {
  struct Caso {
    const char* nombre;
    const char* texto;
    bool pasa;
  };
  const Caso casos[] = {
      {"LÁPIZ DE GRAFITO", "lápiz", true},   {"LÁPIZ DE GRAFITO", "lapiz", false},
      {"lápiz de grafito", "LÁPIZ GRAF", true}, {"ÑANDÚ ñandú", "ñandú ñandú", true},
      {"ÑANDÚ", "ñandú ñandú", false},        {"Maßband", "MASS", true},
      {"MOD. 12 mod", "mod mod 1", true},     {"MOD. 12", "mod mod", false},
      {"Pinza~{}", "ZA~{", true},             {"", "a", false},
      {"PIñA", "piña", true},                  {"ÉPOCA", "época", true},
  };
  for (const bool enBloque : {false, true})
    for (const Caso& c : casos)
      EXPECT_EQ(pasaSola("A1", c.nombre, OpcionBusqueda::Nombre, c.texto, enBloque), c.pasa)
          << c.nombre << " / " << c.texto << (enBloque ? " (en bloque)" : "");
}

// The key column searched key by key: a key holds every word or the row
// does not pass, empty keys included.
TEST(FiltroArticulos, EachKeyOfTheColumnOnItsOwn) {
  struct Caso {
    const char* claves;
    const char* texto;
    bool pasa;
  };
  const Caso casos[] = {
      {"AB^CD", "b c", false},         // the words in two keys
      {"AB^CD", "bc", false},          // a word across the separator
      {"AB^CD", "cd", true},           // the last key
      {"ab^^cd", "c d", true},         // after an empty key
      {"^X-1", "x-1", true},           // an empty first key
      {"X-1^", "1", true},             // an empty last key
      {"A0001^7501234000011", "a0 11", false},
      {"A0001^7501234000011", "750 011", true},
      {"A0001^7501234000011", "^", false},  // the separator is in no key
      {"", "a", false},
  };
  for (const bool enBloque : {false, true})
    for (const Caso& c : casos)
      EXPECT_EQ(pasaSola(c.claves, "Nombre", OpcionBusqueda::Clave, c.texto, enBloque), c.pasa)
          << c.claves << " / " << c.texto << (enBloque ? " (en bloque)" : "");
}

TEST(Refina, SameOptionAStatusKeptOrNarrowedAndWordsTypedOn) {
  struct Caso {
    const char* nombre;
    CriterioBusqueda antes;
    CriterioBusqueda ahora;
    bool refina;
  };
  const OpcionBusqueda nombre = OpcionBusqueda::Nombre;
  const Caso casos[] = {
      {"one more word", {0, nombre, {"MOD"}}, {0, nombre, {"MOD", "1"}}, true},
      {"the last word grown", {2, nombre, {"MOD"}}, {2, nombre, {"MODE"}}, true},
      {"a word removed", {0, nombre, {"MOD", "1"}}, {0, nombre, {"MOD"}}, false},
      {"another option", {0, nombre, {"MOD"}}, {0, OpcionBusqueda::Clave, {"MOD"}}, false},
      {"from every status to one", {0, nombre, {"MOD"}}, {5, nombre, {"MOD"}}, true},
      {"an unknown index keeps every status too", {9, nombre, {}}, {1, nombre, {}}, true},
      {"from one status to every status", {5, nombre, {"MOD"}}, {0, nombre, {"MOD"}}, false},
      {"from one status to another", {1, nombre, {}}, {2, nombre, {}}, false},
      {"status narrowed but a word removed", {0, nombre, {"MOD"}}, {1, nombre, {}}, false},
  };
  for (const Caso& c : casos) EXPECT_EQ(catalogo::Refina(c.antes, c.ahora), c.refina) << c.nombre;
}

// Two lists given the same criteria one after another; after each one, the
// first tests again only the rows it shows whenever Refina allows it, as the
// window does (its searched field a filter field, kept in capitals), and the
// second tests every row, upper-casing each as it goes. Rows appended,
// renamed or deleted between two searches reach both.
class RefinarBusquedaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (datos::MemTable* t : {&dentro_, &completa_}) {
      catalogo::ArticulosListaStore::CreaCampos(*t, QString());
      int id = 0;
      for (const char* const* f : kFilas)
        t->appendRecord({++id, QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), "S", "N", f[2], QString::fromUtf8(f[3])});
      t->setFilter([this](const datos::Registro& r) { return catalogo::PasaCriterio(r, criterio_); });
      t->setFiltered(true);
    }
  }
  static QList<int> ids(const datos::MemTable& t) {
    QList<int> r;
    for (int i = 0; i < t.recordCount(); ++i) r << t.valueAt(i, 0).toInt();
    return r;
  }
  // keys, name, status, line
  static constexpr const char* kFilas[][4] = {
      {"A0001^7501234000011", "Martillo de uña mod. 01", "A", "Herramientas"},
      {"A0002^7501234000028", "Desarmador plano", "B", "Herramientas"},
      {"A0003", "MARTILLO MARTILLO", "C", "Tornillería"},
      {"a0004^X-99", "Pinzas", "S", "Pinturas"},
      {"A0005^A0005-B", "Martillo de bola mod. 11", "A", "Herramientas"},
      {"A0011", "MARTILLOMART", "B", "Herrajes"},
      {"B0001^A00", "Mart", "A", "Herramientas"},
      {"C0001", "Tornillo mod. 1 de 1", "A", "Tornillería"},
  };
  CriterioBusqueda criterio_;
  datos::MemTable dentro_;
  datos::MemTable completa_;
};

TEST_F(RefinarBusquedaTest, NarrowingShowsTheRowsOfAFullRefilterInTheirOrder) {
  // Before a search: a row appended, the first row shown given another
  // searched text, or that row deleted, in both lists.
  enum class Cambio { Ninguno, Agrega, Renombra, Borra };
  struct Paso {
    int estatus;
    const char* texto;
    Cambio cambio = Cambio::Ninguno;
    const char* dato = nullptr;
  };
  struct Caso {
    OpcionBusqueda opcion;
    const char* orden;
    std::vector<Paso> pasos;
  };
  const Caso casos[] = {
      // Typed on a letter at a time, a word repeated, the last word grown,
      // then words taken back (the full refilter).
      {OpcionBusqueda::Nombre, "NOMBRE",
       {{0, "m"}, {0, "ma"}, {0, "mar"}, {0, "mart"}, {0, "mart "}, {0, "mart m"}, {0, "mart ma"}, {0, "mart mart"},
        {0, "mart mar"}, {0, "mart"}, {0, "mart o"}, {0, "mart o 1"}, {0, "mart o 11"}, {0, "mart o 1"},
        {0, "mart o"}, {0, ""}}},
      {OpcionBusqueda::Nombre, "CLAVE_ARTICULO",
       {{0, "mod"}, {0, "mod 1"}, {0, "mod 1 1"}, {0, "mod 1 1 1"}, {0, "mod 1 1"}, {0, "mod 1"}, {0, "mod"}}},
      // The status with the words: from every status to one narrows, back does not.
      {OpcionBusqueda::Nombre, "NOMBRE",
       {{0, "mar"}, {1, "mar"}, {1, "mart"}, {0, "mart"}, {0, "martillo"}, {2, "martillo"}, {2, "martillo martillo"},
        {3, "martillo martillo"}, {0, "martillo martillo"}}},
      // Every key of a row searched, each one on its own.
      {OpcionBusqueda::Clave, "CLAVE_ARTICULO",
       {{0, "a"}, {0, "a0"}, {0, "a00"}, {0, "a000"}, {0, "a000 5"}, {0, "a000 5 5"}, {0, "a000 5"}, {0, "a00"},
        {0, "a00 0"}, {0, "a00 0 0"}, {0, "a00 0 0 0"}, {5, "a00 0 0 0"}}},
      {OpcionBusqueda::Linea, "LINEA", {{0, "h"}, {0, "her"}, {0, "herr"}, {0, "herra"}, {0, "herr"}, {1, "herr"}}},
      // The rows change between searches: what the list keeps in capitals follows them.
      {OpcionBusqueda::Nombre, "NOMBRE",
       {{0, "mod"}, {0, "mod", Cambio::Agrega, "Pinza mod. 12"}, {0, "mod 1"}, {0, "mod 1", Cambio::Renombra, "Lima"},
        {0, "mod 12"}, {0, "mod", Cambio::Renombra, "lima MOD. 1"}, {0, "mod 1"}, {0, "mod 1", Cambio::Borra},
        {0, "mod 1 1"}, {0, "mod"}, {0, "", Cambio::Agrega, "Ñandú mod. 2"}, {0, "ñ"}, {0, "ñandú mod 2"}}},
      // Sorted by key and searched by name: a renamed row keeps its place in
      // the order kept from one search to the next, and the names kept in
      // capitals are made again in that order; a word taken back filters
      // every row in it again.
      {OpcionBusqueda::Nombre, "CLAVE_ARTICULO",
       {{0, "mart"}, {0, "mart", Cambio::Renombra, "Tenaza mod. 7"}, {0, "mart o"}, {0, "mod"},
        {0, "mod", Cambio::Renombra, "martillo MOD. 7"}, {0, "mod 7"}, {0, "mod 7 mart"}, {0, "mod"}, {0, "m"}}},
      {OpcionBusqueda::Clave, "CLAVE_ARTICULO",
       {{0, "a0"}, {0, "a0", Cambio::Renombra, "z0001^a0077"}, {0, "a0 7"}, {0, "a0 77", Cambio::Agrega, "a0770^Q"},
        {0, "a07"}, {0, "a07", Cambio::Borra}, {0, "a077"}, {0, "q"}}},
  };
  int nuevo = 100;
  const auto cambia = [&](datos::MemTable& t, const Paso& p, int campo) {
    switch (p.cambio) {
      case Cambio::Ninguno: return;
      case Cambio::Agrega:
        t.appendRecord({nuevo, QString::fromUtf8(p.dato), QString::fromUtf8(p.dato), "S", "N", "A", "Herramientas"});
        return;
      case Cambio::Renombra:
        t.first();
        t.setValue(campo, QString::fromUtf8(p.dato));
        t.post();
        return;
      case Cambio::Borra:
        t.first();
        t.deleteRecord();
        return;
    }
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.orden);
    criterio_ = {0, c.opcion, {}};
    dentro_.sortBy(QString::fromUtf8(c.orden));
    completa_.sortBy(QString::fromUtf8(c.orden));
    for (const Paso& p : c.pasos) {
      ++nuevo;
      for (datos::MemTable* t : {&dentro_, &completa_}) cambia(*t, p, catalogo::CampoDeOpcion(c.opcion));
      ASSERT_EQ(ids(dentro_), ids(completa_)) << "after the change before \"" << p.texto << "\"";
      const CriterioBusqueda antes = criterio_;
      criterio_ = {p.estatus, c.opcion, comun::PalabrasBusqueda(QString::fromUtf8(p.texto))};
      dentro_.setFilterFields(catalogo::CamposDeCriterio(criterio_));
      if (catalogo::Refina(antes, criterio_)) dentro_.refilterWithin();
      else dentro_.refilter();
      completa_.refilter();
      ASSERT_EQ(ids(dentro_), ids(completa_)) << p.estatus << " \"" << p.texto << "\"";
    }
  }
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
