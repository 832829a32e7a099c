/*
 * Builds invoice XML samples from a Muestra. Xml() writes the voucher, the issuer, an optional
 * receiver, the concept lines, optional voucher taxes and an optional stamp, in that order. Each
 * field defaults to an invoice that matches the tests' purchase, so a test changes only the one
 * field its case needs. atr() turns an empty field into a missing attribute, so clearing a field
 * drops that attribute. The result is UTF-8 bytes, as a file read from disk would be.
 */
#pragma once
// Invoice files as suppliers send them, made to measure for each case: the
// CFDI 3.3 or 4.0 shape with one hammer line, its taxes and the stamp. A
// field left empty leaves its attribute (or element) out of the file.

#include <QByteArray>
#include <QString>

namespace cfdi_test {

// The defaults agree with one another. Ten pieces at 100.00 give the 1000.00 subtotal; less the
// 50.00 discount that leaves a 950.00 base; 16 % of the base is 152.00 transferred; and 950.00 +
// 152.00 = 1102.00 total. Changing one figure leaves the others as they are, so a test can make
// exactly one total disagree.
struct Muestra {
  QString version = QStringLiteral("4.0");
  QString serie = QStringLiteral("A");
  QString folio = QStringLiteral("1234");
  QString fecha = QStringLiteral("2026-12-01T10:15:00");
  QString subTotal = QStringLiteral("1000.00");
  QString descuento = QStringLiteral("50.00");
  QString total = QStringLiteral("1102.00");
  QString emisorNombre = QStringLiteral("Ferretera del Norte, S.A. de C.V.");
  QString emisorRfc = QStringLiteral("FNO850101AB1");
  // False leaves out the whole cfdi:Receptor element, not only its Rfc.
  bool conReceptor = true;
  QString receptorRfc = QStringLiteral("XAXX010101000");
  bool conImpuestos = true;  // the voucher's own cfdi:Impuestos
  QString retenidos;         // TotalImpuestosRetenidos
  QString trasladados = QStringLiteral("152.00");
  bool conTimbre = true;
  // Raw XML, inserted as is between the Conceptos tags, so it must carry its own indentation and
  // line ends.
  QString conceptos;  // the children of cfdi:Conceptos; one hammer line when empty
};

// A trigger that refuses every store of an invoice with the text "comprobante rechazado".
inline const QString kStoreFalla = QStringLiteral(
    "CREATE EXCEPTION E_CFD 'comprobante rechazado';\n"
    "SET TERM ^;\n"
    "CREATE TRIGGER CFD_RECIBIDOS_FALLA FOR CFD_RECIBIDOS ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS\n"
    "BEGIN\n"
    "  EXCEPTION E_CFD;\n"
    "END^\n"
    "SET TERM ;^\n");

// Returns the attribute with a leading space, ready to follow the element name or another
// attribute. The value goes in unescaped, so it must be plain text without quotes, ampersands or
// angle brackets.
inline QString atr(const char* nombre, const QString& valor) {
  return valor.isEmpty() ? QString() : QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(nombre), valor);
}

inline QString conceptoMartillo() {
  return QStringLiteral(
      "    <cfdi:Concepto ClaveProdServ=\"27111600\" NoIdentificacion=\"A0001\" Cantidad=\"10\" ClaveUnidad=\"H87\" "
      "Unidad=\"Pieza\" Descripcion=\"Martillo de uña 16 oz\" ValorUnitario=\"100.00\" Importe=\"1000.00\" "
      "Descuento=\"50.00\" ObjetoImp=\"02\">\n"
      "      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"950.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" "
      "TasaOCuota=\"0.160000\" Importe=\"152.00\"/></cfdi:Traslados></cfdi:Impuestos>\n"
      "    </cfdi:Concepto>\n");
}

inline QByteArray Xml(const Muestra& m) {
  // Only the exact text "4.0" counts as version 4. "4", "3.3" or an empty version all take the
  // version-3 namespace and drop the three attributes that only 4.0 has.
  const bool v4 = m.version == QStringLiteral("4.0");
  const QString ns = v4 ? QStringLiteral("http://www.sat.gob.mx/cfd/4") : QStringLiteral("http://www.sat.gob.mx/cfd/3");
  QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  s += QStringLiteral("<cfdi:Comprobante xmlns:cfdi=\"%1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"").arg(ns);
  s += atr("Version", m.version) + atr("Serie", m.serie) + atr("Folio", m.folio) + atr("Fecha", m.fecha);
  s += QStringLiteral(" Sello=\"c2VsbG8=\" FormaPago=\"03\" NoCertificado=\"30001000000400002434\" Certificado=\"Y2VydA==\"");
  s += atr("SubTotal", m.subTotal) + atr("Descuento", m.descuento) + QStringLiteral(" Moneda=\"MXN\"") +
       atr("Total", m.total);
  s += QStringLiteral(" TipoDeComprobante=\"I\"") + (v4 ? QStringLiteral(" Exportacion=\"01\"") : QString()) +
       QStringLiteral(" MetodoPago=\"PUE\" LugarExpedicion=\"64000\">\n");
  s += QStringLiteral("  <cfdi:Emisor") + atr("Rfc", m.emisorRfc) + atr("Nombre", m.emisorNombre) +
       QStringLiteral(" RegimenFiscal=\"601\"/>\n");
  if (m.conReceptor)
    s += QStringLiteral("  <cfdi:Receptor") + atr("Rfc", m.receptorRfc) + QStringLiteral(" Nombre=\"Empresa\"") +
         (v4 ? QStringLiteral(" DomicilioFiscalReceptor=\"64000\" RegimenFiscalReceptor=\"601\"") : QString()) +
         QStringLiteral(" UsoCFDI=\"G01\"/>\n");
  // An empty conceptos falls back to the hammer line, so a sample's Conceptos element always has a
  // child.
  s += QStringLiteral("  <cfdi:Conceptos>\n") + (m.conceptos.isEmpty() ? conceptoMartillo() : m.conceptos) +
       QStringLiteral("  </cfdi:Conceptos>\n");
  // The Traslado child stays fixed at the hammer line's 950.00 base and 152.00 amount. Only the
  // two total attributes follow retenidos and trasladados.
  if (m.conImpuestos)
    s += QStringLiteral("  <cfdi:Impuestos") + atr("TotalImpuestosRetenidos", m.retenidos) +
         atr("TotalImpuestosTrasladados", m.trasladados) +
         QStringLiteral("><cfdi:Traslados><cfdi:Traslado Base=\"950.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" "
                        "TasaOCuota=\"0.160000\" Importe=\"152.00\"/></cfdi:Traslados></cfdi:Impuestos>\n");
  if (m.conTimbre)
    s += QStringLiteral(
        "  <cfdi:Complemento>\n"
        "    <tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" Version=\"1.1\" "
        "UUID=\"6F1B3C2A-9D4E-4F7A-8B21-0C5D6E7F8091\" FechaTimbrado=\"2026-12-01T10:16:30\" "
        "RfcProvCertif=\"SAT970701NN3\" SelloCFD=\"c2VsbG8=\" NoCertificadoSAT=\"20001000000300022323\" "
        "SelloSAT=\"c2F0\"/>\n"
        "  </cfdi:Complemento>\n");
  s += QStringLiteral("</cfdi:Comprobante>\n");
  // Converted once, at the end, so accented names come out as UTF-8 and match the declared
  // encoding.
  return s.toUtf8();
}

}  // namespace cfdi_test
