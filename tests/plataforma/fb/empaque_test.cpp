// Rows of values packed into one text that a block reads back
// (fb::Empaque, fb::BloqueEmpacado): every row comes back whole, with its
// place, whatever its bytes, and the texts split where their rows or their
// bytes run out.
#include "base_temporal.h"
#include "plataforma/fb/empaque.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

const char* const kEsquema = R"(
create table art (id integer not null primary key, nombre varchar(30), clave char(6));
insert into art values (1, 'Tornillo', 'AB');
insert into art values (2, 'Tuerca: 1/4', 'C1');
)";

// Two texts and a number a row.
const std::vector<fb::ColumnaEmpacada> kColumnas = {{QStringLiteral("T"), QStringLiteral("VARCHAR(30)")},
                                                    {QStringLiteral("U"), QStringLiteral("VARCHAR(30)")},
                                                    fb::ColumnaEntera(QStringLiteral("N"))};

class EmpaqueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.conectar(base_.parametros());
    eco_.setParamCheck(false);
    eco_.setTrimText(false);  // the bytes as they came back
    // Each row's two texts and its number back, the common value beside them.
    fb::BloqueEmpacado b;
    b.comunes = {{QStringLiteral("K"), QStringLiteral("INTEGER")}};
    b.columnas = kColumnas;
    b.salidas = {{QStringLiteral("T_"), QStringLiteral("VARCHAR(30)")},
                 {QStringLiteral("U_"), QStringLiteral("VARCHAR(30)")},
                 {QStringLiteral("N_"), QStringLiteral("INTEGER")},
                 {QStringLiteral("K_"), QStringLiteral("INTEGER")}};
    b.cuerpo = QStringLiteral("    T_ = T; U_ = U; N_ = N; K_ = K; SUSPEND;");
    eco_.setSql(b.texto());
  }
  void TearDown() override { tr_.rollback(); }

  // The rows of `texto` as the echo block gives them: "place|t|u|n|k".
  QStringList eco(const QByteArray& texto, int k) {
    eco_.close();
    eco_.clearBindings();
    eco_.bind(0, texto);
    eco_.bind(1, k);
    eco_.exec();
    QStringList r;
    while (eco_.fetch()) {
      QStringList c;
      for (int i = 0; i < eco_.numCampos(); ++i) c << eco_.campo(i).aString();
      r << c.join(u'|');
    }
    return r;
  }

  prueba::BaseTemporal base_{QStringLiteral("empaque"), QString::fromUtf8(kEsquema)};
  fb::Database db_;
  fb::Transaction tr_{db_};
  fb::Query eco_{db_, tr_};
};

struct Fila {
  QString t, u;
  int n;
};

QByteArrayList valores(const Fila& f) {
  return {fb::aWin1252(f.t), fb::aWin1252(f.u), QByteArray::number(f.n)};
}

TEST_F(EmpaqueTest, CadaFilaVuelveEnteraConSuLugarSeanCualesSeanSusBytes) {
  const Fila filas[] = {
      {QStringLiteral("12:ab"), QStringLiteral("00005"), 1},   // texts that look like the packing's own lengths
      {QString(), QStringLiteral(":"), -7},                    // empty, a lone colon, a negative number
      {QStringLiteral("Ñandú €"), QString(30, u'x'), 0},       // letters of Windows-1252, a column's full length
      {QStringLiteral(" blancos "), QStringLiteral("\t"), 2147483647},
      {QStringLiteral("-"), QString(), -2147483647 - 1},       // the lowest number, as wide as its column
  };
  fb::Empaque e(kColumnas, 10);
  QStringList esperadas;
  for (const Fila& f : filas) {
    ASSERT_TRUE(e.agrega(valores(f)));
    esperadas << QStringList{QString::number(esperadas.size()), f.t, f.u, QString::number(f.n), QStringLiteral("42")}
                     .join(u'|');
  }
  EXPECT_EQ(e.filas(), 5);
  EXPECT_EQ(eco(e.texto(), 42), esperadas);
  EXPECT_TRUE(eco(QByteArray(), 42).isEmpty());  // no rows, no answer
}

TEST_F(EmpaqueTest, UnTextoSeCierraAlLlegarASusFilasOASusBytesYLosSiguientesSiguen) {
  std::vector<Fila> filas;
  for (int i = 0; i < 23; ++i) filas.push_back({QString(i % 4 * 7, QChar(u'a' + i % 26)), QStringLiteral("K%1").arg(i), i});
  QStringList esperadas;
  for (std::size_t i = 0; i < filas.size(); ++i)
    esperadas << QStringLiteral("%1|%2|%3|%1|5").arg(i).arg(filas[i].t, filas[i].u);
  struct Caso {
    int filas, bytes;
  };
  for (const Caso c : {Caso{5, fb::kBytesEmpacados}, Caso{100, 80}, Caso{3, 60}}) {
    SCOPED_TRACE(std::to_string(c.filas) + " filas, " + std::to_string(c.bytes) + " bytes");
    fb::Empaque e(kColumnas, c.filas, c.bytes);
    QStringList leidas;
    int textos = 0;
    for (std::size_t desde = 0, hasta = 0; desde < filas.size(); desde = hasta, ++textos) {
      hasta = e.llena(desde, filas.size(), [&](std::size_t i) { return valores(filas[i]); });
      ASSERT_GT(hasta, desde);
      EXPECT_LE(e.filas(), c.filas);
      EXPECT_LE(e.texto().size(), c.bytes);
      // Each text's places start at 0: the caller adds its first row's.
      for (const QString& r : eco(e.texto(), 5)) {
        QStringList campos = r.split(u'|');
        campos[0] = QString::number(campos[0].toULongLong() + desde);
        leidas << campos.join(u'|');
      }
    }
    EXPECT_EQ(leidas, esperadas);
    EXPECT_GT(textos, 1);
  }
  // A row that no text of that size can carry is refused, not cut; so is a
  // number wider than its column, or a row of other columns.
  fb::Empaque chico({{QStringLiteral("T"), QStringLiteral("VARCHAR(30)")}}, 10, 20);
  EXPECT_THROW(chico.agrega({QByteArray(16, 'x')}), fb::Error);
  EXPECT_TRUE(chico.agrega({QByteArray(15, 'x')}));
  EXPECT_FALSE(chico.agrega({QByteArray()}));  // 20 bytes taken
  fb::Empaque numeros(kColumnas, 10);
  EXPECT_THROW(numeros.agrega({QByteArray(), QByteArray(), QByteArray("123456789012")}), fb::Error);
  EXPECT_THROW(numeros.agrega({QByteArray(), QByteArray()}), fb::Error);
  EXPECT_EQ(numeros.filas(), 0);
}

// A value read into a local of its column's type compares as the same
// value bound to a parameter of the column does: a CHAR pads, and a colon
// or a short text is only what it is.
TEST_F(EmpaqueTest, UnValorDelTipoDeSuColumnaEncuentraLoQueEncuentraElParametro) {
  fb::BloqueEmpacado b;
  b.columnas = {{QStringLiteral("C"), QStringLiteral("TYPE OF COLUMN ART.CLAVE")},
                {QStringLiteral("N"), QStringLiteral("TYPE OF COLUMN ART.NOMBRE")}};
  b.salidas = {{QStringLiteral("ID"), QStringLiteral("INTEGER")}};
  b.cuerpo = QStringLiteral("    FOR SELECT ID FROM ART WHERE CLAVE = :C OR NOMBRE = :N INTO :ID DO SUSPEND;");
  fb::Query bloque(db_, tr_);
  bloque.setParamCheck(false);
  bloque.setSql(b.texto());
  fb::Query una(db_, tr_);
  una.setSql(QStringLiteral("SELECT ID FROM ART WHERE CLAVE = :C OR NOMBRE = :N"));
  const std::pair<QString, QString> casos[] = {{QStringLiteral("AB"), QString()},
                                               {QStringLiteral("AB    "), QString()},
                                               {QStringLiteral("A"), QString()},
                                               {QString(), QStringLiteral("Tuerca: 1/4")},
                                               {QString(), QStringLiteral("Tuerca: 1/4  ")},
                                               {QString(), QStringLiteral("Tuerca")},
                                               {QStringLiteral("C1"), QStringLiteral("Tornillo")}};
  fb::Empaque e(b.columnas, 10);
  QStringList esperadas;
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    ASSERT_TRUE(e.agrega({fb::aWin1252(casos[i].first), fb::aWin1252(casos[i].second)}));
    una.close();
    una.bind(QStringLiteral("C"), casos[i].first).bind(QStringLiteral("N"), casos[i].second);
    una.exec();
    while (una.fetch()) esperadas << QStringLiteral("%1|%2").arg(i).arg(una.campo(0).aInt());
  }
  bloque.bind(0, e.texto());
  bloque.exec();
  QStringList leidas;
  while (bloque.fetch()) leidas << QStringLiteral("%1|%2").arg(bloque.campo(0).aInt()).arg(bloque.campo(1).aInt());
  EXPECT_EQ(leidas, esperadas);
  EXPECT_EQ(esperadas.size(), 6);  // the two padded texts find as the bare ones; "A" and "Tuerca" find nothing
}

}  // namespace
