// Statements, transactions and attachments as the program uses them.
#include "base_temporal.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// The temporary base runs this schema. SET TERM switches the terminator to ^ so the semicolons
// inside trigger and procedure bodies do not end the statement early. The trigger replaces only an
// id of -1 with the next value of gen_art, which is why tests insert -1 to get a generated id.
// dobles emits one row for each n from desde to hasta. marca has no outputs, so executing it
// yields no row.
const char* const kEsquema = R"(
create table art (id integer not null primary key, nombre varchar(40), precio numeric(15,4));
create generator gen_art;
set term ^ ;
create trigger art_id for art before insert as
begin
  if (new.id = -1) then new.id = gen_id(gen_art, 1);
end^
create procedure dobles (desde integer, hasta integer) returns (n integer, doble integer) as
begin
  n = desde;
  while (n <= hasta) do begin
    doble = n * 2;
    suspend;
    n = n + 1;
  end
end^
create procedure suma (a integer, b numeric(15,4)) returns (total numeric(15,4), texto varchar(20)) as
begin
  total = a + b;
  texto = 'total ' || total;
end^
create procedure marca (id integer) as
begin
  insert into art (id, nombre) values (:id, 'marcado');
end^
set term ; ^
)";

// One temporary database serves the whole suite. Each test gets its own connection in db_ and a
// table art emptied by SetUp, so rows never carry over from one test to the next.
class SentenciasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { base_ = new prueba::BaseTemporal(QStringLiteral("sentencias"), kEsquema); }
  static void TearDownTestSuite() { delete base_; }

  void SetUp() override {
    db_.conectar(base_->parametros());
    prueba::ejecuta(db_, QStringLiteral("delete from art"));
  }

  int cuenta(fb::Database& db) { return prueba::lee(db, QStringLiteral("select count(*) from art")).aInt(); }

  static inline prueba::BaseTemporal* base_ = nullptr;
  fb::Database db_;
  // Declared after db_ because it is built from it. Members are destroyed in reverse order, so tr_
  // goes before the connection it refers to.
  fb::Transaction tr_{db_};
};

// Both rows insert id -1, so the trigger assigns the ids and RETURNING reports the generated
// values. Consecutive gen_id calls step by one, hence ids[1] == ids[0] + 1.
TEST_F(SentenciasTest, ReturningDevuelveElIdQueDioElTrigger) {
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("insert into art (id, nombre) values (:id, :nombre) returning id, nombre"));
  std::vector<std::int64_t> ids;
  for (const char* nombre : {"uno", "dos"}) {
    q.bind(QStringLiteral("id"), -1).bind(QStringLiteral("nombre"), QString::fromLatin1(nombre));
    q.exec();
    // An INSERT ... RETURNING leaves no open cursor. Its single returned row is still read with
    // fetch, and a second fetch reports none.
    EXPECT_FALSE(q.abierta());
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.campo(QStringLiteral("nombre")).aString(), QString::fromLatin1(nombre));
    // Field lookup ignores case: "ID" finds the returned column id.
    ids.push_back(q.campo(QStringLiteral("ID")).aInt64());
    EXPECT_FALSE(q.fetch());
  }
  EXPECT_GT(ids[0], 0);
  EXPECT_EQ(ids[1], ids[0] + 1);
  tr_.commit();
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select max(id) from art")).aInt64(), ids[1]);
}

// With auto-commit the transaction ends inside exec, yet the returned row stays readable through
// fetch afterwards.
TEST_F(SentenciasTest, ReturningConAutoCommitConservaLaFila) {
  fb::Query q(db_, tr_);
  q.setAutoCommit(true);
  q.setSql(QStringLiteral("insert into art (id, nombre) values (-1, 'x') returning id"));
  q.exec();
  EXPECT_FALSE(tr_.activa());
  ASSERT_TRUE(q.fetch());
  EXPECT_GT(q.campo(0).aInt64(), 0);
}

// Worked example: desde 3 and hasta 5 give n = 3, 4, 5 and doble = 6, 8, 10. The cursor is open
// after exec and closes once fetch runs past the last row.
TEST_F(SentenciasTest, ProcedimientoSeleccionable) {
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("select n, doble from dobles(:desde, :hasta)"));
  q.bind(QStringLiteral("desde"), 3).bind(QStringLiteral("hasta"), 5);
  q.exec();
  EXPECT_TRUE(q.abierta());
  std::vector<int> dobles;
  while (q.fetch()) dobles.push_back(q.campo(QStringLiteral("doble")).aInt());
  EXPECT_EQ(dobles, (std::vector<int>{6, 8, 10}));
  EXPECT_FALSE(q.abierta());
}

TEST_F(SentenciasTest, ProcedimientoEjecutable) {
  // Numerico{5,1} is 0.5, so total = 2 + 0.5 = 2.5, which at the column's scale 4 is {25000,4}.
  // texto concatenates it as '2.5000'. Asking the returned row for a name it lacks throws
  // fb::Error.
  const auto fila = fb::ejecutaProcedimiento(db_, tr_, QStringLiteral("suma"), {2, fb::Numerico{5, 1}});
  ASSERT_TRUE(fila);
  EXPECT_EQ((*fila)[QStringLiteral("total")].aNumerico(), (fb::Numerico{25000, 4}));
  EXPECT_EQ((*fila)[QStringLiteral("TEXTO")].aString(), "total 2.5000");
  EXPECT_EQ((*fila)[0].aDouble(), 2.5);
  EXPECT_THROW((*fila)[QStringLiteral("otro")], fb::Error);

  fb::Query q(db_, tr_);
  // An EXECUTE PROCEDURE run through a plain Query also returns its outputs as one row: a = 4 plus
  // the literal 1 gives 5.0000, that is {50000,4}.
  q.setSql(QStringLiteral("execute procedure suma(:a, 1)"));
  q.bind(QStringLiteral("a"), 4);
  q.exec();
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.campo(0).aNumerico(), (fb::Numerico{50000, 4}));

  // MARCA has no outputs, so the result is an empty optional. The upper-case name still finds the
  // procedure. Its insert of id 9 is the only row counted after the commit.
  EXPECT_FALSE(fb::ejecutaProcedimiento(db_, tr_, QStringLiteral("MARCA"), {std::int32_t{9}}));
  tr_.commit();
  EXPECT_EQ(cuenta(db_), 1);
}

TEST_F(SentenciasTest, NombresMalosSeRechazanAntesDeTocarLaBase) {
  // One name carries SQL after a valid identifier and the other is empty. Both fail the identifier
  // check in genId and in ejecutaProcedimiento alike.
  for (const QString& nombre : {QStringLiteral("gen_art, 1) from rdb$database; --"), QStringLiteral("")}) {
    EXPECT_THROW(fb::genId(db_, tr_, nombre), fb::Error);
    EXPECT_THROW(fb::ejecutaProcedimiento(db_, tr_, nombre, {}), fb::Error);
  }
  EXPECT_FALSE(tr_.activa());  // nothing reached the server, not even a start
  // Without a step genId advances the generator by one. A step of 10 moves it from a to a + 10,
  // and a step of 0 reads the current value without moving it, so the result stays a + 10. The
  // upper-case name reaches the same generator.
  const std::int64_t a = fb::genId(db_, tr_, QStringLiteral("gen_art"));
  EXPECT_EQ(fb::genId(db_, tr_, QStringLiteral("GEN_ART"), 10), a + 10);
  EXPECT_EQ(fb::genId(db_, tr_, QStringLiteral("gen_art"), 0), a + 10);
}

TEST_F(SentenciasTest, AutoCommitTerminaLaTransaccionYUnSelectNo) {
  // A second connection sees only committed data, so its count of 1 proves that auto-commit
  // committed the insert.
  prueba::Conexion otra(*base_);
  fb::Query q(db_, tr_);
  q.setAutoCommit(true);
  q.setSql(QStringLiteral("insert into art (id, nombre) values (1, 'a')"));
  q.exec();
  EXPECT_FALSE(tr_.activa());
  EXPECT_EQ(cuenta(otra.db), 1);

  // A SELECT under auto-commit leaves the transaction running, even after fetch has reported the
  // end of the rows.
  q.setSql(QStringLiteral("select count(*) from art"));
  q.exec();
  EXPECT_TRUE(tr_.activa());
  ASSERT_TRUE(q.fetch());
  EXPECT_FALSE(q.fetch());
  EXPECT_TRUE(tr_.activa());
}

TEST_F(SentenciasTest, SinAutoStartLaTransaccionDebeEstarActiva) {
  fb::Query q(db_, tr_);
  // With auto-start off, exec requires the caller to have started the transaction already. It
  // throws until tr_.start() runs.
  q.setAutoStart(false);
  q.setSql(QStringLiteral("select count(*) from art"));
  EXPECT_THROW(q.exec(), fb::Error);
  tr_.start();
  q.exec();
  EXPECT_TRUE(q.fetch());
}

TEST_F(SentenciasTest, VariasTransaccionesEnUnaConexionVenLoQueLesToca) {
  // Three transactions share one connection: escribe writes, leeRc uses default parameters, and
  // foto is a read-only Concurrency snapshot. The snapshot is fixed by its first statement. After
  // foto.commit, the next query starts a new transaction whose snapshot includes the committed
  // row.
  fb::Transaction escribe(db_);
  fb::Transaction leeRc(db_);
  fb::ParametrosTransaccion instantanea;
  instantanea.escritura = false;
  instantanea.aislamiento = fb::Aislamiento::Concurrency;
  fb::Transaction foto(db_, instantanea);
  fb::Query ins(db_, escribe);
  fb::Query rc(db_, leeRc);
  fb::Query snap(db_, foto);
  const auto total = [](fb::Query& q) {
    q.setSql(QStringLiteral("select count(*) from art"));
    q.exec();
    EXPECT_TRUE(q.fetch());
    return q.campo(0).aInt();
  };
  EXPECT_EQ(total(snap), 0);  // the snapshot starts here
  ins.setSql(QStringLiteral("insert into art (id) values (1)"));
  ins.exec();
  EXPECT_EQ(total(rc), 0);  // uncommitted work is nobody else's
  escribe.commit();
  EXPECT_EQ(total(rc), 1);
  EXPECT_EQ(total(snap), 0);
  foto.commit();
  EXPECT_EQ(total(snap), 1);
}

TEST_F(SentenciasTest, CommitRetainingSigueActivaYPublicaLoHecho) {
  prueba::Conexion otra(*base_);
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("insert into art (id) values (1)"));
  q.exec();
  EXPECT_EQ(q.filasAfectadas(), 1);
  // commitRetaining publishes the insert but keeps tr_ active. The later rollback undoes only the
  // update made after it, so the other connection still reads nombre as NULL.
  tr_.commitRetaining();
  EXPECT_TRUE(tr_.activa());
  EXPECT_EQ(cuenta(otra.db), 1);
  q.setSql(QStringLiteral("update art set nombre = 'b'"));
  q.exec();
  tr_.rollback();
  EXPECT_TRUE(prueba::lee(otra.db, QStringLiteral("select nombre from art")).esNulo());
}

// One prepared insert is reused across three transactions. Ids 1 and 3 are committed and id 2 is
// rolled back, which leaves 2 rows. Each exec after a commit or rollback starts tr_ again.
TEST_F(SentenciasTest, LaSentenciaPreparadaSobreviveAlFinDeSuTransaccion) {
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("insert into art (id) values (:id)"));
  for (int id = 1; id <= 3; ++id) {
    q.bind(QStringLiteral("id"), id);
    q.exec();
    if (id == 2) tr_.rollback();
    else tr_.commit();
  }
  EXPECT_EQ(cuenta(db_), 2);
}

TEST_F(SentenciasTest, ElFinDeLaTransaccionCierraLosCursoresPeroDejaLaFilaLeida) {
  prueba::ejecuta(db_, QStringLiteral("insert into art (id, nombre) values (1, 'uno')"));
  prueba::ejecuta(db_, QStringLiteral("insert into art (id, nombre) values (2, 'dos')"));
  fb::Query lista(db_, tr_);
  lista.setSql(QStringLiteral("select nombre from art order by id"));
  lista.exec();
  ASSERT_TRUE(lista.fetch());
  // The commit closes the cursor. campo still returns the row fetched last, but fetch reports no
  // further rows.
  tr_.commit();
  EXPECT_FALSE(lista.abierta());
  EXPECT_EQ(lista.campo(0).aString(), "uno");
  EXPECT_FALSE(lista.fetch());
  lista.exec();  // a new run starts the transaction again
  ASSERT_TRUE(lista.fetch());
  EXPECT_EQ(lista.campo(0).aString(), "uno");
}

TEST_F(SentenciasTest, MilesDeFilasConUnaSentenciaPreparada) {
  // 20000 binds of one prepared statement. The 4 second limit covers preparing, every insert and
  // the commit.
  constexpr int kFilas = 20000;
  fb::Query q(db_, tr_);
  QElapsedTimer reloj;
  reloj.start();
  q.setSql(QStringLiteral("insert into art (id, nombre, precio) values (:id, :nombre, :precio)"));
  for (int i = 1; i <= kFilas; ++i) {
    q.bind(QStringLiteral("id"), i)
        .bind(QStringLiteral("nombre"), QStringLiteral("Artículo %1").arg(i))
        .bind(QStringLiteral("precio"), i * 0.25);
    q.exec();
  }
  tr_.commit();
  EXPECT_LT(reloj.elapsed(), 4000);
  EXPECT_EQ(cuenta(db_), kFilas);
  // Each precio is i * 0.25, so the sum is 0.25 * n(n+1)/2, which is 2500 * n(n+1)/2 at scale 4.
  // For n = 20000 that is 2500 * 200010000 = 500025000000, far beyond int32, hence the cast to
  // int64 before multiplying.
  EXPECT_EQ(prueba::lee(db_, QStringLiteral("select sum(precio) from art")).aNumerico(),
            (fb::Numerico{static_cast<std::int64_t>(kFilas) * (kFilas + 1) / 2 * 2500, 4}));
}

TEST_F(SentenciasTest, DesconectarDeshaceYDejaTodoListoParaVolver) {
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("insert into art (id) values (:id)"));
  q.bind(QStringLiteral("id"), 1);
  q.exec();
  // Disconnecting ends tr_ without committing, so the inserted row 1 is undone.
  db_.desconectar();
  EXPECT_FALSE(db_.conectado());
  EXPECT_FALSE(tr_.activa());
  EXPECT_THROW(q.exec(), fb::Error);

  // conectar with no arguments reconnects with the parameters of the earlier call. The count of 0
  // shows the uncommitted row 1 was undone.
  db_.conectar();
  EXPECT_EQ(cuenta(db_), 0);
  q.bind(QStringLiteral("id"), 2);
  q.exec();  // prepared again on the new attachment
  tr_.commit();
  EXPECT_EQ(cuenta(db_), 1);
}

TEST_F(SentenciasTest, ElDestructorDeLaTransaccionDeshace) {
  {
    fb::Transaction tr(db_);
    fb::Query q(db_, tr);
    q.setSql(QStringLiteral("insert into art (id) values (1)"));
    q.exec();
  }
  {
    fb::Transaction tr(db_);
    fb::TransactionGuard guarda(tr);
    fb::Query q(db_, tr);
    q.setSql(QStringLiteral("insert into art (id) values (2)"));
    q.exec();
  }
  EXPECT_EQ(cuenta(db_), 0);
  fb::TransactionGuard guarda(tr_);
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("insert into art (id) values (3)"));
  q.exec();
  guarda.commit();
  EXPECT_EQ(cuenta(db_), 1);
}

// The connection is destroyed while its transaction and query are still alive. They remain usable
// objects: they report inactive, throw on start and exec, return false from fetch, and can still
// be destroyed.
TEST_F(SentenciasTest, LaBaseDestruidaAntesQueSusTransaccionesYConsultas) {
  auto db = std::make_unique<fb::Database>();
  db->conectar(base_->parametros());
  auto tr = std::make_unique<fb::Transaction>(*db);
  auto q = std::make_unique<fb::Query>(*db, *tr);
  q->setSql(QStringLiteral("select id from art"));
  q->exec();
  db.reset();
  EXPECT_FALSE(tr->activa());
  EXPECT_THROW(tr->start(), fb::Error);
  EXPECT_THROW(q->exec(), fb::Error);
  EXPECT_FALSE(q->fetch());
  tr.reset();
  q.reset();
}

TEST_F(SentenciasTest, LaTransaccionDestruidaAntesQueSusConsultas) {
  auto tr = std::make_unique<fb::Transaction>(db_);
  fb::Query q(db_, *tr);
  q.setSql(QStringLiteral("select id from art"));
  q.exec();
  // Destroying the transaction closes the query's cursor. A later exec throws because the query
  // has no transaction left.
  tr.reset();
  EXPECT_FALSE(q.abierta());
  EXPECT_THROW(q.exec(), fb::Error);
}

// Schema probes read the catalogue, whose names are padded UNICODE_FSS text.
TEST_F(SentenciasTest, ConsultaAlCatalogoConNombresRecortados) {
  // The catalogue stores names in upper case, so the bound values are upper case too. The padded
  // name comes back without its trailing blanks and compares equal to "PRECIO".
  const auto campo = fb::valorUnico(db_, tr_,
                                    QStringLiteral("select rdb$field_name from rdb$relation_fields "
                                                   "where rdb$relation_name = :tabla and rdb$field_name = :campo"),
                                    {{QStringLiteral("tabla"), QStringLiteral("ART")}, {QStringLiteral("campo"), QStringLiteral("PRECIO")}});
  ASSERT_TRUE(campo);
  EXPECT_EQ(campo->aString(), "PRECIO");
  // valorUnico returns an empty optional when the query yields no row.
  EXPECT_FALSE(fb::valorUnico(db_, tr_, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :t"),
                              {{QStringLiteral("t"), QStringLiteral("NO_HAY")}}));
}

TEST_F(SentenciasTest, UsuarioConectado) { EXPECT_EQ(db_.usuarioConectado(), "SYSDBA"); }

TEST_F(SentenciasTest, ConectarAUnArchivoQueNoExisteFalla) {
  fb::Database db;
  fb::ParametrosConexion p = base_->parametros();
  p.base = base_->carpeta() + QStringLiteral("/no_existe.fdb");
  try {
    db.conectar(p);
    ADD_FAILURE() << "connected";
  } catch (const fb::Error& e) {
    // A nonzero codigo marks an error reported by the server, as opposed to the layer's own
    // errors, which carry code 0.
    EXPECT_NE(e.codigo(), 0);
    EXPECT_FALSE(e.texto().isEmpty());
  }
  EXPECT_FALSE(db.conectado());
}

TEST_F(SentenciasTest, CrearYEliminarUnaBase) {
  fb::Database db;
  fb::ParametrosConexion p = base_->parametros();
  p.base = base_->carpeta() + QStringLiteral("/efimera.fdb");
  // 4096 is the page size, read back from mon$database together with dialect 3.
  db.crear(p, 4096);
  fb::Transaction tr(db);
  EXPECT_EQ(fb::valorUnico(db, tr, QStringLiteral("select mon$sql_dialect from mon$database"))->aInt(), 3);
  EXPECT_EQ(fb::valorUnico(db, tr, QStringLiteral("select mon$page_size from mon$database"))->aInt(), 4096);
  tr.commit();
  // eliminar removes the database file and leaves db disconnected.
  db.eliminar();
  EXPECT_FALSE(db.conectado());
  EXPECT_FALSE(QFile::exists(p.base));
}

// A statement kept by the attachment serves the next query of its text, on
// any transaction, until the schema changes or the attachment goes.
TEST_F(SentenciasTest, UnaSentenciaConservadaSirveALaSiguienteConsultaDeSuTexto) {
  prueba::ejecuta(db_, QStringLiteral("insert into art (id, nombre) values (1, 'uno')"));
  const QString sql = QStringLiteral("select nombre from art where id = :id");
  // lee returns the row's value and the number of kept statements counted while its query is still
  // alive. A count of 0 there means the query took the kept statement out of the attachment's
  // store. The statement returns to the store when the query is destroyed.
  const auto lee = [&](fb::Transaction& tr, bool conservada) {
    fb::Query q(db_, tr);
    q.setConservada(conservada);
    q.setSql(sql);
    q.bind(QStringLiteral("id"), 1);
    const auto fila = q.unaFila();
    const std::size_t mientras = db_.sentenciasConservadas();
    return std::pair{fila ? fila->campos.at(0).aString() : QString(), mientras};
  };
  EXPECT_EQ(lee(tr_, true), (std::pair{QStringLiteral("uno"), std::size_t{0}}));
  EXPECT_EQ(db_.sentenciasConservadas(), 1u);
  fb::Transaction otra(db_, {.escritura = false});
  EXPECT_EQ(lee(otra, true), (std::pair{QStringLiteral("uno"), std::size_t{0}}));  // it took the kept one
  EXPECT_EQ(lee(otra, false), (std::pair{QStringLiteral("uno"), std::size_t{1}}));  // one not kept prepares its own
  EXPECT_EQ(db_.sentenciasConservadas(), 1u);
  otra.commit();

  // Two alive at once leave one kept; the oldest go past the limit.
  {
    // a takes the kept statement and b prepares another. When both are destroyed, the store keeps
    // only one statement for the text.
    fb::Query a(db_, tr_), b(db_, tr_);
    for (fb::Query* q : {&a, &b}) {
      q->setConservada(true);
      q->setSql(sql);
      q->bind(QStringLiteral("id"), 1);
      q->exec();
    }
  }
  EXPECT_EQ(db_.sentenciasConservadas(), 1u);
  // Forty distinct texts are each marked to be kept. The store is bounded, so the count ends below
  // 40 but not at zero.
  for (int i = 0; i < 40; ++i) {
    fb::Query q(db_, tr_);
    q.setConservada(true);
    q.setSql(QStringLiteral("select %1 from rdb$database").arg(i));
    q.unaFila();
  }
  EXPECT_GE(db_.sentenciasConservadas(), 1u);
  EXPECT_LT(db_.sentenciasConservadas(), 40u);

  db_.desconectar();
  EXPECT_EQ(db_.sentenciasConservadas(), 0u);
}

TEST_F(SentenciasTest, UnCambioDelEsquemaSueltaLasSentenciasConservadas) {
  prueba::ejecuta(db_, QStringLiteral("create table conservada (a integer)"));
  const auto columnas = [&] {
    fb::Query q(db_, tr_);
    q.setConservada(true);
    q.setSql(QStringLiteral("select * from conservada"));
    q.exec();
    return q.numCampos();
  };
  EXPECT_EQ(columnas(), 1);
  EXPECT_EQ(db_.sentenciasConservadas(), 1u);
  tr_.commit();
  prueba::ejecuta(db_, QStringLiteral("alter table conservada add b integer"));
  // The ALTER drops every kept statement, so the next query prepares again and sees the new column
  // b.
  EXPECT_EQ(db_.sentenciasConservadas(), 0u);
  EXPECT_EQ(columnas(), 2);
}

}  // namespace
