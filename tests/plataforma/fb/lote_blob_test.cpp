// Every row of a run in one text blob (fb::LoteEnBlob): the rows written are
// those the same values bound as parameters of their declared types write.
#include "base_temporal.h"
#include "plataforma/fb/lote_blob.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace {

const char* const kEsquema = R"(
create table fil (id integer not null primary key, doc integer not null, art integer, clave varchar(20),
  nota varchar(250), marca char(3), cantidad numeric(18,5), precio numeric(18,6), dscto numeric(9,6),
  neto numeric(15,2), grande bigint, chico smallint, fecha date, momento timestamp);
create generator gen_fil;
create table larga (doc integer not null, pos integer not null, texto varchar(16000));
set term ^ ;
create trigger fil_id for fil before insert as
begin
  if (new.id = -1) then new.id = gen_id(gen_fil, 1);
end^
set term ; ^
)";

const std::vector<fb::ParametroLote> kColumnas = {
    {QStringLiteral("ART"), QStringLiteral("INTEGER")},         {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
    {QStringLiteral("NOTA"), QStringLiteral("VARCHAR(250)")},   {QStringLiteral("MARCA"), QStringLiteral("CHAR(3)")},
    {QStringLiteral("CANTIDAD"), QStringLiteral("NUMERIC(18,5)")}, {QStringLiteral("PRECIO"), QStringLiteral("NUMERIC(18,6)")},
    {QStringLiteral("DSCTO"), QStringLiteral("NUMERIC(9,6)")},  {QStringLiteral("NETO"), QStringLiteral("NUMERIC(15,2)")},
    {QStringLiteral("GRANDE"), QStringLiteral("BIGINT")},       {QStringLiteral("CHICO"), QStringLiteral("SMALLINT")},
    {QStringLiteral("FECHA"), QStringLiteral("DATE")},          {QStringLiteral("MOMENTO"), QStringLiteral("TIMESTAMP")}};

const QString kInserta = QStringLiteral(
    "INSERT INTO FIL (ID, DOC, ART, CLAVE, NOTA, MARCA, CANTIDAD, PRECIO, DSCTO, NETO, GRANDE, CHICO, FECHA, MOMENTO)\n"
    "VALUES (-1, :DOC, :ART, :CLAVE, :NOTA, :MARCA, :CANTIDAD, :PRECIO, :DSCTO, :NETO, :GRANDE, :CHICO, :FECHA,\n"
    "  :MOMENTO);");

const QString kInsertaUna = QStringLiteral(
    "INSERT INTO FIL (ID, DOC, ART, CLAVE, NOTA, MARCA, CANTIDAD, PRECIO, DSCTO, NETO, GRANDE, CHICO, FECHA, MOMENTO)\n"
    "VALUES (-1, :DOC, :ART, :CLAVE, :NOTA, :MARCA, :CANTIDAD, :PRECIO, :DSCTO, :NETO, :GRANDE, :CHICO, :FECHA, :MOMENTO)");

class LoteEnBlobTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.conectar(base_.parametros()); }

  // The rows of document `doc`, in the order written, without their ids.
  QStringList filas(int doc) {
    QStringList r;
    fb::Transaction t(db_);
    fb::Query q(db_, t);
    q.setSql(QStringLiteral("select art, clave, nota, marca, cantidad, precio, dscto, neto, grande, chico, fecha, momento from fil "
                            "where doc = :d order by id"));
    q.bind(QStringLiteral("d"), doc);
    q.exec();
    while (q.fetch()) {
      QStringList c;
      for (int i = 0; i < q.numCampos(); ++i) c << (q.campo(i).esNulo() ? QStringLiteral("<null>") : q.campo(i).aString());
      r << c.join(u'|');
    }
    t.commit();
    return r;
  }
  // The same rows bound one by one as parameters, under document `doc`.
  void unaPorUna(int doc, const std::vector<std::vector<fb::Valor>>& filas) {
    fb::Query q(db_, tr_);
    q.setSql(kInsertaUna);
    for (const auto& f : filas) {
      q.bind(QStringLiteral("DOC"), doc);
      for (std::size_t j = 0; j < f.size(); ++j) q.bind(kColumnas[j].nombre, f[j]);
      q.exec();
    }
    tr_.commit();
  }

  prueba::BaseTemporal base_{QStringLiteral("loteblob"), QString::fromUtf8(kEsquema)};
  fb::Database db_;
  fb::Transaction tr_{db_};
};

TEST_F(LoteEnBlobTest, EscribeLasMismasFilasQueLosParametrosUnaPorUna) {
  using V = std::vector<fb::Valor>;
  const fb::Valor nulo = fb::nulo;
  std::vector<V> casos = {
      // Texts that look like the rows' own marks, empty text, a full note with a letter of Windows-1252.
      {1, QStringLiteral("12:ab~"), QStringLiteral("~"), QStringLiteral("a"), 3.0, valores::Dinero::dePesos(12), 10.0,
       fb::Numerico{1250, 2}, std::int64_t{9000000000}, 7, QDate(2026, 12, 17),
       QDateTime(QDate(2026, 12, 17), QTime(18, 53, 32, 123))},
      {2, QString(), QString(249, u'n') + QStringLiteral("ñ"), QStringLiteral("xyz"), 0.123456, 0.0000005, 0.1234565,
       -33.755, std::int64_t{-1}, -5, QDate(1, 1, 1), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))},
      {nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo},
      // Numbers as the binding rounds them, from every kind of value, and a number given as text.
      {true, QStringLiteral(" con blancos "), QStringLiteral("0:0"), QStringLiteral(""), -2.000005, fb::Numerico{-125, 1},
       std::int32_t{3}, QStringLiteral("4.5"), 12.0, std::int64_t{300},
       // A moment for a date keeps its day, a date for a moment is its midnight; texts the server reads.
       QDateTime(QDate(2000, 2, 29), QTime(23, 59)), QDate(1858, 11, 17)},
      {nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, QStringLiteral("2024-02-29"),
       QStringLiteral("2024-02-29 07:08:09.5")},
  };
  // Enough rows to read the blob in several pieces.
  for (int i = 0; i < 400; ++i)
    casos.push_back({i, QStringLiteral("K%1").arg(i), QString(i % 50, u'x'), QStringLiteral("S"), 0.25 * i,
                     valores::Dinero::deDiezmilesimos(123457 * i), 0.5, i * 1.005, std::int64_t{i}, i % 100,
                     QDate(2026, 1, 1).addDays(i), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addMSecs(i * 86399001LL)});
  fb::LoteEnBlob lote(db_, tr_, {{QStringLiteral("DOC"), QStringLiteral("INTEGER")}}, kColumnas, kInserta);
  lote.inicia({1});
  for (const V& f : casos) lote.agrega(f);
  lote.termina();
  tr_.commit();
  unaPorUna(2, casos);
  const QStringList enBlob = filas(1);
  EXPECT_EQ(enBlob.size(), static_cast<qsizetype>(casos.size()));
  EXPECT_EQ(enBlob, filas(2));
  // A second run writes its own rows only.
  lote.inicia({3});
  lote.agrega(casos[0]);
  lote.termina();
  tr_.commit();
  EXPECT_EQ(filas(3), QStringList{enBlob[0]});
}

TEST_F(LoteEnBlobTest, UnTextoMasLargoQueSuColumnaLoRehusaElServidor) {
  fb::LoteEnBlob lote(db_, tr_, {{QStringLiteral("DOC"), QStringLiteral("INTEGER")}}, kColumnas, kInserta);
  lote.inicia({1});
  const fb::Valor nulo = fb::nulo;
  lote.agrega({1, QStringLiteral("K1"), nulo, nulo, 1.0, nulo, nulo, nulo, nulo, nulo, nulo, nulo});
  lote.agrega({2, QString(21, u'k'), nulo, nulo, 1.0, nulo, nulo, nulo, nulo, nulo, nulo, nulo});
  EXPECT_THROW(lote.termina(), fb::Error);
  tr_.rollback();
  EXPECT_TRUE(filas(1).isEmpty());
}

// Rows of every size up to the longest the block reads, each whole in one
// of the blob's pages: their texts come back byte for byte, in order,
// whether a row fills its page, leaves room for a short one, or starts the
// next page.
TEST_F(LoteEnBlobTest, FilasDeTodoTamanoLleganEnterasYEnOrden) {
  const std::vector<fb::ParametroLote> columnas = {{QStringLiteral("POS"), QStringLiteral("INTEGER")},
                                                   {QStringLiteral("TEXTO"), QStringLiteral("VARCHAR(16000)")}};
  // A row is POS (2 digits of length and its one digit) and TEXTO (5 digits
  // of length and its bytes), a page 5 digits and at most 16,000 bytes of
  // rows: the pages here are one row of 16,000 bytes; 9 + 8008 + 7983 bytes,
  // full; 8 + 8 and no room for the next row by one byte; that row and no
  // room for 128; 128; one more row of 16,000; the last row.
  const int largos[] = {15992, 1, 8000, 7975, 0, -1, 15977, 120, 15992, 3};
  std::vector<QString> textos;
  fb::LoteEnBlob lote(db_, tr_, {{QStringLiteral("DOC"), QStringLiteral("INTEGER")}}, columnas,
                      QStringLiteral("INSERT INTO LARGA (DOC, POS, TEXTO) VALUES (:DOC, :POS, :TEXTO);"));
  lote.inicia({7});
  for (int i = 0; i < static_cast<int>(std::size(largos)); ++i) {
    // Digits, signs and letters, so a text that looks like a length is read as a text.
    QString t;
    for (int k = 0; k < largos[i]; ++k) t += QChar(u"0123456789-~ :Zz"[(k * 7 + i) % 16]);
    textos.push_back(largos[i] < 0 ? QString() : t);
    lote.agrega({i, largos[i] < 0 ? fb::Valor(fb::nulo) : fb::Valor(t)});
  }
  lote.termina();
  tr_.commit();
  fb::Transaction t(db_);
  fb::Query q(db_, t);
  q.setSql(QStringLiteral("select pos, texto, octet_length(texto) from larga where doc = 7 order by pos"));
  q.exec();
  std::size_t i = 0;
  for (; q.fetch(); ++i) {
    ASSERT_LT(i, textos.size());
    EXPECT_EQ(q.campo(0).aInt(), static_cast<int>(i)) << "fila " << i;
    EXPECT_EQ(q.campo(1).esNulo(), largos[i] < 0) << "fila " << i;
    EXPECT_EQ(q.campo(2).aInt(), std::max(largos[i], 0)) << "fila " << i;
    EXPECT_EQ(q.campo(1).aString(), textos[i]) << "fila " << i;
  }
  EXPECT_EQ(i, textos.size());
  t.commit();
  // A run of exactly one full page goes as one text: its row comes back whole.
  lote.inicia({9});
  lote.agrega({0, textos[0]});
  lote.termina();
  tr_.commit();
  fb::Transaction u(db_);
  EXPECT_EQ(fb::valorUnico(db_, u, QStringLiteral("select texto from larga where doc = 9"))->aString(), textos[0]);
  u.commit();
}

// A run that ends with PSQL of its own runs it once after its rows, with
// its variables and the rows' work in sight, in one blob or one page, and
// runs it with no row at all.
TEST_F(LoteEnBlobTest, ElFinalCorreTrasLasFilasYTambienSinEllas) {
  const std::vector<fb::ParametroLote> columnas = {{QStringLiteral("POS"), QStringLiteral("INTEGER")},
                                                   {QStringLiteral("TEXTO"), QStringLiteral("VARCHAR(16000)")}};
  fb::LoteEnBlob lote(db_, tr_, {{QStringLiteral("DOC"), QStringLiteral("INTEGER")}}, columnas,
                      QStringLiteral("INSERT INTO LARGA (DOC, POS, TEXTO) VALUES (:DOC, :POS, :TEXTO);"),
                      {{{QStringLiteral("N"), QStringLiteral("INTEGER")}},
                       QStringLiteral("SELECT COUNT(*) FROM LARGA WHERE DOC = :DOC INTO :N;\n"
                                      "INSERT INTO LARGA (DOC, POS, TEXTO) VALUES (:DOC + 1000, :N, 'final');")});
  const auto corre = [&](int doc, int filas) {
    lote.inicia({doc});
    for (int i = 0; i < filas; ++i) lote.agrega({i, QString(5000, u'x')});
    lote.termina();
    tr_.commit();
    fb::Transaction t(db_);
    const auto n = fb::valorUnico(db_, t, QStringLiteral("select list(pos || texto) from larga where doc = %1").arg(doc + 1000));
    t.commit();
    return n ? n->aString() : QString();
  };
  EXPECT_EQ(corre(1, 10), QStringLiteral("10final"));  // rows in a blob
  EXPECT_EQ(corre(2, 2), QStringLiteral("2final"));    // one page
  EXPECT_EQ(corre(3, 0), QStringLiteral("0final"));
}

// What the block could not read is refused before anything is sent: a name
// of the block's own, a row longer than a page holds, a number column's
// text longer than its length's two digits say.
TEST_F(LoteEnBlobTest, LoQueElBloqueNoLeeriaLoRehusaElCliente) {
  const std::vector<fb::ParametroLote> columnas = {{QStringLiteral("POS"), QStringLiteral("INTEGER")},
                                                   {QStringLiteral("TEXTO"), QStringLiteral("VARCHAR(16000)")}};
  const QString inserta = QStringLiteral("INSERT INTO LARGA (DOC, POS, TEXTO) VALUES (:DOC, :POS, :TEXTO);");
  const auto codigo = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const fb::Error& e) {
      return e.codigo();
    }
    return std::int64_t{-1};
  };
  EXPECT_EQ(codigo([&] {
              fb::LoteEnBlob l(db_, tr_, {{QStringLiteral("lote$doc"), QStringLiteral("INTEGER")}}, columnas, inserta);
            }),
            0);
  fb::LoteEnBlob lote(db_, tr_, {{QStringLiteral("DOC"), QStringLiteral("INTEGER")}}, columnas, inserta);
  const std::vector<fb::Valor> casos[] = {{1, QString(15993, u'x')}, {QString(99, u'0') + u'1', QStringLiteral("a")}};
  const auto filas = [&] {
    return fb::valorUnico(db_, tr_, QStringLiteral("select count(*) from larga where doc = 8"))->aInt();
  };
  for (const auto& fila : casos) {
    lote.inicia({8});
    lote.agrega({2, QStringLiteral("antes")});
    EXPECT_EQ(codigo([&] { lote.agrega(fila); }), 0);
    // The run goes on without the refused row.
    lote.termina();
    EXPECT_EQ(filas(), 1);
    tr_.rollback();
  }
  // Two digits' worth still goes to the server, which says what it makes of it.
  lote.inicia({8});
  lote.agrega({QString(98, u'0') + u'1', QStringLiteral("a")});
  const std::int64_t delServidor = codigo([&] { lote.termina(); });
  EXPECT_NE(delServidor, 0);
  EXPECT_NE(delServidor, -1);
  tr_.rollback();
}

}  // namespace
