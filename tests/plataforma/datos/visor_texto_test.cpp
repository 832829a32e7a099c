// The read-only viewer of long texts: its lines as the file has them (line
// ends, byte-order mark, accents), and the keys that move through them.

#include "plataforma/vista/visor_texto.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vista::VisorTexto;

TEST(VisorTexto, MuestraLasLineasComoLasTraeElArchivo) {
  struct Caso {
    QByteArray bytes;
    QStringList lineas;
    QString texto;
  };
  const Caso casos[] = {
      {"", {}, ""},
      {"<a/>", {"<a/>"}, "<a/>"},
      {"<a>\n<b/>\n</a>\n", {"<a>", "<b/>", "</a>", ""}, "<a>\n<b/>\n</a>\n"},
      {"\xEF\xBB\xBF<a>\r\n  <b/>\r\n</a>", {"<a>", "  <b/>", "</a>"}, "<a>\n  <b/>\n</a>"},
      {"<e n=\"Ferreter\xC3\xAD" "a\"/>\r\n", {QStringLiteral("<e n=\"Ferretería\"/>"), ""},
       QStringLiteral("<e n=\"Ferretería\"/>\n")},
  };
  VisorTexto v;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.bytes.toStdString());
    v.setTexto(c.bytes);
    ASSERT_EQ(v.lineas(), c.lineas.size());
    for (int i = 0; i < v.lineas(); ++i) EXPECT_EQ(v.linea(i), c.lineas[i]) << i;
    EXPECT_EQ(v.toPlainText(), c.texto);
  }
  v.clear();
  EXPECT_EQ(v.lineas(), 0);
  EXPECT_TRUE(v.toPlainText().isEmpty());
}

TEST(VisorTexto, LasTeclasRecorrenElTextoYCtrlCLoCopia) {
  QByteArray bytes;
  for (int i = 0; i < 1000; ++i) bytes += "<linea n=\"" + QByteArray::number(i) + "\"/>\n";
  VisorTexto v;
  v.resize(300, 200);
  v.setTexto(bytes);
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  const int pagina = v.verticalScrollBar()->pageStep();
  ASSERT_GT(pagina, 1);
  EXPECT_EQ(v.verticalScrollBar()->maximum(), v.lineas() - pagina);
  QTest::keyClick(&v, Qt::Key_Down);
  EXPECT_EQ(v.primeraVisible(), 1);
  QTest::keyClick(&v, Qt::Key_PageDown);
  EXPECT_EQ(v.primeraVisible(), 1 + pagina);
  QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(v.primeraVisible(), v.lineas() - pagina);
  QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(v.primeraVisible(), 0);
  // The lines are wider than the box: it scrolls sideways too.
  v.resize(60, 200);
  EXPECT_GT(v.horizontalScrollBar()->maximum(), 0);
  QTest::keyClick(&v, Qt::Key_End);
  EXPECT_EQ(v.horizontalScrollBar()->value(), v.horizontalScrollBar()->maximum());
  QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(bytes));
  // Another text starts from its top.
  QTest::keyClick(&v, Qt::Key_PageDown);
  v.setTexto("<a/>");
  EXPECT_EQ(v.primeraVisible(), 0);
  EXPECT_EQ(v.verticalScrollBar()->maximum(), 0);
}

// An invoice of megabytes on one line: each repaint draws only what is in
// sight, at either end of the line, in the time a short line takes.
TEST(VisorTexto, UnaLineaDeMegabytesSePintaSoloEnLoQueSeVe) {
  const QByteArray bytes = "<a n=\"" + QByteArray(20 * 1024 * 1024, 'x') + "\" fin=\"FIN\"/>";
  VisorTexto v;
  v.resize(400, 120);
  v.setTexto(bytes);
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  const auto pintaYMide = [&v](bool& conTinta) {
    QElapsedTimer t;
    t.start();
    const QImage img = v.viewport()->grab().toImage();
    const qint64 ms = t.elapsed();
    const QRgb fondo = img.pixel(img.width() - 1, img.height() - 1);
    conTinta = false;
    for (int y = 0; y < img.height() && !conTinta; ++y)
      for (int x = 0; x < img.width() && !conTinta; ++x) conTinta = img.pixel(x, y) != fondo;
    return ms;
  };
  for (const bool alFinal : {false, true}) {
    SCOPED_TRACE(alFinal);
    if (alFinal) QTest::keyClick(&v, Qt::Key_End);
    ASSERT_EQ(v.horizontalScrollBar()->value(), alFinal ? v.horizontalScrollBar()->maximum() : 0);
    bool conTinta = false;
    EXPECT_LT(pintaYMide(conTinta), 2000);
    EXPECT_TRUE(conTinta);
  }
}

}  // namespace
