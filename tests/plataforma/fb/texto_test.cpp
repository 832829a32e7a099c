// Text at the database boundary: Windows-1252, identifiers, :NAMED parameters.
#include "plataforma/fb/fb.h"

#include <gtest/gtest.h>

namespace {

// Each single byte must decode to exactly one character and encode back to the same byte, so the
// two conversions are inverse over all 256 byte values.
TEST(Win1252, CadaByteVaYVuelve) {
  for (int b = 0; b < 256; ++b) {
    const QByteArray uno(1, static_cast<char>(b));
    const QString texto = fb::deWin1252(uno);
    ASSERT_EQ(texto.size(), 1) << b;
    EXPECT_EQ(fb::aWin1252(texto), uno) << b;
  }
}

TEST(Win1252, TablaDeCaracteres) {
  // Each pair is checked in both directions: the byte decodes to the character, and the character
  // encodes to the byte.
  const std::vector<std::pair<unsigned char, char16_t>> casos = {
      {0x41, u'A'},    {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8A, u'\u0160'}, {0x8D, u'\u008D'},
      {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x92, u'\u2019'}, {0x96, u'\u2013'}, {0x9D, u'\u009D'},
      {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xD1, u'\u00D1'}, {0xF3, u'\u00F3'}, {0xFF, u'\u00FF'},
  };
  for (const auto& [byte, caracter] : casos) {
    EXPECT_EQ(fb::deWin1252(QByteArray(1, static_cast<char>(byte))), QString(QChar(caracter))) << int(byte);
    EXPECT_EQ(fb::aWin1252(QString(QChar(caracter))), QByteArray(1, static_cast<char>(byte))) << int(byte);
  }
}

TEST(Win1252, OperacionYLoQueNoEstaEnLaTabla) {
  EXPECT_EQ(fb::aWin1252(QStringLiteral("Operación")), QByteArray("Operaci\xF3n"));
  EXPECT_EQ(fb::deWin1252(QByteArray("Operaci\xF3n")), QStringLiteral("Operación"));
  // An empty string encodes to an empty byte array.
  EXPECT_EQ(fb::aWin1252(QString()), QByteArray());
}

// A character Windows-1252 lacks is refused, naming the first one, never
// stored as "?".
TEST(Win1252, UnCaracterQueNoCabeSeRechazaPorSuNombre) {
  // posicion is the QString index, in UTF-16 units, of the first character outside Windows-1252.
  // nombrado is text the error message must contain.
  struct Caso {
    const char16_t* texto;
    qsizetype posicion;
    const char* nombrado;
  };
  // In the first case ë and € can be encoded, so the first refused character is ő at index 4. The
  // emoji case shows that a character taking two UTF-16 units is named as one code point.
  const Caso casos[] = {
      {u"Zo\u00EB \u0151 \u20AC \u65E5\u672C", 4, "\"\u0151\" (U+0151)"},  // "Zoë ő € 日本": ë and € are in the table
      {u"a\u2192b", 1, "\"\u2192\" (U+2192)"},
      {u"a\u0080c", 1, "(U+0080)"},  // a C1 control cp1252 does not hold (0x80 is the euro)
      {u"x\U0001F600y", 1, "\"\U0001F600\" (U+1F600)"},  // a character outside the basic plane, whole
  };
  for (const Caso& c : casos) {
    const QString texto = QString::fromUtf16(c.texto);
    EXPECT_EQ(fb::primerNoWin1252(texto), c.posicion) << texto.toStdString();
    try {
      fb::aWin1252(texto);
      ADD_FAILURE() << "aceptado: " << texto.toStdString();
    } catch (const fb::Error& e) {
      // Code 0 shows the layer refused the text before anything reached a server.
      EXPECT_EQ(e.codigo(), 0);
      EXPECT_TRUE(e.texto().contains(QString::fromUtf8(c.nombrado))) << e.texto().toStdString();
    }
  }
  // -1 means every character fits.
  EXPECT_EQ(fb::primerNoWin1252(QStringLiteral("Operación €")), -1);
}

TEST(Identificador, AceptaYRechaza) {
  // Accepted names use ASCII letters, digits, _ and $, and begin with a letter or _.
  // exigeIdentificador returns such a name unchanged.
  for (const char* bueno : {"gen_kvr_x", "A$1", "_x", "ARTICULOS", "a1_$"}) {
    EXPECT_TRUE(fb::esIdentificador(QString::fromLatin1(bueno))) << bueno;
    EXPECT_EQ(fb::exigeIdentificador(QString::fromLatin1(bueno)), QString::fromLatin1(bueno));
  }
  // The refused names cover SQL after a name, an empty string, a leading digit or $, a hyphen, a
  // blank, a newline, a non-ASCII letter and a quoted name.
  for (const QString& malo : {QStringLiteral("x; drop table y"), QString(), QStringLiteral("1abc"),
                              QStringLiteral("a-b"), QStringLiteral("$a"), QStringLiteral("a b"),
                              QStringLiteral("gen\n"), QStringLiteral("año"), QStringLiteral("\"x\"")}) {
    EXPECT_FALSE(fb::esIdentificador(malo)) << malo.toStdString();
    try {
      fb::exigeIdentificador(malo);
      ADD_FAILURE() << "accepted " << malo.toStdString();
    } catch (const fb::Error& e) {
      EXPECT_EQ(e.codigo(), 0);
      // An empty codigos list shows that no server status is attached to the error.
      EXPECT_TRUE(e.codigos().empty());
    }
  }
}

// Parameters are found without a connection: the text alone decides.
TEST(ParametrosConNombre, SeEncuentranFueraDeLiteralesYComentarios) {
  // The database is never connected, so parametros works from the SQL text alone.
  fb::Database db;
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  const std::vector<std::pair<QString, QStringList>> casos = {
      {"select :a, :b, :A from t", {"A", "B"}},
      {"select ':x', 'it''s :y', :z from t", {"Z"}},
      {"select \"a:b\" from t where c = :c", {"C"}},
      {"select 1 -- :x\n, :y /* :w\n :v */ from t", {"Y"}},
      {"select q'{it's :x}', :Nombre_1$, :NOMBRE_1$ from t", {"NOMBRE_1$"}},
      {"update t set a = :a where b = ? and c = :c", {"A", "C"}},
      {"select a[1:2], :p from t", {"P"}},
      {"select 1 from t", {}},
  };
  for (const auto& [sql, nombres] : casos) {
    q.setSql(sql);
    EXPECT_EQ(q.parametros(), nombres) << sql.toStdString();
  }
  // With the parameter check off, no names are extracted at all.
  q.setParamCheck(false);
  EXPECT_TRUE(q.parametros().isEmpty());
}

TEST(Campo, ConversionesDeLectura) {
  using fb::Campo;
  // Numerico{-500,4} is -0.05. aInt rounds it to 0.
  const Campo dinero(QStringLiteral("d"), QVariant::fromValue(fb::Numerico{-500, 4}), false);
  EXPECT_EQ(dinero.aString(), "-0.0500");
  EXPECT_DOUBLE_EQ(dinero.aDouble(), -0.05);
  EXPECT_DOUBLE_EQ(dinero.aVariant().toDouble(), -0.05);
  EXPECT_EQ(dinero.aInt(), 0);

  const Campo medio(QStringLiteral("m"), QVariant::fromValue(fb::Numerico{-25000, 4}), false);
  EXPECT_EQ(medio.aInt(), -3);  // half away from zero
  EXPECT_EQ(medio.aString(), "-2.5000");

  // The text is trimmed and parsed keeping its two decimals. 12.50 rounds half away from zero to
  // 13.
  const Campo texto(QStringLiteral("t"), QStringLiteral(" 12.50 "), false);
  EXPECT_EQ(texto.aNumerico(), (fb::Numerico{1250, 2}));
  EXPECT_EQ(texto.aInt(), 13);
  EXPECT_DOUBLE_EQ(texto.aDouble(), 12.5);

  // "S" reads as true but is not a number, so aInt throws.
  const Campo bandera(QStringLiteral("b"), QStringLiteral("S"), false);
  EXPECT_TRUE(bandera.aBool());
  EXPECT_THROW(bandera.aInt(), fb::Error);

  // 2^40 fits an int64 but not an int32, so aInt refuses it instead of truncating.
  const Campo grande(QStringLiteral("g"), QVariant(qlonglong{1} << 40), false);
  EXPECT_EQ(grande.aInt64(), qlonglong{1} << 40);
  EXPECT_THROW(grande.aInt(), fb::Error);

  const Campo fecha(QStringLiteral("f"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), false);
  EXPECT_EQ(fecha.aString(), "2024-05-06 07:08:09");
  EXPECT_EQ(fecha.aFecha(), QDate(2024, 5, 6));
  EXPECT_EQ(fecha.aHora(), QTime(7, 8, 9));
}

}  // namespace
