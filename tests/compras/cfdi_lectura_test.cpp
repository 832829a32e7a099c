// Reading an invoice file: what the page "CFD" shows of it, the amounts of
// its totals box, the files refused before anything is read, and the bytes
// the program keeps of a file.

#include "compras/cfdi.h"
#include "compras/cfdi_muestras.h"
#include "plataforma/datos/memtable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using compras::Cfdi;
using compras::ErrorCfdi;
using compras::LeeCfdi;
using compras::TotalCfdi;
using cfdi_test::Muestra;
using cfdi_test::Xml;

namespace {

// Runs LeeCfdi only for its refusal: returns the ErrorCfdi's text, or an empty string when the
// bytes are accepted. Any other exception escapes and fails the calling test.
QString textoDeError(const QByteArray& xml) {
  try {
    LeeCfdi(xml);
  } catch (const ErrorCfdi& e) {
    return e.texto();
  }
  return {};
}

class LeeCfdiVersiones : public ::testing::TestWithParam<const char*> {};

// Runs once for each version given below; the same sample must give the same fields whatever
// version it declares. Fecha keeps the attribute's text, while fecha is that text read as a date.
TEST_P(LeeCfdiVersiones, ReadsEveryFieldTheEditorShows) {
  Muestra m;
  m.version = QString::fromLatin1(GetParam());
  const Cfdi c = LeeCfdi(Xml(m));
  ASSERT_TRUE(c.comprobante);
  EXPECT_EQ(c.Serie, "A");
  EXPECT_EQ(c.Folio, "1234");
  EXPECT_EQ(c.Fecha, "2026-12-01T10:15:00");
  EXPECT_EQ(c.fecha, QDate(2026, 12, 1));
  // Raw attribute text is kept as written, while importesTotales carries the same amounts
  // formatted with thousands separators (1102.00 becomes 1,102.00).
  EXPECT_EQ(c.TotalXml, "1102.00");
  EXPECT_EQ(c.DescXML, "50.00");
  EXPECT_EQ(c.RFCXMLE, "FNO850101AB1");
  EXPECT_EQ(c.RFCXMLR, "XAXX010101000");
  EXPECT_EQ(c.emisor, (QStringList{QStringLiteral("Ferretera del Norte, S.A. de C.V."), QStringLiteral("FNO850101AB1")}));
  ASSERT_EQ(c.mXML.size(), 1u);
  EXPECT_EQ(c.concepto(0), (compras::ConceptoCfdi{QStringLiteral("A0001"), QStringLiteral("Martillo de uña 16 oz"),
                                              QStringLiteral("Pieza"), QStringLiteral("10"), QStringLiteral("100.00"),
                                              QStringLiteral("1000.00")}));
  EXPECT_EQ(c.lConceptos(), "1 concepto");
  // The concept's own taxes are not the voucher's: one taxes line only.
  EXPECT_EQ(c.titulosTotales(), (QStringList{"SubTotal: ", "Descuento: ", "Impuestos trasladados: ", "Total: "}));
  EXPECT_EQ(c.importesTotales(), (QStringList{"1,000.00", "50.00", "152.00", "1,102.00"}));
  // These four lines come from the stamp; a sample without one leaves them empty, as
  // MissingPartsLeaveTheirBoxesEmpty checks.
  EXPECT_EQ(c.datos, (QStringList{"Folio del SAT: 6F1B3C2A-9D4E-4F7A-8B21-0C5D6E7F8091",
                                  "Fecha de certificación: 2026-12-01T10:16:30",
                                  "Certificado del emisor: 30001000000400002434",
                                  "Certificado del SAT: 20001000000300022323"}));
}

INSTANTIATE_TEST_SUITE_P(Cfdi, LeeCfdiVersiones, ::testing::Values("3.3", "4.0"));

// Each expected entry is a title paired with its formatted amount. A line appears only when the
// voucher carries a non-zero value, so the zero discount, retentions and transfers all drop out.
TEST(LeeCfdi, TotalsBoxShowsOnlyWhatTheVoucherCarriesAlwaysInPairs) {
  struct Caso {
    const char* nombre;
    Muestra m;
    std::vector<TotalCfdi> esperado;
  };
  Muestra sinImpuestos;
  sinImpuestos.conImpuestos = false;  // the discount shows only with the voucher's taxes
  Muestra ceros;
  ceros.descuento = QStringLiteral("0.00");
  ceros.retenidos = QStringLiteral("0");
  ceros.trasladados = QStringLiteral("0.00");
  Muestra retenciones;
  retenciones.descuento.clear();
  // The retention has six decimals and must show as 106.67, rounded to two.
  retenciones.retenidos = QStringLiteral("106.666667");
  Muestra grande;
  grande.subTotal = QStringLiteral("12345678.90");
  grande.total = QStringLiteral("-0.005");
  grande.conImpuestos = false;
  // In "retenciones" the cleared discount removes the Descuento line, yet the taxes lines remain.
  const std::vector<Caso> casos = {
      {"sin impuestos", sinImpuestos, {{"SubTotal: ", "1,000.00"}, {"Total: ", "1,102.00"}}},
      {"ceros", ceros, {{"SubTotal: ", "1,000.00"}, {"Total: ", "1,102.00"}}},
      {"retenciones",
       retenciones,
       {{"SubTotal: ", "1,000.00"},
        {"Impuestos retenidos: ", "106.67"},
        {"Impuestos trasladados: ", "152.00"},
        {"Total: ", "1,102.00"}}},
      // Every digit of a large amount; half a cent rounds away from zero.
      {"grande", grande, {{"SubTotal: ", "12,345,678.90"}, {"Total: ", "-0.01"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(LeeCfdi(Xml(c.m)).totales, c.esperado);
  }
}

// A value that does not parse stops the whole read instead of showing a blank. The message quotes
// the value and names its attribute, or quotes the date.
TEST(LeeCfdi, AnAmountOrDateThatDoesNotReadStopsTheRead) {
  struct Caso {
    const char* nombre;
    Muestra m;
    const char* enTexto;
  };
  Muestra subTotal;
  subTotal.subTotal = QStringLiteral("abc");
  Muestra sinTotal;
  sinTotal.total.clear();
  Muestra comas;
  // Thousands separators are for display only; an amount written with commas in the file is not
  // read.
  comas.total = QStringLiteral("1,102.00");
  Muestra descuento;
  descuento.descuento = QStringLiteral("5o.00");
  Muestra trasladados;
  trasladados.trasladados = QStringLiteral("1.2.3");
  Muestra fecha;
  fecha.fecha = QStringLiteral("01/12/2026");
  Muestra mes;
  // The date is in the expected layout, but month 13 does not exist, so the parse itself must
  // fail.
  mes.fecha = QStringLiteral("2026-13-01T00:00:00");
  const std::vector<Caso> casos = {
      {"SubTotal", subTotal, "'abc' del atributo SubTotal"},
      {"sin Total", sinTotal, "del atributo Total"},
      {"comas", comas, "'1,102.00' del atributo Total"},
      {"Descuento", descuento, "'5o.00' del atributo Descuento"},
      {"trasladados", trasladados, "'1.2.3' del atributo TotalImpuestosTrasladados"},
      {"fecha", fecha, "La fecha '01/12/2026'"},
      {"mes", mes, "La fecha '2026-13-01T00:00:00'"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // textoDeError is called a second time only to print the full message when the expectation
    // fails.
    EXPECT_TRUE(textoDeError(Xml(c.m)).contains(QString::fromUtf8(c.enTexto))) << textoDeError(Xml(c.m)).toStdString();
  }
  // A discount the box does not show is not read as a number.
  Muestra oculto;
  oculto.conImpuestos = false;
  oculto.descuento = QStringLiteral("x");
  // With no voucher taxes the discount never reaches the box, so an unreadable discount survives
  // as raw text instead of throwing.
  EXPECT_EQ(LeeCfdi(Xml(oculto)).DescXML, "x");
}

TEST(LeeCfdi, HostileOrForeignFilesAreRefusedBeforeAnythingIsRead) {
  // Each entity repeats the previous one eight times, so the Total attribute would expand to 8^3
  // times the first entity's text. The read is refused at the DOCTYPE, before any expansion
  // happens.
  const QByteArray risa =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE lol [<!ENTITY a \"jajajajaja\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n"
      "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Total=\"&d;\"/>";
  // An external entity names a local file. The check on "root:" makes sure none of that file's
  // contents leaks into the error text.
  const QByteArray externa =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE c [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
      "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Total=\"1\"><cfdi:Emisor Nombre=\"&x;\"/>"
      "</cfdi:Comprobante>";
  // Cutting the first 38 characters removes a declaration as long as <?xml version="1.0"
  // encoding="UTF-8"?>. A DOCTYPE placed after a byte order mark and a declaration must be caught
  // as well.
  const QByteArray trasBom = "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE cfdi:Comprobante SYSTEM \"x.dtd\">" + Xml({}).mid(38);
  // The explicit length of 24 keeps the embedded zero bytes, which the C-string constructor would
  // stop at.
  const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01", 24);
  for (const QByteArray& xml : {risa, externa, trasBom}) {
    const QString texto = textoDeError(xml);
    EXPECT_TRUE(texto.contains(QStringLiteral("DOCTYPE"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("root:")));
  }
  EXPECT_FALSE(textoDeError(png).isEmpty());
  EXPECT_FALSE(textoDeError("").isEmpty());
  EXPECT_FALSE(textoDeError("<cfdi:Comprobante Total=\"1\">").isEmpty());  // not well-formed
}

TEST(LeeCfdi, WhatNoRealInvoiceReachesIsRefusedInWords) {
  // There are 1000 nested elements inside one concept, against a limit of 256 levels.
  Muestra hondo;  // nested far past any invoice, a few kilobytes
  hondo.conceptos = QStringLiteral("<cfdi:Concepto>") + QStringLiteral("<x>").repeated(1000) +
                    QStringLiteral("</x>").repeated(1000) + QStringLiteral("</cfdi:Concepto>");
  EXPECT_EQ(textoDeError(Xml(hondo)), QStringLiteral("El documento XML anida más de 256 niveles de elementos, que no se admiten."));
  // The export refuses deep nesting too, so it must apply the same check that the read does.
  EXPECT_THROW(compras::XmlExportado(Xml(hondo)), ErrorCfdi);  // nor can it reach the export

  Muestra largo;
  largo.emisorNombre = QString(compras::kLargoAtributoCfdi + 1, u'N');
  EXPECT_EQ(textoDeError(Xml(largo)), QStringLiteral("El atributo Nombre del comprobante fiscal digital tiene más de 65536 "
                                                     "caracteres, más que cualquier factura: no se lee."));
  // One character fewer is exactly at the bound, which is still accepted and kept whole, so the
  // bound is inclusive.
  largo.emisorNombre.chop(1);
  EXPECT_EQ(LeeCfdi(Xml(largo)).EmisorNombre.size(), compras::kLargoAtributoCfdi);
  // Past the bound however it is written: between apostrophes, among short
  // ones, in letters that grow in UTF-8, near long texts that are no attribute.
  const QByteArray n(compras::kLargoAtributoCfdi + 1, 'N');
  // Half the bound plus one Ñ, declared as ISO-8859-1. Each Ñ is one byte here but two bytes in
  // UTF-8, so the value passes the bound only when measured after conversion.
  const QByteArray enes = QString(compras::kLargoAtributoCfdi / 2 + 1, u'Ñ').toLatin1();
  // The cases cover apostrophe quotes, a long attribute after short ones of both quote kinds, the
  // Latin-1 letters, and a long attribute that follows long element text.
  const QByteArray largos[] = {
      "<r a='" + n + "'/>",
      "<r x=\"1\" y='2'><s a='" + n + "' b=\"3\"/></r>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"" + enes + "\"/>",
      "<r c=\"" + QByteArray(3, 'x') + "\"><t>" + n + "</t><s a=\"" + n + "\"/></r>",
  };
  for (const QByteArray& xml : largos)
    EXPECT_TRUE(textoDeError(xml).startsWith(QStringLiteral("El atributo a del comprobante fiscal digital tiene más de")))
        << xml.left(60).toStdString();
  // None of these may be refused. Long element text is not an attribute. An attribute written as
  // &amp; runs is long in bytes but short once the entities are read. Apostrophes inside text are
  // not the quotes of an attribute.
  const QByteArray cortos[] = {
      "<r a=\"1\"><t>" + n + n + "</t><s b=\"2\"/></r>",
      "<r a=\"" + QByteArray("&amp;").repeated(compras::kLargoAtributoCfdi / 5) + "\"/>",
      "<r a='" + n.left(compras::kLargoAtributoCfdi) + "'>'" + n + "'</r>",
  };
  for (const QByteArray& xml : cortos) EXPECT_NO_THROW(LeeCfdi(xml)) << xml.left(60).toStdString();

  // Size is the point here: made in memory, past the bound by blanks after the voucher.
  const QByteArray grande = Xml({}) + QByteArray(compras::kLimiteCfdi, ' ');
  const QString mide = QStringLiteral("El comprobante fiscal digital mide más de 32 MB, más que cualquier factura: no se lee.");
  EXPECT_EQ(textoDeError(grande), mide);
  // XmlEnUtf8 checks size before any conversion and throws the same message as the read.
  try {
    compras::XmlEnUtf8(grande);
    ADD_FAILURE() << "se aceptó";
  } catch (const ErrorCfdi& e) {
    EXPECT_EQ(e.texto(), mide);
  }
}

// A missing voucher is not an error. The result simply has comprobante false and every box empty.
TEST(LeeCfdi, ADocumentWithoutVoucherReadsAsNothing) {
  // The three documents have no prefix, a voucher nested under another root, and a lower-case
  // element name. None of them matches.
  for (const QByteArray& xml :
       {QByteArray("<?xml version=\"1.0\"?><Comprobante Total=\"1\"><Emisor Rfc=\"FNO850101AB1\"/></Comprobante>"),
        QByteArray("<raiz><cfdi:Comprobante Total=\"1\"/></raiz>"),  // not among the top-level nodes
        QByteArray("<cfdi:comprobante Total=\"1\"/>")}) {
    const Cfdi c = LeeCfdi(xml);
    EXPECT_FALSE(c.comprobante);
    EXPECT_TRUE(c.RFCXMLE.isEmpty() && c.RFCXMLR.isEmpty() && c.TotalXml.isEmpty());
    EXPECT_TRUE(c.totales.empty() && c.datos.isEmpty() && c.mXML.empty() && c.emisor.isEmpty());
  }
}

// The voucher still reads when the receptor, the stamp and the issuer's RFC are all absent; only
// their boxes stay empty.
TEST(LeeCfdi, MissingPartsLeaveTheirBoxesEmpty) {
  Muestra m;
  m.conReceptor = false;
  m.conTimbre = false;
  m.emisorRfc.clear();
  const Cfdi c = LeeCfdi(Xml(m));
  EXPECT_TRUE(c.comprobante);
  EXPECT_TRUE(c.RFCXMLR.isEmpty());
  EXPECT_TRUE(c.RFCXMLE.isEmpty());
  EXPECT_TRUE(c.datos.isEmpty());
}

TEST(LeeCfdi, ConceptsAreEveryElementOfTheListInOrder) {
  Muestra m;
  // Loose text between the concepts is skipped. The first concept has no Unidad, and order follows
  // the file, not the keys.
  m.conceptos = QStringLiteral(
      "<cfdi:Concepto NoIdentificacion=\"B2\" Descripcion=\"Clavo\" Cantidad=\"1.5\" ValorUnitario=\"2\" Importe=\"3\"/>"
      "texto suelto"
      "<cfdi:Concepto NoIdentificacion=\"A1\" Descripcion=\"Pija\" Unidad=\"Caja\" Cantidad=\"2\" ValorUnitario=\"0.50\" "
      "Importe=\"1.00\"/>");
  const Cfdi c = LeeCfdi(Xml(m));
  ASSERT_EQ(c.mXML.size(), 2u);
  EXPECT_EQ(c.concepto(0).Clave, "B2");
  EXPECT_EQ(c.concepto(0).Unidad, "");
  EXPECT_EQ(c.concepto(1).Concepto, "Pija");
  EXPECT_EQ(c.lConceptos(), "2 conceptos");

  datos::MemTable mXML;
  // LlenaMXML builds the table's six columns from the concepts, one row for each.
  compras::LlenaMXML(mXML, c);
  EXPECT_EQ(mXML.fieldNames(), (QStringList{"Clave", "Concepto", "Unidad", "Cantidad", "Valor", "Importe"}));
  ASSERT_EQ(mXML.recordCount(), 2);
  // The default sample has one concept, so the count drops from 2 to 1 and the old rows are gone.
  compras::LlenaMXML(mXML, LeeCfdi(Xml({})));  // a second invoice replaces the rows
  ASSERT_EQ(mXML.recordCount(), 1);
  mXML.first();
  EXPECT_EQ(mXML.value(QStringLiteral("Clave")).toString(), "A0001");
}

TEST(LeeCfdi, ConceptCountCaption) {
  // Zero gives an empty caption, one gives the singular form, and every other count gives the
  // plural.
  const std::vector<std::pair<int, QString>> casos = {
      {0, ""}, {1, "1 concepto"}, {2, "2 conceptos"}, {5000, "5000 conceptos"}};
  for (const auto& [n, texto] : casos) EXPECT_EQ(compras::TextoConceptos(n), texto) << n;
}

// Serie and Folio are joined with nothing between them. The result fills the box only when the box
// is empty and the joined text has at most nine characters, as the first three cases show.
TEST(FacturaConCfdi, SerieAndFolioFillOnlyAnEmptyBoxWhenTheyFit) {
  struct Caso {
    const char* serie;
    const char* folio;
    const char* caja;
    const char* esperado;
  };
  const std::vector<Caso> casos = {
      {"A", "1234", "", "A1234"},
      {"", "123456789", "", "123456789"},
      {"AB", "12345678", "", ""},  // ten characters: the box stays empty
      {"A", "1234", "F-77", "F-77"},
      {"", "", "", ""},
  };
  for (const Caso& k : casos) {
    Cfdi c;
    c.Serie = QString::fromLatin1(k.serie);
    c.Folio = QString::fromLatin1(k.folio);
    EXPECT_EQ(compras::FacturaConCfdi(c, QString::fromLatin1(k.caja)), QString::fromLatin1(k.esperado))
        << k.serie << k.folio;
  }
}

// In every case marked equal, one Dinero unit is a ten-thousandth: 11020000 units is 1102. Text
// with more decimals than that (1102.0001, 100.00001) still reads, but it no longer matches.
TEST(ImporteCfdi, ReadsExactlyAndComparesWithMoney) {
  using valores::Dinero;
  struct Caso {
    const char* texto;
    std::optional<const char*> formato;  // nullopt: not a number
    Dinero dinero;
    bool igual;
  };
  // Surrounding blanks, a leading plus, a missing integer part and leading zeros are all accepted.
  // Exponents, a lone point and empty text are not numbers. 1.005 formats as 1.01, rounding half
  // away from zero.
  const std::vector<Caso> casos = {
      {"1102.00", "1,102.00", Dinero::deDiezmilesimos(11020000), true},
      {" 1102 ", "1,102.00", Dinero::deDiezmilesimos(11020000), true},
      {"1102.0001", "1,102.00", Dinero::deDiezmilesimos(11020000), false},
      {"100.00001", "100.00", Dinero::deDiezmilesimos(1000000), false},
      {"-0.00", "0.00", Dinero(), true},
      {"+.5", "0.50", Dinero::deDiezmilesimos(5000), true},
      {"007.50", "7.50", Dinero::deDiezmilesimos(75000), true},
      {"1.005", "1.01", Dinero::deDiezmilesimos(10050), true},
      {"abc", std::nullopt, Dinero(), false},
      {"", std::nullopt, Dinero(), false},
      {".", std::nullopt, Dinero(), false},
      {"1e3", std::nullopt, Dinero(), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const auto p = compras::LeeImporteCfdi(QString::fromLatin1(c.texto));
    ASSERT_EQ(p.has_value(), c.formato.has_value());
    if (!p) continue;
    EXPECT_EQ(compras::FormatoImporteCfdi(*p), QString::fromLatin1(*c.formato));
    EXPECT_EQ(compras::MismoImporte(*p, c.dinero), c.igual);
  }
}

// A valid UTF-8 file is returned unchanged, byte order mark and CRLF included. Other declared
// encodings are re-encoded under a utf-8 declaration.
TEST(XmlEnUtf8, KeepsAUtf8FileByteForByteAndConvertsOthersOnce) {
  const QByteArray utf8 = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a n=\"Pe\xC3\xB1" "a\"/>\r\n";
  EXPECT_EQ(compras::XmlEnUtf8(utf8), utf8);
  const QByteArray sinDeclaracion = "<a n=\"Pe\xC3\xB1" "a\"/>";
  EXPECT_EQ(compras::XmlEnUtf8(sinDeclaracion), sinDeclaracion);

  Muestra m;
  m.emisorNombre = QStringLiteral("Ferretería Peña");
  const QString texto = QString::fromUtf8(Xml(m));
  const QByteArray latin1 = QString(texto).replace(QStringLiteral("encoding=\"UTF-8\""),
                                                   QStringLiteral("encoding=\"ISO-8859-1\"")).toLatin1();
  const QByteArray cp1252 = QString(texto).replace(QStringLiteral("encoding=\"UTF-8\""),
                                                   QStringLiteral("encoding=\"windows-1252\"")).toLatin1();
  // FF FE is the UTF-16 little-endian byte order mark. Each code unit that follows is written low
  // byte first.
  QByteArray utf16 = "\xFF\xFE";
  const QString declarado16 = QString(texto).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
  for (const QChar ch : declarado16) {
    utf16.append(static_cast<char>(ch.unicode() & 0xFF));
    utf16.append(static_cast<char>(ch.unicode() >> 8));
  }
  for (const QByteArray& archivo : {latin1, cp1252, utf16}) {
    const QByteArray convertido = compras::XmlEnUtf8(archivo);
    EXPECT_TRUE(convertido.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << convertido.left(60).toStdString();
    EXPECT_EQ(LeeCfdi(convertido).EmisorNombre, "Ferretería Peña");
    // The converted text declares utf-8 and is valid UTF-8, so a second pass must leave it
    // untouched.
    EXPECT_EQ(compras::XmlEnUtf8(convertido), convertido);  // once converted, kept as it is
  }
  EXPECT_THROW(compras::XmlEnUtf8("<?xml version=\"1.0\" encoding=\"EBCDIC-XYZ\"?><a/>"), ErrorCfdi);

  // Latin-1 that declares nothing, or says UTF-8, is not taken for UTF-8.
  const QByteArray sinDecir = QString(texto).mid(39).toLatin1();
  const QByteArray diceUtf8 = texto.toLatin1();
  for (const QByteArray& archivo : {sinDecir, diceUtf8}) {
    try {
      compras::XmlEnUtf8(archivo);
      ADD_FAILURE() << archivo.left(60).toStdString();
    } catch (const ErrorCfdi& e) {
      EXPECT_EQ(e.texto(), QStringLiteral("El comprobante fiscal digital no está escrito en UTF-8 válido y no declara "
                                          "otra codificación: no se lee."));
    }
  }
}

TEST(XmlEnUtf8, RefusesEveryMalformedUtf8Sequence) {
  struct Caso {
    const char* bytes;
    bool valido;
  };
  const Caso casos[] = {
      {"Pe\xC3\xB1" "a", true},        {"\xF0\x9F\x98\x80", true},      {"\xEF\xBF\xBD", true},
      {"\xF4\x8F\xBF\xBF", true},      {"\xC0\xAF", false},              {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},          {"\xF4\x90\x80\x80", false},      {"\xE2\x82", false},
      {"\x80", false},                  {"\xFF", false},                  {"a\xC3", false},
  };
  for (const Caso& c : casos) {
    // Each sequence is placed inside an attribute. Invalid ones are also placed at the very end,
    // where a cut-short sequence must be caught without reading past the data.
    const QByteArray archivo = QByteArray("<a n=\"") + c.bytes + "\"/>";
    if (c.valido) {
      EXPECT_EQ(compras::XmlEnUtf8(archivo), archivo);
    } else {
      EXPECT_THROW(compras::XmlEnUtf8(archivo), ErrorCfdi) << QByteArray(c.bytes).toHex().toStdString();
      // The same bytes at the very end of the file.
      EXPECT_THROW(compras::XmlEnUtf8(QByteArray("<a/>") + c.bytes), ErrorCfdi) << QByteArray(c.bytes).toHex().toStdString();
    }
  }
}

TEST(ExportaCfdi, WritesTheInvoiceIndentedOrSaysWhyNot) {
  Muestra m;
  m.emisorNombre = QStringLiteral("Peña");
  // The input starts with a byte order mark and uses CRLF line ends. The export drops every CR,
  // indents two spaces per level, and writes Peña back in UTF-8.
  const QByteArray xml = "\xEF\xBB\xBF" + Xml(m).replace("\n", "\r\n");
  const QByteArray exportado = compras::XmlExportado(xml);
  EXPECT_TRUE(exportado.contains("\n  <cfdi:Emisor Rfc=\"FNO850101AB1\" Nombre=\"Pe\xC3\xB1" "a\"")) << exportado.toStdString();
  EXPECT_TRUE(exportado.contains("\n      <cfdi:Impuestos>"));
  EXPECT_FALSE(exportado.contains("\r"));
  EXPECT_EQ(LeeCfdi(exportado).EmisorNombre, "Peña");

  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("factura.xml"));
  // ExportaCfdi writes exactly what XmlExportado returns for the same input.
  compras::ExportaCfdi(xml, ruta);
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), exportado);

  // A folder that is not there: the error, and no file.
  const QString otra = dir.filePath(QStringLiteral("no/existe/otra.xml"));
  try {
    compras::ExportaCfdi(xml, otra);
    ADD_FAILURE() << "exported into a folder that does not exist";
  } catch (const ErrorCfdi& e) {
    EXPECT_TRUE(e.texto().contains(QStringLiteral("otra.xml"))) << e.texto().toStdString();
  }
  EXPECT_FALSE(QFile::exists(otra));
  // The DOCTYPE is refused before anything is written, so the earlier file at the same path keeps
  // its contents.
  EXPECT_THROW(compras::ExportaCfdi("<!DOCTYPE a><a/>", ruta), ErrorCfdi);
  // The refused text did not touch the file written before.
  QFile g(ruta);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), exportado);
}

TEST(DemoCfdi, TheShippedInvoiceReads) {
  // QM_DEMO_CFDI is a path given at build time. The shipped invoice has three concepts and a stamp
  // that yields four data lines.
  QFile f(QStringLiteral(QM_DEMO_CFDI));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const Cfdi c = LeeCfdi(f.readAll());
  EXPECT_TRUE(c.comprobante);
  EXPECT_EQ(c.RFCXMLE, "FNO850101AB1");
  EXPECT_EQ(c.RFCXMLR, "XAXX010101000");
  EXPECT_EQ(c.mXML.size(), 3u);
  EXPECT_EQ(c.datos.size(), 4);
}

}  // namespace
