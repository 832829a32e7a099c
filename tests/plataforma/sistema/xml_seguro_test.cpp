// Outside XML: entity tricks and external references are refused, plain
// documents read with their UTF-8 and ISO-8859-1 texts intact.

#include "plataforma/sistema/xml_seguro.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlSeguro, ReadsPlainDocumentsInTheirDeclaredEncoding) {
  // CargaXmlSeguro returns a pointer to the parsed document, and TextoXml turns the parser's text
  // into a QString; "&amp;" comes back as "&".
  auto utf8 = sistema::CargaXmlSeguro(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"Año\">x &amp; y</a>"));
  EXPECT_EQ(sistema::TextoXml(utf8->document_element().attribute("n").value()), QString::fromUtf8("Año"));
  EXPECT_EQ(sistema::TextoXml(utf8->document_element().text().get()), "x & y");

  // The Latin-1 byte must give the same QString as the UTF-8 document above, so the declared
  // encoding is honoured.
  auto latin = sistema::CargaXmlSeguro(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>A\xF1o</a>"));
  EXPECT_EQ(sistema::TextoXml(latin->document_element().text().get()), QString::fromUtf8("Año"));
}

TEST(XmlSeguro, RefusesDoctypesMalformedAndOversizedDocuments) {
  // Each input must throw ErrorXml rather than return a document: entity expansion, an external
  // entity, mismatched tags, empty input and bytes that are not XML.
  const QByteArray casos[] = {
      // billion laughs
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>",
      // external entity
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
      "<r><a></r>",
      "",
      "\x89PNG\r\n\x1a\n",
  };
  for (const QByteArray& c : casos) EXPECT_THROW(sistema::CargaXmlSeguro(c), sistema::ErrorXml) << c.constData();
  // The second argument bounds the document size: 3 + 100 + 4 = 107 bytes against a bound of 50 is
  // refused.
  EXPECT_THROW(sistema::CargaXmlSeguro(QByteArray("<r>") + QByteArray(100, 'x') + "</r>", 50), sistema::ErrorXml);
  try {
    // Even a DOCTYPE that declares nothing is refused, and the message names it.
    sistema::CargaXmlSeguro("<!DOCTYPE r><r/>");
    FAIL();
  } catch (const sistema::ErrorXml& e) {
    EXPECT_TRUE(e.texto().contains("DOCTYPE"));
  }
}

// `n` elements each inside the last.
QByteArray anidado(int n) { return QByteArray("<a>").repeated(n) + QByteArray("</a>").repeated(n); }

TEST(XmlSeguro, RefusesNestingBeyondTheBoundInSpanish) {
  // Exactly kProfundidadXml levels load; one level more and a far deeper document are refused with
  // the same Spanish message.
  EXPECT_NO_THROW(sistema::CargaXmlSeguro(anidado(sistema::kProfundidadXml)));
  for (const int n : {sistema::kProfundidadXml + 1, 200000}) {
    try {
      sistema::CargaXmlSeguro(anidado(n));
      FAIL() << n;
    } catch (const sistema::ErrorXml& e) {
      EXPECT_TRUE(e.texto().contains(QStringLiteral("anida más de"))) << e.texto().toStdString();
    }
  }
  // A broken document is told in Spanish, never with the parser's English.
  try {
    sistema::CargaXmlSeguro("<r><a></r>");
    FAIL();
  } catch (const sistema::ErrorXml& e) {
    EXPECT_TRUE(e.texto().contains(QStringLiteral("una etiqueta de cierre no corresponde"))) << e.texto().toStdString();
  }
}

}  // namespace
