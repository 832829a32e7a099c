// Lookup lists filled from catalogue tables of a real embedded database.
#include "comun/listas.h"

#include "apoyo/dialogos_guion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/fb/fb.h"
#include "plataforma/vista/lookup_combo.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using datos::MemTable;

// Almacen 20's name is longer than the 30 characters the memory table keeps, so its truncation
// shows. The naturaleza and id_interno values feed the LlenaComboNaturaleza cases.
const char* const kEsquema = R"(
create table conceptos_in (concepto_in_id integer not null primary key, nombre varchar(50),
  naturaleza char(1), id_interno char(1));
create table almacenes (almacen_id integer not null primary key, nombre varchar(60));
insert into conceptos_in values (1, 'Salida por venta', 'S', null);
insert into conceptos_in values (2, 'Salida interna', 'S', 'U');
insert into conceptos_in values (3, 'Entrada por compra', 'E', null);
insert into conceptos_in values (4, 'Ajuste de salida', 'S', 'A');
insert into conceptos_in values (5, 'Entrada interna', 'E', 'U');
insert into conceptos_in values (6, 'Traspaso de salida', 'S', 'T');
insert into almacenes values (10, 'Tienda');
insert into almacenes values (20, 'Bodega central de la zona norte del estado');
insert into almacenes values (30, 'Almacen general');
)";

class ListasTest : public ::testing::Test {
 protected:
  // One database serves the whole suite. The transaction, query, table, combo and seam are fixture
  // members, so each test gets them fresh.
  static void SetUpTestSuite() {
    apoyo::aseguraAplicacion();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    // The embedded engine keeps its lock files there and does not make the folder.
    const QString bloqueos = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!bloqueos.isEmpty()) QDir().mkpath(bloqueos);
    fb::ParametrosConexion p;
    p.base = dir_->filePath(QStringLiteral("listas.fdb"));
    p.usuario = QStringLiteral("SYSDBA");
    db_ = std::make_unique<fb::Database>();
    db_->crear(p);
    fb::Transaction tr(*db_);
    fb::Script::ejecutar(*db_, tr, QString::fromUtf8(kEsquema));
  }
  static void TearDownTestSuite() {
    // The database is released before its temporary folder is deleted.
    db_.reset();
    dir_.reset();
  }

  // Ids and names of the memory table, in its order.
  static QList<QPair<int, QString>> filas(MemTable& t) {
    QList<QPair<int, QString>> r;
    for (int p = 0; p < t.recordCount(); ++p) r.append({t.valueAt(p, 0).toInt(), t.valueAt(p, 1).toString()});
    return r;
  }

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline std::unique_ptr<fb::Database> db_;
  // Member initializers run per test, after SetUpTestSuite has created db_.
  fb::Transaction tr_{*db_};
  fb::Query q_{*db_, tr_};
  MemTable mem_;
  vista::LookupCombo combo_;
  apoyo::DialogosGuion guion_;
};

using Filas = QList<QPair<int, QString>>;

TEST_F(ListasTest, LlenaComboOrdenaPorNombreYEligeElPrimero) {
  // Name order puts 30 first, and that row becomes current and the combo's choice. The NOMBRE
  // field is sized 30, so the long name is cut to 30 characters. The query is left closed and no
  // dialog is shown.
  const comun::ListaLeida r = comun::LlenaCombo(combo_, QStringLiteral("ALMACENES"), QStringLiteral("ALMACEN_ID"),
                                                QStringLiteral("NOMBRE"), mem_, q_);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.filas, 3);
  ASSERT_EQ(mem_.fieldCount(), 2);
  EXPECT_EQ(mem_.field(0).nombre, "ALMACEN_ID");
  EXPECT_EQ(mem_.field(0).tipo, datos::TipoCampo::Integer);
  EXPECT_EQ(mem_.field(1).tipo, datos::TipoCampo::String);
  EXPECT_EQ(mem_.field(1).tamano, 30);
  EXPECT_EQ(mem_.field(1).etiqueta, "NOMBRE");
  EXPECT_EQ(filas(mem_), (Filas{{30, "Almacen general"}, {20, "Bodega central de la zona nort"}, {10, "Tienda"}}));
  EXPECT_EQ(mem_.recNo(), 0);
  EXPECT_EQ(combo_.keyValue().toInt(), 30);
  EXPECT_EQ(combo_.currentText(), "Almacen general");
  EXPECT_EQ(combo_.keyField(), "ALMACEN_ID");
  EXPECT_FALSE(q_.abierta());
  EXPECT_TRUE(guion_.llamadas().empty());
}

TEST_F(ListasTest, RellenarSustituyeCamposYFilas) {
  // Two fills over a table that already had a Float field and a row: fields and rows are replaced
  // each time, leaving 3 rows, not 7.
  mem_.addField(QStringLiteral("Viejo"), datos::TipoCampo::Float);
  mem_.appendRecord({1.5});
  comun::LlenaCombo(combo_, QStringLiteral("ALMACENES"), QStringLiteral("ALMACEN_ID"), QStringLiteral("NOMBRE"),
                    mem_, q_);
  comun::LlenaCombo(combo_, QStringLiteral("ALMACENES"), QStringLiteral("ALMACEN_ID"), QStringLiteral("NOMBRE"),
                    mem_, q_);
  EXPECT_EQ(mem_.fieldNames(), (QStringList{"ALMACEN_ID", "NOMBRE"}));
  EXPECT_EQ(mem_.recordCount(), 3);
  EXPECT_EQ(combo_.count(), 3);
}

struct CasoNaturaleza {
  const char* nombre;
  const char* tabla;
  const char* campoId;
  const char* naturaleza;
  Filas esperadas;
};

TEST_F(ListasTest, LlenaComboNaturaleza) {
  // For CONCEPTOS_IN, "S" keeps the S rows except id_interno 'U' (1, 4 and 6, not 2). Any other
  // value keeps the E rows except 'U' (only 3). The table name matches in any case, and another
  // table ignores naturaleza.
  const std::vector<CasoNaturaleza> casos = {
      {"salidas no internas", "CONCEPTOS_IN", "CONCEPTO_IN_ID", "S",
       {{4, "Ajuste de salida"}, {1, "Salida por venta"}, {6, "Traspaso de salida"}}},
      {"cualquier otra: entradas", "CONCEPTOS_IN", "CONCEPTO_IN_ID", "X", {{3, "Entrada por compra"}}},
      {"el nombre de la tabla en minúsculas es la misma tabla", "conceptos_in", "concepto_in_id", "S",
       {{4, "Ajuste de salida"}, {1, "Salida por venta"}, {6, "Traspaso de salida"}}},
      {"otra tabla no mira la naturaleza", "ALMACENES", "ALMACEN_ID", "S",
       {{30, "Almacen general"}, {20, "Bodega central de la zona nort"}, {10, "Tienda"}}},
  };
  for (const CasoNaturaleza& c : casos) {
    SCOPED_TRACE(c.nombre);
    comun::LlenaComboNaturaleza(combo_, QString::fromUtf8(c.tabla), QString::fromUtf8(c.campoId),
                                QStringLiteral("NOMBRE"), mem_, q_, QString::fromUtf8(c.naturaleza));
    EXPECT_EQ(filas(mem_), c.esperadas);
    // The combo's key always follows the first row of the ordered result.
    EXPECT_EQ(combo_.keyValue().toInt(), c.esperadas.front().first);
  }
  EXPECT_TRUE(guion_.llamadas().empty());
}

// The failure comes back as the server's text, for the caller to show; the
// routine shows nothing and chooses nothing in the combo.
TEST_F(ListasTest, SentenciaQueFallaDevuelveSuTextoYDejaElCombo) {
  const comun::ListaLeida r = comun::LlenaCombo(combo_, QStringLiteral("NO_EXISTE"), QStringLiteral("ID"),
                                                QStringLiteral("NOMBRE"), mem_, q_);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.falla->contains(QStringLiteral("NO_EXISTE"))) << r.falla->toStdString();
  EXPECT_EQ(r.filas, 0);
  EXPECT_EQ(combo_.count(), 0);
  EXPECT_FALSE(combo_.keyValue().isValid());
  EXPECT_TRUE(guion_.llamadas().empty());
}

TEST_F(ListasTest, NombresInseguroRechazadosAntesDeLaSentencia) {
  const std::vector<std::array<const char*, 3>> casos = {
      {"ALMACENES where 1=1 --", "ALMACEN_ID", "NOMBRE"},
      {"ALMACENES", "ALMACEN_ID, (select first 1 nombre from conceptos_in) as x", "NOMBRE"},
      {"ALMACENES", "ALMACEN_ID", "NOMBRE from almacenes; --"},
      {"", "ALMACEN_ID", "NOMBRE"},
  };
  // The Previo field and the query text act as markers. If either changes, a refused name still
  // reached the table or the query.
  mem_.addField(QStringLiteral("Previo"), datos::TipoCampo::Integer);
  mem_.appendRecord({7});
  q_.setSql(QStringLiteral("select 1 from rdb$database"));
  for (const auto& c : casos) {
    SCOPED_TRACE(c[0] + std::string(" / ") + c[1] + " / " + c[2]);
    EXPECT_FALSE(
        comun::LlenaCombo(combo_, QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2]), mem_, q_)
            .ok());
    EXPECT_FALSE(
        comun::LlenaTabla(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2]), mem_, q_).ok());
    // Nothing reached the query or the table.
    EXPECT_EQ(q_.sql(), "select 1 from rdb$database");
    EXPECT_EQ(mem_.fieldNames(), QStringList{"Previo"});
    EXPECT_EQ(mem_.recordCount(), 1);
  }
  EXPECT_TRUE(guion_.llamadas().empty());
}

TEST_F(ListasTest, LlenaTablaSinCombo) {
  // Same fill and ordering as LlenaCombo, without touching a combo.
  const comun::ListaLeida r =
      comun::LlenaTabla(QStringLiteral("ALMACENES"), QStringLiteral("ALMACEN_ID"), QStringLiteral("NOMBRE"), mem_, q_);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.filas, 3);
  EXPECT_EQ(filas(mem_), (Filas{{30, "Almacen general"}, {20, "Bodega central de la zona nort"}, {10, "Tienda"}}));
  EXPECT_EQ(mem_.recNo(), 0);
  EXPECT_TRUE(guion_.llamadas().empty());
}

TEST_F(ListasTest, LlenaTablaQueFallaDevuelveSuTexto) {
  // As with LlenaCombo, the server's text naming the missing table comes back and nothing is
  // shown.
  const comun::ListaLeida r =
      comun::LlenaTabla(QStringLiteral("NO_EXISTE"), QStringLiteral("ID"), QStringLiteral("NOMBRE"), mem_, q_);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.falla->contains(QStringLiteral("NO_EXISTE"))) << r.falla->toStdString();
  EXPECT_TRUE(guion_.llamadas().empty());
}

}  // namespace
