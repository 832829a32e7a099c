// The streaming XML reader of the workbook parts: the same tokens whatever
// the chunks the document comes in, the predefined entities only, and the
// malformed documents refused. Reading ends with the root element.

#include "plataforma/sistema/flujo_xml.h"

#include <gtest/gtest.h>

namespace {

using sistema::ErrorFlujoXml;
using sistema::FlujoXml;

// The document fed `trozo` bytes at a time, its tokens written out.
QString tokens(const QByteArray& doc, qsizetype trozo) {
  qsizetype pos = 0;
  FlujoXml f([&](qsizetype) {
    const QByteArray b = doc.mid(pos, trozo);
    pos += b.size();
    return b;
  });
  QString s;
  for (auto t = f.siguiente(); t != FlujoXml::Token::FinDocumento; t = f.siguiente()) {
    if (t == FlujoXml::Token::Inicio)
      s += "<" + QString::fromUtf8(f.nombre()) + " r=" + QString::fromUtf8(f.atributo("r")) + ">";
    else if (t == FlujoXml::Token::Fin)
      s += "</" + QString::fromUtf8(f.nombre()) + ">";
    else
      s += "[" + QString::fromUtf8(f.texto()) + "]";
  }
  return s;
}

TEST(FlujoXml, GivesTheSameTokensWhateverTheChunks) {
  const QByteArray doc =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- hoja -->"
      "<x:hoja xmlns:x=\"urn:h\"><x:c r='A&amp;1' t=\"a>b\">1 &lt; 2 &#x41;&#66; &quot;A&ntilde;o&quot;</x:c>"
      "<c r=\"B1\"/><t><![CDATA[<no es> &amp;]]></t>Año</x:hoja>";
  // &ntilde; is no predefined entity: refused whatever the chunks.
  for (qsizetype trozo : {1, 2, 3, 7, 64, 100000}) {
    SCOPED_TRACE(trozo);
    EXPECT_THROW(tokens(doc, trozo), ErrorFlujoXml);
  }
  QByteArray bueno = doc;
  bueno.replace("&ntilde;", "\xC3\xB1");
  const QString todo = tokens(bueno, 1 << 20);
  EXPECT_EQ(todo, QString::fromUtf8("<hoja r=><c r=A&1>[1 < 2 AB \"Año\"]</c><c r=B1></c><t r=>[<no es> &amp;]</t>"
                                    "[Año]</hoja>"));
  for (qsizetype trozo : {1, 2, 3, 5, 7, 13, 64}) EXPECT_EQ(tokens(bueno, trozo), todo) << trozo;
}

TEST(FlujoXml, RefusesMalformedDocumentsAndDeclarations) {
  const QByteArray casos[] = {
      "",
      "<a>",
      "<a></b>",
      "<a><b></a></b>",
      "<a x=\"1></a>",
      "<a>&</a>",
      "<a>&#0;</a>",
      "texto<a/>",
      "<a><b</a>",
      "<!DOCTYPE a><a/>",
      "<!ENTITY x \"y\"><a/>",
      "\xFF\xFE<\0a\0/\0>\0",
  };
  for (const QByteArray& c : casos) EXPECT_THROW(tokens(c, 3), ErrorFlujoXml) << c.constData();
  try {
    tokens("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \"bbbb\">]><a>&b;</a>", 8);
    FAIL();
  } catch (const ErrorFlujoXml& e) {
    EXPECT_TRUE(e.doctype());
  }
}

}  // namespace
