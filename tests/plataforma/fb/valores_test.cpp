// Values through parameters and back out of fields, on a real table.
#include "base_temporal.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Table t has one column for each tested type. Every test writes only to the row with id 1.
const char* const kEsquema = R"(
create table t (
  id integer not null primary key,
  i integer, s smallint, b bigint, d double precision, f float,
  n numeric(15,4), n2 numeric(9,2),
  c char(10), v varchar(40),
  fe date, h time, ts timestamp, bo boolean,
  bt blob sub_type text, bb blob sub_type binary);
)";

// One temporary database serves the suite. SetUp connects db_ afresh and empties t before each
// test.
class ValoresTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { base_ = new prueba::BaseTemporal(QStringLiteral("valores"), kEsquema); }
  static void TearDownTestSuite() { delete base_; }

  void SetUp() override {
    db_.conectar(base_->parametros());
    prueba::ejecuta(db_, QStringLiteral("delete from t"));
  }

  // Writes `v` into column `col` of row 1 and reads the column back.
  fb::Campo ida_y_vuelta(const QString& col, const fb::Valor& v) {
    fb::Query ins(db_, tr_);
    // UPDATE OR INSERT ... MATCHING (id) writes row 1 whether or not it exists. Successive calls
    // reuse the row and touch only column col. Both statements run in tr_, so the select sees the
    // uncommitted write.
    ins.setSql(QStringLiteral("update or insert into t (id, %1) values (1, :valor) matching (id)").arg(col));
    ins.bind(QStringLiteral("valor"), v);
    ins.exec();
    fb::Query sel(db_, tr_);
    sel.setSql(QStringLiteral("select %1 from t where id = 1").arg(col));
    sel.exec();
    EXPECT_TRUE(sel.fetch());
    return sel.campo(0);
  }

  // The error that writing `v` into `col` raises; nullopt (and a failure) when it is accepted.
  std::optional<fb::Error> rechazo(const char* col, const fb::Valor& v) {
    try {
      ida_y_vuelta(QString::fromLatin1(col), v);
    } catch (const fb::Error& e) {
      // Returns a copy of the error so the caller can check its code or text after the catch
      // block.
      return e;
    }
    ADD_FAILURE() << "accepted";
    return std::nullopt;
  }

  static inline prueba::BaseTemporal* base_ = nullptr;
  fb::Database db_;
  fb::Transaction tr_{db_};
};

// nombre labels a failing case through SCOPED_TRACE. comprueba receives the field as read back
// from the column.
struct Caso {
  const char* nombre;
  const char* columna;
  fb::Valor entrada;
  std::function<void(const fb::Campo&)> comprueba;
};

// Returns veces copies of the bytes 0 through 255 in order. 300 copies give 76800 bytes.
QByteArray todosLosBytes(int veces) {
  QByteArray b;
  for (int k = 0; k < veces; ++k)
    for (int i = 0; i < 256; ++i) b.append(static_cast<char>(i));
  return b;
}

TEST_F(ValoresTest, CadaTipoVaYVuelveConvertidoAlTipoDeLaColumna) {
  // 70000 'x' characters followed by accented text, more than 65535 characters in all, for the
  // text blob round trip.
  const QString textoLargo = QString(70000, u'x') + QStringLiteral("Operación ñ");
  const QByteArray binario = todosLosBytes(300);
  const QDateTime fechaHora(QDate(1999, 12, 31), QTime(23, 59, 59, 999));
  using N = fb::Numerico;
  // Worked roundings: 2.5 and -2.5 into integer give 3 and -3, half away from zero. N{1234565,6} =
  // 1.234565 → 1.2346, N{-1234550,6} = -1.23455 → -1.2346, N{12344999,7} = 1.2344999 → 1.2345, and
  // N{15,1} = 1.5 → 15000 at scale 4. The double 1.00005 is expected as its written decimal,
  // giving 1.0001. 0.125 into numeric(9,2) gives 0.13.
  const std::vector<Caso> casos = {
      {"int a integer", "i", std::int32_t{42}, [](auto& c) { EXPECT_EQ(c.aInt(), 42); }},
      {"int64 a integer", "i", std::int64_t{-7}, [](auto& c) { EXPECT_EQ(c.aInt(), -7); }},
      {"double a integer redondea", "i", 2.5, [](auto& c) { EXPECT_EQ(c.aInt(), 3); }},
      {"double negativo a integer", "i", -2.5, [](auto& c) { EXPECT_EQ(c.aInt(), -3); }},
      {"texto numérico a integer", "i", QStringLiteral("123"), [](auto& c) { EXPECT_EQ(c.aInt(), 123); }},
      {"bool a integer", "i", true, [](auto& c) { EXPECT_EQ(c.aInt(), 1); }},
      {"smallint", "s", std::int32_t{-300}, [](auto& c) { EXPECT_EQ(c.aInt(), -300); }},
      {"bigint", "b", std::int64_t{9'000'000'000'123}, [](auto& c) { EXPECT_EQ(c.aInt64(), 9'000'000'000'123); }},
      {"double", "d", 3.25, [](auto& c) { EXPECT_DOUBLE_EQ(c.aDouble(), 3.25); }},
      {"int a double", "d", std::int32_t{5}, [](auto& c) { EXPECT_DOUBLE_EQ(c.aDouble(), 5.0); }},
      {"numerico a double", "d", N{12345, 2}, [](auto& c) { EXPECT_DOUBLE_EQ(c.aDouble(), 123.45); }},
      {"float", "f", 1.5, [](auto& c) { EXPECT_DOUBLE_EQ(c.aDouble(), 1.5); }},
      {"numerico misma escala", "n", N{123456, 4}, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{123456, 4})); }},
      {"int a numeric(15,4)", "n", std::int32_t{7}, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{70000, 4})); }},
      {"double a numeric: decimal escrito", "n", 1.00005, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{10001, 4})); }},
      {"double negativo a numeric", "n", -1.00005, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{-10001, 4})); }},
      {"escala mayor redondea arriba", "n", N{1234565, 6}, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{12346, 4})); }},
      {"escala mayor negativa", "n", N{-1234550, 6}, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{-12346, 4})); }},
      {"escala mayor redondea abajo", "n", N{12344999, 7}, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{12345, 4})); }},
      {"escala menor", "n", N{15, 1}, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{15000, 4})); }},
      {"numeric grande", "n", N{99'999'999'999'9999, 4},
       [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{99'999'999'999'9999, 4})); }},
      {"numeric(9,2) medio centavo", "n2", 0.125, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{13, 2})); }},
      {"numeric(9,2) negativo", "n2", -0.125, [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{-13, 2})); }},
      {"dinero a numeric(15,4)", "n", valores::Dinero::deDiezmilesimos(10050), [](auto& c) {
         // Dinero 10050 ten-thousandths is 1.0050. numeric(15,4) keeps it exactly and reads it
         // back as the same Dinero. In the next two cases numeric(9,2) rounds 1.005 to 1.01 and
         // -1.005 to -1.01.
         EXPECT_EQ(c.aNumerico(), (N{10050, 4}));
         EXPECT_EQ(c.aDinero(), valores::Dinero::deDiezmilesimos(10050));
       }},
      {"dinero a numeric(9,2): 1.005 es 1.01", "n2", valores::Dinero::deDiezmilesimos(10050),
       [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{101, 2})); }},
      {"dinero negativo a numeric(9,2)", "n2", valores::Dinero::deDiezmilesimos(-10050),
       [](auto& c) { EXPECT_EQ(c.aNumerico(), (N{-101, 2})); }},
      {"dinero a double", "d", valores::Dinero::deDiezmilesimos(-12345), [](auto& c) { EXPECT_DOUBLE_EQ(c.aDouble(), -1.2345); }},
      {"char recortado", "c", QStringLiteral("abc"), [](auto& c) { EXPECT_EQ(c.aString(), "abc"); }},
      {"varchar acentuado", "v", QStringLiteral("Operación"), [](auto& c) { EXPECT_EQ(c.aString(), "Operación"); }},
      {"varchar vacío no es nulo", "v", QString(""), [](auto& c) {
         // An empty string is stored as an empty value, not as NULL.
         EXPECT_FALSE(c.esNulo());
         EXPECT_EQ(c.aString(), "");
       }},
      {"int a varchar", "v", std::int32_t{15}, [](auto& c) { EXPECT_EQ(c.aString(), "15"); }},
      {"fecha", "fe", QDate(2024, 2, 29), [](auto& c) { EXPECT_EQ(c.aFecha(), QDate(2024, 2, 29)); }},
      {"fecha y hora a fecha", "fe", fechaHora, [](auto& c) { EXPECT_EQ(c.aFecha(), QDate(1999, 12, 31)); }},
      {"hora con milisegundos", "h", QTime(13, 45, 30, 250), [](auto& c) { EXPECT_EQ(c.aHora(), QTime(13, 45, 30, 250)); }},
      {"timestamp", "ts", fechaHora, [&](auto& c) { EXPECT_EQ(c.aFechaHora(), fechaHora); }},
      {"fecha a timestamp", "ts", QDate(2020, 1, 2),
       [](auto& c) { EXPECT_EQ(c.aFechaHora(), QDateTime(QDate(2020, 1, 2), QTime(0, 0))); }},
      {"boolean verdadero", "bo", true, [](auto& c) { EXPECT_TRUE(c.aBool()); }},
      {"boolean falso", "bo", false, [](auto& c) {
         // false is a stored value, not NULL.
         EXPECT_FALSE(c.esNulo());
         EXPECT_FALSE(c.aBool());
       }},
      {"blob de texto largo", "bt", textoLargo, [&](auto& c) { EXPECT_EQ(c.aString(), textoLargo); }},
      {"blob de texto vacío", "bt", QString(""), [](auto& c) {
         // An empty text blob is likewise an empty value, not NULL.
         EXPECT_FALSE(c.esNulo());
         EXPECT_EQ(c.aString(), "");
       }},
      {"blob binario", "bb", binario, [&](auto& c) { EXPECT_EQ(c.aBytes(), binario); }},
  };
  // The cases run in order on the same row 1 within one uncommitted transaction.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    caso.comprueba(ida_y_vuelta(QString::fromLatin1(caso.columna), caso.entrada));
  }
}

TEST_F(ValoresTest, NulosEntranYSalenComoNulos) {
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral(
      "insert into t (id, i, s, b, d, f, n, n2, c, v, fe, h, ts, bo, bt, bb) values "
      "(1, :i, :s, :b, :d, :f, :n, :n2, :c, :v, :fe, :h, :ts, :bo, :bt, :bb)"));
  // Some bound as NULL on purpose, the rest left unbound; both mean NULL.
  q.bind(QStringLiteral("i"), fb::nulo).bind(QStringLiteral("v"), fb::nulo).bind(QStringLiteral("bt"), fb::nulo);
  // An invalid QDate is also expected to be written as NULL.
  q.bind(QStringLiteral("fe"), QDate());
  q.exec();
  q.setSql(QStringLiteral("select * from t where id = 1"));
  q.exec();
  ASSERT_TRUE(q.fetch());
  // Starts at 1 to skip id, the only column given a value. Every other column must read as NULL
  // and convert to zero, to an empty string and to an invalid QVariant.
  for (int i = 1; i < q.numCampos(); ++i) {
    SCOPED_TRACE(q.nombreCampo(i).toStdString());
    const fb::Campo c = q.campo(i);
    EXPECT_TRUE(c.esNulo());
    EXPECT_EQ(c.aInt64(), 0);
    EXPECT_EQ(c.aString(), QString());
    EXPECT_FALSE(c.aVariant().isValid());
  }
}

TEST_F(ValoresTest, ElMismoNombreDosVecesYSinDistinguirMayusculas) {
  fb::Query q(db_, tr_);
  // :Id, :valor and :VALOR give only two names because names ignore case. The single bind of vAlOr
  // fills both occurrences, so i and b both get 77. The quoted ':valor ...' is literal text.
  q.setSql(QStringLiteral("insert into t (id, i, b, v) values (:Id, :valor, :VALOR, ':valor no es parámetro')"));
  EXPECT_EQ(q.parametros(), (QStringList{"ID", "VALOR"}));
  q.bind(QStringLiteral("ID"), 5).bind(QStringLiteral("vAlOr"), 77);
  q.exec();
  q.setSql(QStringLiteral("select i, b, v from t where id = :id -- :comentario\n and i = /* :otro */ :valor"));
  EXPECT_EQ(q.parametros(), (QStringList{"ID", "VALOR"}));
  q.bind(QStringLiteral("id"), 5).bind(QStringLiteral("valor"), 77);
  q.exec();
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.campo(QStringLiteral("i")).aInt(), 77);
  EXPECT_EQ(q.campo(QStringLiteral("B")).aInt64(), 77);
  EXPECT_EQ(q.campo(QStringLiteral("v")).aString(), ":valor no es parámetro");
}

TEST_F(ValoresTest, RecorteDeBlancosFinalesSegunSeElija) {
  // char(10) pads 'ab' to ten characters, while v keeps the two trailing blanks it was given.
  prueba::ejecuta(db_, QStringLiteral("insert into t (id, c, v) values (1, 'ab', 'x  ')"));
  fb::Query q(db_, tr_);
  for (const bool recorta : {true, false}) {
    SCOPED_TRACE(recorta);
    // The same query runs twice with the setting flipped, and it is set before each exec.
    q.setTrimText(recorta);
    q.setSql(QStringLiteral("select c, v from t"));
    q.exec();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.campo(0).aString(), recorta ? "ab" : "ab        ");
    EXPECT_EQ(q.campo(1).aString(), recorta ? "x" : "x  ");
  }
}

TEST_F(ValoresTest, ElAliasGanaAlNombreDelCampo) {
  prueba::ejecuta(db_, QStringLiteral("insert into t (id, i, v) values (1, 10, 'texto')"));
  fb::Query q(db_, tr_);
  // Each output column has both an alias and a field name. Lookup tries the alias first, so "V"
  // finds column i (10) rather than column v. A name that is neither, such as id, is absent.
  q.setSql(QStringLiteral("select i as v, v as otro from t"));
  q.exec();
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.campo(QStringLiteral("V")).aInt(), 10);
  EXPECT_EQ(q.campo(QStringLiteral("otro")).aString(), "texto");
  EXPECT_EQ(q.nombreCampo(0), "V");
  EXPECT_TRUE(q.tieneCampo(QStringLiteral("Otro")));
  EXPECT_EQ(q.campo(QStringLiteral("i")).aInt(), 10);  // no alias I: the field name finds it
  EXPECT_FALSE(q.tieneCampo(QStringLiteral("id")));
}

TEST_F(ValoresTest, UsoIndebidoLanzaErrorDeCodigoCero) {
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("select id from t where id = :id"));
  // Returns the code of the fb::Error thrown by f, or nullopt when nothing is thrown. Code 0 marks
  // misuse caught by the layer.
  const auto codigoDe = [](const std::function<void()>& f) -> std::optional<std::int64_t> {
    try {
      f();
    } catch (const fb::Error& e) {
      return e.codigo();
    }
    return std::nullopt;
  };
  // Binding a name that does not occur in the SQL throws.
  EXPECT_EQ(codigoDe([&] { q.bind(QStringLiteral("otro"), 1); }), 0);
  q.exec();
  EXPECT_EQ(codigoDe([&] { q.campo(0); }), 0);  // no current row
  // The table is empty, so the first run returns no rows.
  EXPECT_FALSE(q.fetch());
  prueba::ejecuta(db_, QStringLiteral("insert into t (id) values (1)"));
  q.bind(QStringLiteral("id"), 1);
  q.exec();
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(codigoDe([&] { q.campo(QStringLiteral("no_esta")); }), 0);
  // Index 3 is out of range for the single selected column.
  EXPECT_EQ(codigoDe([&] { q.campo(3); }), 0);
}

// Values the column cannot hold are refused by the server with its own
// error, never cut or wrapped silently.
TEST_F(ValoresTest, ValoresQueNoCabenLosRechazaElServidor) {
  // The server codes each refusal must carry. contiene looks for the code among all the status
  // codes of the error.
  constexpr std::int64_t fueraDeRango = 335544916, truncado = 335544914, noConvierte = 335544334;
  struct Rechazo {
    const char* columna;
    fb::Valor valor;
    std::int64_t codigo;
  };
  // 40000 is above the smallint limit of 32767, and 2^40 is beyond integer. 1e12 needs more digits
  // than numeric(9,2) has. The 22-character text is longer than char(10), and text without a
  // number cannot convert to integer.
  const std::vector<Rechazo> casos = {
      {"s", std::int32_t{40000}, fueraDeRango},
      {"i", std::int64_t{1} << 40, fueraDeRango},
      {"n2", 1e12, fueraDeRango},
      {"c", QStringLiteral("más de diez caracteres"), truncado},
      {"i", QStringLiteral("no es número"), noConvierte},
  };
  for (const Rechazo& r : casos) {
    SCOPED_TRACE(r.columna);
    if (const auto e = rechazo(r.columna, r.valor)) {
      EXPECT_TRUE(e->contiene(r.codigo)) << e->texto().toStdString();
    }
  }
}

// What the database would store changed is refused by the layer when it is
// bound, with a text that says why: a NaN bound to a NUMERIC was stored as
// its lowest value, a "ő" as "?".
TEST_F(ValoresTest, NaNInfinitoYTextoFueraDeWin1252SeRechazanAlAsignarlos) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Rechazo {
    const char* columna;
    fb::Valor valor;
    const char* texto;
  };
  // "valor" in the expected texts is the parameter name that ida_y_vuelta binds.
  const std::vector<Rechazo> casos = {
      {"n", nan, "El valor del parámetro valor no es un número (NaN)"},
      {"n2", -inf, "El valor del parámetro valor no es un número (infinito)"},
      {"d", inf, "El valor del parámetro valor no es un número (infinito)"},
      {"i", nan, "El valor del parámetro valor no es un número (NaN)"},
      {"v", QStringLiteral("Zoë ő € 日本"), "Parámetro valor: El texto contiene el carácter \"ő\" (U+0151)"},
      {"bt", QStringLiteral("日本"), "\"日\" (U+65E5)"},
  };
  for (const Rechazo& r : casos) {
    SCOPED_TRACE(r.columna);
    if (const auto e = rechazo(r.columna, r.valor)) {
      // Code 0 shows the layer refused the value at bind, before the server saw it.
      EXPECT_EQ(e->codigo(), 0);
      EXPECT_TRUE(e->texto().contains(QString::fromUtf8(r.texto))) << e->texto().toStdString();
    }
  }
  EXPECT_EQ(fb::valorUnico(db_, tr_, QStringLiteral("select count(*) from t"))->aInt(), 0);  // nothing written
  // What Windows-1252 holds still goes in.
  EXPECT_EQ(ida_y_vuelta(QStringLiteral("v"), QStringLiteral("Zoë €")).aString(), QStringLiteral("Zoë €"));
}

// A NUMERIC read as money rounds to four decimals; one beyond money's range
// is an error of the layer, never a wrapped amount.
TEST(CampoDinero, RedondeaYRechazaLoQueNoCabe) {
  // Fields are built directly, with no database involved.
  const auto campo = [](fb::Numerico n) { return fb::Campo(QStringLiteral("IMPORTE"), QVariant::fromValue(n), false); };
  // -1.23455 rounds half away from zero to -1.2346, which is -12346 ten-thousandths.
  EXPECT_EQ(campo({-1234550, 6}).aDinero(), valores::Dinero::deDiezmilesimos(-12346));
  // A NULL field reads as a default Dinero.
  EXPECT_EQ(fb::Campo(QStringLiteral("IMPORTE"), {}, true).aDinero(), valores::Dinero());
  try {
    // Reaching four decimals from scale 2 multiplies INT64_MAX by 100, which is beyond int64, so
    // reading it as money must throw.
    campo({INT64_MAX, 2}).aDinero();
    ADD_FAILURE() << "accepted";
  } catch (const fb::Error& e) {
    EXPECT_EQ(e.codigo(), 0);
    EXPECT_TRUE(e.texto().startsWith(QStringLiteral("El campo IMPORTE no se puede leer como importe"))) << e.texto().toStdString();
  }
}

// Text longer than the parameter's column is sent whole: the server, not the
// layer, decides (it refuses it as a truncation), and nothing is cut silently.
TEST_F(ValoresTest, TextoMasLargoQueElParametroLoJuzgaElServidor) {
  prueba::ejecuta(db_, QStringLiteral("insert into t (id, c) values (1, 'abc')"));
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("select count(*) from t where c = :c"));
  // This 21-character value is longer than the char(10) parameter.
  q.bind(QStringLiteral("c"), QStringLiteral("abc y mucho más texto"));
  try {
    q.exec();
    ADD_FAILURE() << "accepted";
  } catch (const fb::Error& e) {
    EXPECT_TRUE(e.contiene(335544914)) << e.texto().toStdString();  // string right truncation
  }
  // "abc" equals the stored, padded char(10) value, so the count is 1.
  q.bind(QStringLiteral("c"), QStringLiteral("abc"));
  q.exec();
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.campo(0).aInt(), 1);
}

// Every byte 0x00..0xFF is stored as the same byte in a CHARACTER SET NONE
// column and comes back as the same character.
TEST_F(ValoresTest, CadaByteSobreviveEnUnaColumnaSinJuegoDeCaracteres) {
  // recreate creates the table afresh whether or not it already exists.
  prueba::ejecuta(db_, QStringLiteral("recreate table bytes (b varchar(256) character set none)"));
  QByteArray todos = todosLosBytes(1);
  // The decoded text has 256 characters, one for each byte.
  const QString texto = fb::deWin1252(todos);
  fb::Query q(db_, tr_);
  // Trimming is off so the value read back is compared untouched.
  q.setTrimText(false);
  q.setSql(QStringLiteral("insert into bytes (b) values (:b)"));
  q.bind(QStringLiteral("b"), texto);
  q.exec();
  q.setSql(QStringLiteral("select b, octet_length(b), char_length(b) from bytes where b = :crudo"));
  q.bind(QStringLiteral("crudo"), todos);  // the raw bytes find the row written from text
  q.exec();
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.campo(0).aString(), texto);
  EXPECT_EQ(q.campo(0).aBytes(), todos);
  // 256 bytes and 256 characters: in character set NONE each character is one byte.
  EXPECT_EQ(q.campo(1).aInt(), 256);
  EXPECT_EQ(q.campo(2).aInt(), 256);

  q.setSql(QStringLiteral("select octet_length(cast(:t as varchar(20))), position(ascii_char(243) in cast(:t as varchar(20))) "
                          "from rdb$database"));
  q.bind(QStringLiteral("t"), QStringLiteral("Operación"));
  q.exec();
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.campo(0).aInt(), 9);  // one byte for the ó
  EXPECT_EQ(q.campo(1).aInt(), 8);  // and that byte is 0xF3
}

TEST_F(ValoresTest, DialectoUnoPreparaYConvierte) {
  prueba::ejecuta(db_, QStringLiteral("insert into t (id, n, fe) values (1, 12.5, '2024-03-01')"));
  // The row is inserted and committed first, then the same database is reopened in dialect 1.
  db_.desconectar();
  fb::ParametrosConexion p = base_->parametros();
  p.dialecto = 1;
  db_.conectar(p);
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("select n, fe, i from t where id = :id and n > :minimo"));
  // Numerico{12,0} is 12, which the stored 12.5 exceeds.
  q.bind(QStringLiteral("id"), 1).bind(QStringLiteral("minimo"), fb::Numerico{12, 0});
  q.exec();
  ASSERT_TRUE(q.fetch());
  EXPECT_DOUBLE_EQ(q.campo(0).aDouble(), 12.5);  // numeric(15,4) is a double in dialect 1
  EXPECT_EQ(q.campo(1).aFecha(), QDate(2024, 3, 1));  // and a date is a timestamp
  // i was never written in this row, so it reads as NULL.
  EXPECT_TRUE(q.campo(2).esNulo());
}

}  // namespace
