// Every row of a run in one text blob (fb::LoteEnBlob): the rows written are
// those the same values bound as parameters of their declared types write.
#include "base_temporal.h"
#include "plataforma/fb/lote_blob.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

const char* const kEsquema = R"(
create table fil (id integer not null primary key, doc integer not null, art integer, clave varchar(20),
  nota varchar(250), marca char(3), cantidad numeric(18,5), precio numeric(18,6), dscto numeric(9,6),
  neto numeric(15,2), grande bigint, chico smallint);
create generator gen_fil;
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
    {QStringLiteral("GRANDE"), QStringLiteral("BIGINT")},       {QStringLiteral("CHICO"), QStringLiteral("SMALLINT")}};

const QString kInserta = QStringLiteral(
    "INSERT INTO FIL (ID, DOC, ART, CLAVE, NOTA, MARCA, CANTIDAD, PRECIO, DSCTO, NETO, GRANDE, CHICO)\n"
    "VALUES (-1, :DOC, :ART, :CLAVE, :NOTA, :MARCA, :CANTIDAD, :PRECIO, :DSCTO, :NETO, :GRANDE, :CHICO);");

const QString kInsertaUna = QStringLiteral(
    "INSERT INTO FIL (ID, DOC, ART, CLAVE, NOTA, MARCA, CANTIDAD, PRECIO, DSCTO, NETO, GRANDE, CHICO)\n"
    "VALUES (-1, :DOC, :ART, :CLAVE, :NOTA, :MARCA, :CANTIDAD, :PRECIO, :DSCTO, :NETO, :GRANDE, :CHICO)");

class LoteEnBlobTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.conectar(base_.parametros()); }

  // The rows of document `doc`, in the order written, without their ids.
  QStringList filas(int doc) {
    QStringList r;
    fb::Transaction t(db_);
    fb::Query q(db_, t);
    q.setSql(QStringLiteral("select art, clave, nota, marca, cantidad, precio, dscto, neto, grande, chico from fil "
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
       fb::Numerico{1250, 2}, std::int64_t{9000000000}, 7},
      {2, QString(), QString(249, u'n') + QStringLiteral("ñ"), QStringLiteral("xyz"), 0.123456, 0.0000005, 0.1234565,
       -33.755, std::int64_t{-1}, -5},
      {nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo},
      // Numbers as the binding rounds them, from every kind of value, and a number given as text.
      {true, QStringLiteral(" con blancos "), QStringLiteral("0:0"), QStringLiteral(""), -2.000005, fb::Numerico{-125, 1},
       std::int32_t{3}, QStringLiteral("4.5"), 12.0, std::int64_t{300}},
  };
  // Enough rows to read the blob in several pieces.
  for (int i = 0; i < 400; ++i)
    casos.push_back({i, QStringLiteral("K%1").arg(i), QString(i % 50, u'x'), QStringLiteral("S"), 0.25 * i,
                     valores::Dinero::deDiezmilesimos(123457 * i), 0.5, i * 1.005, std::int64_t{i}, i % 100});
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
  lote.agrega({1, QStringLiteral("K1"), nulo, nulo, 1.0, nulo, nulo, nulo, nulo, nulo});
  lote.agrega({2, QString(21, u'k'), nulo, nulo, 1.0, nulo, nulo, nulo, nulo, nulo});
  EXPECT_THROW(lote.termina(), fb::Error);
  tr_.rollback();
  EXPECT_TRUE(filas(1).isEmpty());
}

}  // namespace
