// The grid of the list windows: where search words are painted, the
// highlight as drawn, the current row following the table and back.
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/rejilla.h"

#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using datos::TipoCampo;
using vista::Tramo;
using vista::TramosResaltados;

TEST(TramosResaltados, EachWordPaintsTheFirstOccurrenceNotYetPainted) {
  struct Caso {
    const char* texto;
    QStringList palabras;
    std::vector<Tramo> tramos;
  };
  const Caso casos[] = {
      {"MARTILLO DE UNA", {}, {}},
      {"MARTILLO DE UNA", {"UNA", "MART"}, {{12, 3}, {0, 4}}},
      {"MOD MOD", {"MOD", "MOD"}, {{0, 3}, {4, 3}}},
      {"MOD", {"MOD", "MOD"}, {{0, 3}}},  // no second occurrence: the second word paints nothing
      {"AAA", {"AA", "AA"}, {{0, 2}, {1, 2}}},  // starts differ, so both are painted
      {"CAJA", {"", "X", "JA"}, {{2, 2}}},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TramosResaltados(QString::fromUtf8(c.texto), c.palabras), c.tramos) << c.texto;
}

TEST(TramosResaltados, TriesUpToTenFurtherOccurrences) {
  const QString texto(12, u'A');
  // Eleven words reach the eleventh occurrence (the first plus ten further);
  // a twelfth finds only painted starts within its tries and paints nothing.
  EXPECT_EQ(TramosResaltados(texto, QStringList(11, QStringLiteral("A"))).size(), 11u);
  const auto doce = TramosResaltados(texto, QStringList(12, QStringLiteral("A")));
  ASSERT_EQ(doce.size(), 11u);
  EXPECT_EQ(doce.back(), (Tramo{10, 1}));
}

class RejillaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.addField(QStringLiteral("CLAVE"), TipoCampo::String, 20);
    t_.addField(QStringLiteral("NOMBRE"), TipoCampo::String, 100);
    {
      datos::SuspendeAvisos s(t_);
      t_.appendRecord({"A0001", "MARTILLO DE UNA"});
      t_.appendRecord({"A0002", "DESARMADOR PLANO"});
      t_.appendRecord({"A0003", "PINZAS MARTILLO"});
    }
    r_.setTabla(&t_);
    r_.setAnchos({100, 300});
    r_.resize(500, 200);
    r_.show();
    QCoreApplication::processEvents();
  }

  QImage imagen() {
    QImage img(r_.viewport()->size(), QImage::Format_RGB32);
    r_.viewport()->render(&img);
    return img;
  }

  // Pixels of the highlight colour inside `rect` of the viewport.
  static int resaltados(const QImage& img, const QRect& rect) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (img.rect().contains(x, y) && QColor(img.pixel(x, y)) == vista::kColorResaltado) ++n;
    return n;
  }

  datos::MemTable t_;
  vista::Rejilla r_;
};

TEST_F(RejillaTest, PaintsTheWordsOverTheirOccurrenceOnlyInHighlightedColumns) {
  r_.setColumnasResaltadas({1});
  EXPECT_EQ(resaltados(imagen(), r_.viewport()->rect()), 0);  // no words yet

  r_.setPalabras({QStringLiteral("UNA")});
  const QImage img = imagen();
  const QModelIndex celda = r_.modelo()->index(0, 1);
  const QRect tramo = r_.rectTramo(celda, {12, 3});
  // The word's box is light yellow but for its glyphs.
  EXPECT_GT(resaltados(img, tramo), tramo.width() * tramo.height() / 3);
  // Before the word the cell keeps its own background.
  const QRect antes = r_.rectTramo(celda, {0, 8});
  EXPECT_EQ(resaltados(img, antes.adjusted(0, 0, -1, 0)), 0);
  // The key column is not searched, the second row lacks the word.
  EXPECT_EQ(resaltados(img, r_.visualRect(r_.modelo()->index(0, 0))), 0);
  EXPECT_EQ(resaltados(img, r_.visualRect(r_.modelo()->index(1, 1))), 0);
}

TEST_F(RejillaTest, WordsArePaintedOverTheTextTheWindowShows) {
  r_.setColumnasResaltadas({0});
  r_.setTextoCelda([](const QModelIndex& i, const QString& t) { return i.column() == 0 ? t.mid(1) : t; });
  r_.setPalabras({QStringLiteral("0002")});
  const QModelIndex celda = r_.modelo()->index(1, 0);
  EXPECT_EQ(r_.textoCelda(celda), QStringLiteral("0002"));
  const QRect tramo = r_.rectTramo(celda, {0, 4});
  EXPECT_GT(resaltados(imagen(), tramo), tramo.width() * tramo.height() / 3);
}

TEST_F(RejillaTest, CurrentRowFollowsTheTableAndBack) {
  t_.goTo(2);
  EXPECT_EQ(r_.currentIndex().row(), 2);
  r_.setCurrentIndex(r_.modelo()->index(1, 1));
  EXPECT_EQ(t_.recNo(), 1);
  // A refilter resets the model: the grid stays on the table's current row.
  t_.setFilter([](const datos::Registro& f) { return f.asString(QStringLiteral("NOMBRE")).contains(u'M'); });
  t_.setFiltered(true);
  EXPECT_EQ(r_.currentIndex().row(), t_.recNo());
}

TEST_F(RejillaTest, EnterAndDoubleClickActivate) {
  QSignalSpy activada(&r_, &vista::Rejilla::activada);
  QTest::keyClick(&r_, Qt::Key_Return);
  const QRect celda = r_.visualRect(r_.modelo()->index(1, 1));
  QTest::mouseClick(r_.viewport(), Qt::LeftButton, {}, celda.center());
  QTest::mouseDClick(r_.viewport(), Qt::LeftButton, {}, celda.center());
  EXPECT_EQ(activada.count(), 2);
  EXPECT_EQ(r_.filasPorPagina(), r_.height() / vista::kAltoFila);
}

}  // namespace
