// What the server reports reaches callers as fb::Error with its codes.
#include "base_temporal.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Movimiento's cuenta_id references cuenta, so inserting a movimiento whose cuenta_id is not in
// cuenta is refused, and cuenta's rows cannot be deleted while movimiento still points at them.
const char* const kEsquema = R"(
create table cuenta (id integer not null primary key, saldo integer);
create table movimiento (id integer not null primary key,
  cuenta_id integer references cuenta (id));
)";

// Every test in the suite shares one temporary database. Each test connects its own db_ and starts
// from a single account: id 1 with saldo 100.
class ErroresTest : public ::testing::Test {
 protected:
  // The suite owns base_ as a raw pointer, creating it once here and deleting it in
  // TearDownTestSuite.
  static void SetUpTestSuite() { base_ = new prueba::BaseTemporal(QStringLiteral("errores"), kEsquema); }
  static void TearDownTestSuite() { delete base_; }

  // Movimiento is emptied before cuenta because its rows reference cuenta, so the reverse order
  // could be refused by the foreign key.
  void SetUp() override {
    db_.conectar(base_->parametros());
    prueba::ejecuta(db_, QStringLiteral("delete from movimiento"));
    prueba::ejecuta(db_, QStringLiteral("delete from cuenta"));
    prueba::ejecuta(db_, QStringLiteral("insert into cuenta (id, saldo) values (1, 100)"));
  }

  // Returns the fb::Error that f throws. If f throws nothing, it records a non-fatal failure and
  // returns an empty error so the caller's checks still run and fail. Exceptions of other types
  // pass through.
  static fb::Error errorDe(const std::function<void()>& f) {
    try {
      f();
    } catch (const fb::Error& e) {
      return e;
    }
    ADD_FAILURE() << "no error";
    return fb::Error({}, {});
  }

  // The same Query takes one statement after another, so a test can reuse it once a statement has
  // failed.
  static void ejecuta(fb::Query& q, const QString& sql) {
    q.setSql(sql);
    q.exec();
  }

  static inline prueba::BaseTemporal* base_ = nullptr;
  fb::Database db_;
  // tr_ is declared after db_ so that db_ already exists when tr_ is built on it.
  fb::Transaction tr_{db_};
};

// A's uncommitted update holds row 1, so b's update of the same row from the other connection
// fails. Deadlock is the first code, with updateConflict further down a list of at least two
// codes.
TEST_F(ErroresTest, ConflictoDeFilaEntreDosConexiones) {
  prueba::Conexion otra(*base_);
  fb::Transaction trOtra(otra.db);
  fb::Query a(db_, tr_);
  fb::Query b(otra.db, trOtra);
  ejecuta(a, QStringLiteral("update cuenta set saldo = 1 where id = 1"));
  const fb::Error e = errorDe([&] { ejecuta(b, QStringLiteral("update cuenta set saldo = 2 where id = 1")); });
  EXPECT_EQ(e.codigo(), fb::codigo::deadlock);
  ASSERT_FALSE(e.codigos().empty());
  EXPECT_EQ(e.codigos().front(), e.codigo());
  EXPECT_TRUE(e.contiene(fb::codigo::updateConflict));
  EXPECT_GE(e.codigos().size(), 2u);
  EXPECT_EQ(e.categoria(), fb::Categoria::Bloqueo);
  EXPECT_EQ(e.sqlState().size(), 5);
  EXPECT_FALSE(e.texto().isEmpty());
  // what() carries the same text as texto().
  EXPECT_STREQ(e.what(), e.texto().toStdString().c_str());
  // The failed statement leaves the other transaction usable.
  EXPECT_TRUE(trOtra.activa());
  // Ending both transactions releases row 1.
  tr_.commit();
  trOtra.rollback();
}

// Reserving cuenta for writing makes the other connection's update fail with lockConflict,
// categorised as Conflicto rather than Bloqueo. Once the reservation commits, the same Query b
// succeeds.
TEST_F(ErroresTest, TablaReservadaParaEscrituraProtegida) {
  prueba::Conexion otra(*base_);
  fb::Transaction reserva(db_, {.reservarEscritura = {QStringLiteral("cuenta")}});
  reserva.start();
  fb::Transaction trOtra(otra.db);
  fb::Query b(otra.db, trOtra);
  const fb::Error e = errorDe([&] { ejecuta(b, QStringLiteral("update cuenta set saldo = 2 where id = 1")); });
  EXPECT_EQ(e.codigo(), fb::codigo::lockConflict);
  EXPECT_EQ(e.categoria(), fb::Categoria::Conflicto);
  reserva.commit();
  trOtra.rollback();
  ejecuta(b, QStringLiteral("update cuenta set saldo = 2 where id = 1"));  // free again
  trOtra.commit();
}

// SetUp already inserted id 1, so inserting it again breaks the primary key. No cuenta has id 99,
// so the movimiento insert breaks the foreign key.
TEST_F(ErroresTest, LlaveDuplicadaYLlaveForanea) {
  fb::Query q(db_, tr_);
  const fb::Error dup = errorDe([&] { ejecuta(q, QStringLiteral("insert into cuenta (id) values (1)")); });
  EXPECT_EQ(dup.codigo(), fb::codigo::uniqueKey);
  EXPECT_EQ(dup.categoria(), fb::Categoria::Duplicado);
  EXPECT_EQ(dup.sqlState(), "23000");
  EXPECT_TRUE(dup.texto().contains(QStringLiteral("CUENTA")));

  const fb::Error fk = errorDe([&] { ejecuta(q, QStringLiteral("insert into movimiento (id, cuenta_id) values (1, 99)")); });
  EXPECT_EQ(fk.codigo(), fb::codigo::foreignKey);
  EXPECT_EQ(fk.categoria(), fb::Categoria::LlaveForanea);
}

// A statement that fails to prepare still gives a non-zero code but only category Otra. The
// transaction and the Query stay usable, and 100 is the saldo written by SetUp.
TEST_F(ErroresTest, SentenciaQueNoPrepara) {
  fb::Query q(db_, tr_);
  const fb::Error e = errorDe([&] { ejecuta(q, QStringLiteral("select * from no_existe")); });
  EXPECT_NE(e.codigo(), 0);
  EXPECT_EQ(e.categoria(), fb::Categoria::Otra);
  EXPECT_TRUE(e.texto().contains(QStringLiteral("NO_EXISTE")));
  EXPECT_TRUE(tr_.activa());
  ejecuta(q, QStringLiteral("select saldo from cuenta"));  // the same Query goes on working
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.campo(0).aInt(), 100);
}

// Errors built straight from a code list, with no server involved.
TEST(ErrorCategoria, ElPrimerCodigoConCategoriaDecide) {
  using fb::Categoria;
  const std::vector<std::pair<std::vector<std::int64_t>, Categoria>> casos = {
      {{335544336, 335544451, 335544878}, Categoria::Bloqueo},
      {{335544345, 335544878}, Categoria::Conflicto},
      {{335544349}, Categoria::Duplicado},
      {{335544548}, Categoria::Duplicado},
      {{335544665, 335544349}, Categoria::Duplicado},
      {{335544466}, Categoria::LlaveForanea},
      {{335544472}, Categoria::Login},
      {{335544721}, Categoria::ConexionPerdida},
      {{335544726}, Categoria::ConexionPerdida},
      {{335544727}, Categoria::ConexionPerdida},
      {{335544421}, Categoria::ConexionPerdida},
      {{335544856}, Categoria::ConexionPerdida},
      {{335544741}, Categoria::ConexionPerdida},
      {{335544648}, Categoria::ConexionPerdida},
      {{335544528}, Categoria::ConexionPerdida},
      {{335544569, 335544665}, Categoria::Duplicado},
      {{335544321, 335544914}, Categoria::Otra},
      {{}, Categoria::Otra},
  };
  // codigo() is always the list's first code, or 0 for the empty list. That same value is printed
  // to name the failing case.
  for (const auto& [codigos, esperada] : casos) {
    const fb::Error e(codigos, QStringLiteral("x"));
    EXPECT_EQ(e.categoria(), esperada) << (codigos.empty() ? 0 : codigos.front());
    EXPECT_EQ(e.codigo(), codigos.empty() ? 0 : codigos.front());
  }
}

}  // namespace
