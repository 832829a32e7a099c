// Rows written many to a statement (fb::Lote) and the affected-row count
// asked for only when wanted.
#include "base_temporal.h"
#include "plataforma/fb/lote.h"

#include <gtest/gtest.h>

namespace {

const char* const kEsquema = R"(
create table lin (id integer not null primary key, doc integer not null, art integer not null,
  clave varchar(20), cantidad decimal(15,2), captura timestamp, dia date);
create generator gen_lin;
set term ^ ;
create trigger lin_id for lin before insert as
begin
  if (new.id = -1) then new.id = gen_id(gen_lin, 1);
end^
set term ; ^
)";

const QString kInserta = QStringLiteral(
    "INSERT INTO LIN (ID, DOC, ART, CLAVE, CANTIDAD, CAPTURA, DIA)\n"
    "VALUES (-1, :DOC, :ART, :CLAVE, :CANTIDAD, :CAPTURA, :DIA);");

class LoteTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.conectar(base_.parametros()); }

  fb::Lote lote(int filas) {
    return fb::Lote(db_, tr_, {{QStringLiteral("DOC"), QStringLiteral("INTEGER")}},
                    {{QStringLiteral("ART"), QStringLiteral("INTEGER")},
                     {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
                     {QStringLiteral("CANTIDAD"), QStringLiteral("DECIMAL(15,2)")},
                     {QStringLiteral("CAPTURA"), QStringLiteral("TIMESTAMP")},
                     {QStringLiteral("DIA"), QStringLiteral("DATE")}},
                    kInserta, filas);
  }
  // Writes `n` rows in batches of `porLote`; row i has article i + 1.
  void escribe(int n, int porLote, int doc = 7) {
    fb::Lote l = lote(porLote);
    l.inicia({doc});
    for (int i = 0; i < n; ++i)
      l.agrega({i + 1, QStringLiteral("K%1").arg(i + 1), 0.5 + i, QDateTime(QDate(2024, 5, 10), QTime(9, 0, i % 60)),
                QDate(2024, 5, 10)});
    l.termina();
  }
  int cuenta(const QString& donde = QStringLiteral("1 = 1")) {
    return prueba::lee(db_, QStringLiteral("select count(*) from lin where ") + donde).aInt();
  }

  prueba::BaseTemporal base_{QStringLiteral("lote"), QString::fromUtf8(kEsquema)};
  fb::Database db_;
  fb::Transaction tr_{db_};
};

// Every row once, in the order added, with its values, whatever the batch
// boundary: one row, exactly one batch, a batch and one row, several batches
// and a tail.
TEST_F(LoteTest, CadaFilaUnaVezEnSuOrdenEnCualquierFrontera) {
  struct Caso { int filas, porLote; };
  for (const Caso c : {Caso{1, 50}, Caso{50, 50}, Caso{51, 50}, Caso{127, 25}}) {
    SCOPED_TRACE(testing::Message() << c.filas << " filas de " << c.porLote);
    prueba::ejecuta(db_, QStringLiteral("delete from lin"));
    escribe(c.filas, c.porLote);
    tr_.commit();
    EXPECT_EQ(cuenta(), c.filas);
    EXPECT_EQ(cuenta(QStringLiteral("doc = 7")), c.filas);
    // One row per article, and the ids follow the order the rows were added.
    EXPECT_EQ(prueba::lee(db_, QStringLiteral("select count(distinct art) from lin")).aInt(), c.filas);
    EXPECT_EQ(cuenta(QStringLiteral("id - (select min(id) from lin) <> art - 1")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("clave <> 'K' || art or cantidad <> art - 0.5 or dia <> date '2024-05-10'")), 0);
  }
}

// A second run of the same batch, shorter than a batch, goes in the full
// batch's statement already prepared: its rows only, none of the first run's.
TEST_F(LoteTest, UnaSegundaCorridaCortaSoloLlevaSusFilas) {
  fb::Lote l = lote(50);
  for (const auto& [doc, n] : {std::pair{1, 60}, std::pair{2, 3}}) {
    l.inicia({doc});
    for (int i = 0; i < n; ++i) l.agrega({i + 1, QStringLiteral("K"), 1.0, fb::nulo, fb::nulo});
    l.termina();
  }
  tr_.commit();
  EXPECT_EQ(cuenta(QStringLiteral("doc = 1")), 60);
  EXPECT_EQ(cuenta(QStringLiteral("doc = 2")), 3);
  EXPECT_EQ(cuenta(), 63);
}

// Values go through the same conversions as a single row's parameters:
// rounding to the column's scale, NULL, and a text too long for its column
// refused by the server with its own error.
TEST_F(LoteTest, ConvierteComoUnaSentenciaDeUnaFila) {
  fb::Lote l = lote(10);
  l.inicia({3});
  l.agrega({1, fb::nulo, 1.005, fb::nulo, fb::nulo});
  l.agrega({2, QStringLiteral("Ñandú"), 2.004, fb::nulo, fb::nulo});
  l.termina();
  tr_.commit();
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select cantidad from lin where art = 1")).aNumerico(), (fb::Numerico{101, 2}));
  EXPECT_TRUE(prueba::lee(db_, QStringLiteral("select clave from lin where art = 1")).esNulo());
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select clave from lin where art = 2")).aString(), QStringLiteral("Ñandú"));

  fb::Lote largo = lote(10);
  largo.inicia({4});
  largo.agrega({3, QStringLiteral("123456789012345678901"), 1.0, fb::nulo, fb::nulo});
  try {
    largo.termina();
    FAIL() << "el servidor debía rechazar la clave";
  } catch (const fb::Error& e) {
    EXPECT_TRUE(e.contiene(335544321)) << e.what();  // string truncation
  }
}

// A row refused in the middle of the second batch fails that batch; the
// transaction rolled back keeps nothing of the first one either.
TEST_F(LoteTest, UnaFilaRechazadaEnMedioDeUnLoteDeshaceTodo) {
  prueba::ejecuta(db_, QStringLiteral("alter table lin add constraint lin_positiva check (cantidad >= 0)"));
  fb::Lote l = lote(20);
  l.inicia({5});
  EXPECT_THROW(
      {
        for (int i = 0; i < 45; ++i) l.agrega({i + 1, QStringLiteral("K"), i == 30 ? -1.0 : 1.0, fb::nulo, fb::nulo});
        l.termina();
      },
      fb::Error);
  tr_.rollback();
  EXPECT_EQ(cuenta(), 0);
}

// The size a caller chooses must keep the statement under the server's
// limits: a batch too long to send is refused before it reaches the server.
TEST_F(LoteTest, UnLoteMasLargoQueUnaSentenciaSeRechaza) {
  EXPECT_THROW(lote(2000), fb::Error);
  EXPECT_LE(lote(300).texto(300).size(), fb::Lote::kTextoMaximo);
}

// The count of affected rows is right whenever it is asked for, also after
// the statement ran again with other values, and after an automatic commit.
TEST_F(LoteTest, FilasAfectadasCuandoSeLasPide) {
  escribe(5, 10);
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("update lin set cantidad = 0 where art <= :hasta"));
  q.bind(QStringLiteral("hasta"), 3);
  q.exec();
  EXPECT_EQ(q.filasAfectadas(), 3);
  EXPECT_EQ(q.filasAfectadas(), 3);
  q.bind(QStringLiteral("hasta"), 0);
  q.exec();
  EXPECT_EQ(q.filasAfectadas(), 0);
  q.setSql(QStringLiteral("select art from lin"));
  q.exec();
  EXPECT_EQ(q.filasAfectadas(), 0);
  q.close();
  fb::Query auto_(db_, tr_);
  auto_.setAutoCommit(true);
  auto_.setSql(QStringLiteral("delete from lin where art > 1"));
  auto_.exec();
  EXPECT_FALSE(tr_.activa());
  EXPECT_EQ(auto_.filasAfectadas(), 4);
}

}  // namespace
