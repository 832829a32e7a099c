// DDL scripts: splitting on the terminator, and running statement by statement.
#include "base_temporal.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptDividir, Casos) {
  struct Caso {
    const char* nombre;
    QString texto;
    QStringList esperadas;
  };
  const std::vector<Caso> casos = {
      {"punto y coma", "create table a (x int); create table b (y int);",
       {"create table a (x int)", "create table b (y int)"}},
      {"última sin terminador", "select 1 from rdb$database;\n  select 2 from rdb$database  \n",
       {"select 1 from rdb$database", "select 2 from rdb$database"}},
      {"vacías fuera", ";;  ;\n; select 1 from rdb$database;;", {"select 1 from rdb$database"}},
      {"comentarios fuera", "-- una; linea\nselect 1 /* a; b */ from rdb$database; /* fin; */",
       {"select 1   from rdb$database"}},
      {"comillas respetadas", "insert into t values ('a;b', 'it''s; --no', \"x;y\"); select 2 from z;",
       {"insert into t values ('a;b', 'it''s; --no', \"x;y\")", "select 2 from z"}},
      {"q-literal", "select q'{a'; b}' from z; select 3 from z", {"select q'{a'; b}' from z", "select 3 from z"}},
      {"set term",
       "create table a (x int);\nSET TERM ^ ;\ncreate procedure p as begin x = 1; y = 2; end^\n"
       "create trigger t for a before insert as begin new.x = 1; end ^\nset term ; ^\ncommit work;\nselect 1 from z;",
       {"create table a (x int)", "create procedure p as begin x = 1; y = 2; end",
        "create trigger t for a before insert as begin new.x = 1; end", "commit work", "select 1 from z"}},
      {"terminador de dos caracteres", "set term !! ;\nselect 1 from z!!\nselect 2; from z !!set term ;!!\nselect 3 from z;",
       {"select 1 from z", "select 2; from z", "select 3 from z"}},
      {"comentario sin cerrar", "select 1 from z; /* nunca; termina", {"select 1 from z"}},
  };
  // The case's name goes with each failure so it can be found in the list.
  for (const Caso& c : casos) {
    EXPECT_EQ(fb::Script::dividir(c.texto), c.esperadas) << c.nombre;
  }
}

// The database starts without a schema, and each test creates its own table (s1, s2, s3) so the
// tests do not collide on one shared database.
class ScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { base_ = new prueba::BaseTemporal(QStringLiteral("script")); }
  static void TearDownTestSuite() { delete base_; }
  void SetUp() override { db_.conectar(base_->parametros()); }

  static inline prueba::BaseTemporal* base_ = nullptr;
  fb::Database db_;
  fb::Transaction tr_{db_};
};

// The procedure's :id and :nombre must reach the server as written, not be bound as parameters.
// The script's own COMMIT and the final statement leave tr_ inactive, and 0 means no statement was
// skipped.
TEST_F(ScriptTest, CreaYUsaLoCreadoConProcedimientosQueNombranVariables) {
  const QString script = QStringLiteral(R"(
    create table s1 (id integer, nombre varchar(20));
    -- the procedure names its variables as :VAR, which are no parameters here
    set term ^ ;
    create procedure s1_agrega (id integer) as
      declare variable nombre varchar(20) = 'Operación';
    begin
      insert into s1 (id, nombre) values (:id, :nombre);
    end^
    set term ; ^
    execute procedure s1_agrega(7);
    COMMIT;
    insert into s1 (id, nombre) values (8, 'a;b');
  )");
  EXPECT_EQ(fb::Script::ejecutar(db_, tr_, script), 0);
  EXPECT_FALSE(tr_.activa());
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select nombre from s1 where id = 7")).aString(), "Operación");
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select nombre from s1 where id = 8")).aString(), "a;b");
}

// The callback gets the failing statement's text and its error. Returning true skips that
// statement and goes on, and ejecutar returns how many were skipped. The duplicate 1 is skipped
// and 2 is inserted, so the table holds 2 rows.
TEST_F(ScriptTest, AlFallarDecideSiSeSigue) {
  const QString script = QStringLiteral(
      "create table s2 (id integer not null primary key);"
      "insert into s2 values (1);"
      "insert into s2 values (1);"
      "insert into s2 values (2);");
  QStringList fallidas;
  const int saltadas = fb::Script::ejecutar(db_, tr_, script, [&](const QString& sentencia, const fb::Error& e) {
    EXPECT_EQ(e.codigo(), fb::codigo::uniqueKey);
    fallidas.append(sentencia);
    return true;
  });
  EXPECT_EQ(saltadas, 1);
  EXPECT_EQ(fallidas, QStringList{"insert into s2 values (1)"});
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select count(*) from s2")).aInt(), 2);
  EXPECT_FALSE(tr_.activa());
}

// Without a callback the error is thrown, but the work done before it stays: the table and the
// first row, for a count of 1.
TEST_F(ScriptTest, SinAlFallarOAlNoSeguirSeLanzaElErrorYLoAnteriorQueda) {
  const QString script = QStringLiteral(
      "create table s3 (id integer not null primary key);"
      "insert into s3 values (1);"
      "insert into s3 values (1);"
      "insert into s3 values (2);");
  EXPECT_THROW(fb::Script::ejecutar(db_, tr_, script), fb::Error);
  EXPECT_FALSE(tr_.activa());  // the failed statement's work was rolled back
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select count(*) from s3")).aInt(), 1);

  prueba::ejecuta(db_, QStringLiteral("delete from s3"));
  int llamadas = 0;
  const QString resto = QStringLiteral("insert into s3 values (5); insert into s3 values (5); insert into s3 values (6);");
  // On the first call ++llamadas makes 1, and 1 > 1 is false, so the script stops at the duplicate
  // 5 and throws. Only the first 5 remains, and the 6 is never inserted.
  EXPECT_THROW(fb::Script::ejecutar(db_, tr_, resto, [&](const QString&, const fb::Error&) { return ++llamadas > 1; }),
               fb::Error);
  EXPECT_EQ(llamadas, 1);
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select count(*) from s3")).aInt(), 1);
}

}  // namespace
