// Loading a memory table from a query on a real embedded database.
#include "plataforma/datos/memtable.h"
#include "plataforma/datos/memtable_model.h"
#include "plataforma/fb/fb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using datos::MemTable;
using datos::TipoCampo;

// art has one column of each declared type the load maps; vacia is never written, so it always
// loads null. muchos holds the bulk rows for CienMilFilas.
const char* const kEsquema = R"(
create table art (
  id integer not null primary key,
  clave varchar(20),
  nombre varchar(60),
  precio numeric(18,4),
  costo double precision,
  grande bigint,
  alta date,
  cambio timestamp,
  nota blob sub_type text,
  vacia varchar(5));
create table muchos (id integer not null primary key, clave varchar(20), cantidad double precision);
)";

// The suite's database: created once, rows put back before each test.
class CargaTest : public ::testing::Test {
 protected:
  // Runs once per suite: the temporary folder holds the database file, which is created and given
  // the schema before any test; TearDownTestSuite closes the database before deleting the folder.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    // The embedded engine keeps its lock files there and does not make the folder.
    const QString bloqueos = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!bloqueos.isEmpty()) QDir().mkpath(bloqueos);
    db_ = std::make_unique<fb::Database>();
    db_->crear(parametros());
    fb::Transaction tr(*db_);
    fb::Script::ejecutar(*db_, tr, QString::fromUtf8(kEsquema));
  }
  static void TearDownTestSuite() {
    db_.reset();
    dir_.reset();
  }
  static fb::ParametrosConexion parametros() {
    fb::ParametrosConexion p;
    p.base = dir_->filePath(QStringLiteral("carga.fdb"));
    p.usuario = QStringLiteral("SYSDBA");
    return p;
  }

  // Each test starts from the same three art rows; the third is null in every written column
  // except id, for the null checks.
  void SetUp() override {
    ejecuta(QStringLiteral("delete from art"));
    inserta(1, QStringLiteral("A1"), QStringLiteral("Ñandú de peluche"), fb::Numerico{12345678, 4}, 2.5,
            QDate(2024, 3, 5));
    inserta(2, QStringLiteral("B2"), QStringLiteral("Caja"), fb::Numerico{5, 4}, 0.25, QDate(2023, 12, 31));
    inserta(3, fb::nulo, fb::nulo, fb::nulo, fb::nulo, fb::nulo);
  }

  // Commits at once, so each write is complete before the test's own query runs on the same
  // transaction object.
  void ejecuta(const QString& sql) {
    fb::Query q(*db_, tr_);
    q.setSql(sql);
    q.exec();
    tr_.commit();
  }

  // grande, cambio and nota derive from id: row 1 gets 10000000000, 2024-01-01 08:30 and a note;
  // row 2 gets 20000000000 and 2024-01-02 08:30 with no note; row 3 gets nulls.
  void inserta(int id, fb::Valor clave, fb::Valor nombre, fb::Valor precio, fb::Valor costo, fb::Valor alta) {
    fb::Query q(*db_, tr_);
    q.setSql(QStringLiteral(
        "insert into art (id, clave, nombre, precio, costo, grande, alta, cambio, nota) "
        "values (:id, :clave, :nombre, :precio, :costo, :grande, :alta, :cambio, :nota)"));
    q.bind(QStringLiteral("id"), id);
    q.bind(QStringLiteral("clave"), clave);
    q.bind(QStringLiteral("nombre"), nombre);
    q.bind(QStringLiteral("precio"), precio);
    q.bind(QStringLiteral("costo"), costo);
    q.bind(QStringLiteral("grande"), id == 3 ? fb::Valor(fb::nulo) : fb::Valor(std::int64_t{10000000000LL} * id));
    q.bind(QStringLiteral("alta"), alta);
    q.bind(QStringLiteral("cambio"), id == 3 ? fb::Valor(fb::nulo) : fb::Valor(QDateTime(QDate(2024, 1, id), QTime(8, 30))));
    q.bind(QStringLiteral("nota"), id == 1 ? fb::Valor(QStringLiteral("nota larga")) : fb::Valor(fb::nulo));
    q.exec();
    tr_.commit();
  }

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline std::unique_ptr<fb::Database> db_;
  // Built for each test from db_, which SetUpTestSuite has already created.
  fb::Transaction tr_{*db_};
};

TEST_F(CargaTest, SinCamposLosTomaDeLasColumnas) {
  MemTable t;
  fb::Query q(*db_, tr_);
  // With no fields defined, loadFrom builds them from the query's columns, in select order and
  // named in uppercase as the engine reports them.
  q.setSql(QStringLiteral("select id, clave, precio, costo, grande, alta, cambio, nota, vacia from art order by id"));
  t.loadFrom(q);
  ASSERT_EQ(t.fieldNames(),
            (QStringList{"ID", "CLAVE", "PRECIO", "COSTO", "GRANDE", "ALTA", "CAMBIO", "NOTA", "VACIA"}));
  // Types follow the declared columns: NUMERIC(18,4) is money, a text blob a memo.
  const std::vector<TipoCampo> tipos = {TipoCampo::Integer, TipoCampo::String,   TipoCampo::Currency,
                                        TipoCampo::Float,   TipoCampo::Int64,    TipoCampo::Date,
                                        TipoCampo::DateTime, TipoCampo::Memo,    TipoCampo::String};
  for (int c = 0; c < t.fieldCount(); ++c) EXPECT_EQ(t.field(c).tipo, tipos[c]) << t.field(c).nombre.toStdString();
  ASSERT_EQ(t.recordCount(), 3);
  EXPECT_EQ(t.recNo(), 0);
  EXPECT_EQ(t.asString(QStringLiteral("clave")), "A1");
  // precio was stored as 12345678 at scale 4, so it reads back as 1234.5678.
  EXPECT_DOUBLE_EQ(t.asFloat(QStringLiteral("precio")), 1234.5678);
  EXPECT_EQ(t.asInt64(QStringLiteral("grande")), 10000000000LL);
  EXPECT_EQ(t.value(QStringLiteral("alta")).toDate(), QDate(2024, 3, 5));
  EXPECT_EQ(t.value(QStringLiteral("cambio")).toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(8, 30)));
  EXPECT_EQ(t.asString(QStringLiteral("nota")), "nota larga");
  t.last();
  // The last row was inserted with nulls in every column except id, so each of them loads as an
  // invalid QVariant.
  for (int c = 1; c < t.fieldCount(); ++c) EXPECT_FALSE(t.value(c).isValid()) << c;
}

TEST_F(CargaTest, ConCamposLlenaLosDelMismoNombre) {
  MemTable t;
  // With length 1, "A1" is cut to "A" on load.
  t.addField(QStringLiteral("Clave"), TipoCampo::String, 1);  // shorter than the column
  t.addField(QStringLiteral("nombre"), TipoCampo::String, 60);
  t.addField(QStringLiteral("Precio"), TipoCampo::Currency);
  t.addField(QStringLiteral("Activo"), TipoCampo::Boolean);  // no column: stays null
  fb::Query q(*db_, tr_);
  // id and costo have no matching field and are skipped; fields match columns by name regardless
  // of case and order.
  q.setSql(QStringLiteral("select id, nombre, clave, precio, costo from art where id < :hasta order by id"));
  q.bind(QStringLiteral("hasta"), 3);
  t.loadFrom(q);
  ASSERT_EQ(t.fieldCount(), 4);
  ASSERT_EQ(t.recordCount(), 2);
  EXPECT_EQ(t.asString(QStringLiteral("Clave")), "A");
  EXPECT_EQ(t.asString(QStringLiteral("Nombre")), QStringLiteral("Ñandú de peluche"));
  // Currency keeps the scaled integer: 12345678 at four decimals, compared exactly.
  EXPECT_EQ(t.asInt64(QStringLiteral("Precio")), 12345678);  // exact, not through a double
  EXPECT_FALSE(t.value(QStringLiteral("Activo")).isValid());
  t.next();
  EXPECT_EQ(t.asInt64(QStringLiteral("Precio")), 5);
  // loadFrom leaves the query closed once it has read the rows.
  EXPECT_FALSE(q.abierta());
}

// Row 99 is replaced by the three loaded rows, with a single model reset and no row inserts.
TEST_F(CargaTest, RecargarReemplazaLasFilasConUnReinicio) {
  MemTable t;
  t.addField(QStringLiteral("ID"), TipoCampo::Integer);
  t.appendRecord({99});
  datos::MemTableModel modelo(&t);
  QSignalSpy reinicios(&modelo, &QAbstractItemModel::modelReset);
  QSignalSpy insertadas(&modelo, &QAbstractItemModel::rowsInserted);
  fb::Query q(*db_, tr_);
  q.setSql(QStringLiteral("select id from art order by id"));
  t.loadFrom(q);
  EXPECT_EQ(reinicios.count(), 1);
  EXPECT_EQ(insertadas.count(), 0);
  EXPECT_EQ(modelo.rowCount(), 3);
  EXPECT_EQ(modelo.data(modelo.index(0, 0)).toString(), "1");
}

TEST_F(CargaTest, ConsultaQueFallaDejaLaTablaComoEstaba) {
  MemTable t;
  t.addField(QStringLiteral("ID"), TipoCampo::Integer);
  t.appendRecord({7});
  fb::Query q(*db_, tr_);
  q.setSql(QStringLiteral("select id from no_existe"));
  // The engine error surfaces as fb::Error, and row 7 is left in place.
  EXPECT_THROW(t.loadFrom(q), fb::Error);
  ASSERT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.asInteger(QStringLiteral("ID")), 7);
  // A value the field cannot hold fails the load as a whole, too.
  q.setSql(QStringLiteral("select clave as id from art"));
  // Text such as "A1" cannot fill an Integer field, so the whole load fails with datos::Error
  // rather than keeping partial rows.
  EXPECT_THROW(t.loadFrom(q), datos::Error);
  EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(CargaTest, CienMilFilas) {
  constexpr int n = 100000;
  fb::Query llena(*db_, tr_);
  // Parameter checking is turned off because the :i inside the block is the block's own variable,
  // not a value to bind.
  llena.setParamCheck(false);
  llena.setSql(QStringLiteral(
      "execute block as declare i integer = 0; begin "
      "delete from muchos; "
      "while (i < 100000) do begin "
      "insert into muchos (id, clave, cantidad) values (:i, 'K' || :i, :i * 0.5); i = i + 1; end end"));
  llena.exec();
  tr_.commit();

  MemTable t;
  fb::Query q(*db_, tr_);
  q.setSql(QStringLiteral("select id, clave, cantidad from muchos"));
  QElapsedTimer reloj;
  reloj.start();
  // Only the load is timed; the bound checked below is ten seconds, and the time is printed for
  // reference.
  t.loadFrom(q);
  const qint64 carga = reloj.elapsed();
  ASSERT_EQ(t.recordCount(), n);
  // CLAVE is indexed before locate; K77777 carries cantidad 77777 * 0.5, as the block inserted it.
  t.addIndex(QStringLiteral("CLAVE"));
  ASSERT_TRUE(t.locate(QStringLiteral("CLAVE"), QStringLiteral("K77777")));
  EXPECT_DOUBLE_EQ(t.asFloat(QStringLiteral("CANTIDAD")), 77777 * 0.5);
  EXPECT_LT(carga, 10000);
  std::printf("100000 filas cargadas en %lld ms\n", static_cast<long long>(carga));
}

}  // namespace
