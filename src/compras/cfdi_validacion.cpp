/*
 * Checks an invoice one step at a time. verifica looks at a single PasoCfdi and returns a refusal,
 * a question or nothing. ValidaCfdi walks the steps in enum order from a given start and stops at
 * the first step that answers. A caller answering Yes to a question resumes from Siguiente of that
 * step, so the steps already passed are not run again.
 */
#include "compras/cfdi_validacion.h"

namespace compras {
namespace {

const QString kAviso = QStringLiteral("Aviso del sistema");
const QString kCancelar = QStringLiteral("Cancelar");
// Every refusal text is this line, then its reason. Every question is its text followed by
// kAunAsi. In both cases the two parts are joined by a carriage return.
const QString kNoImporta = QStringLiteral("No fue posible importar el comprobante fiscal digital.\r");
const QString kAunAsi = QStringLiteral("\r¿Desea aún así agregar el comprobante fiscal digital?");

VerificacionCfdi rechazo(PasoCfdi paso, const QString& razon) {
  return {VerificacionCfdi::Tipo::Rechazo, paso, kNoImporta + razon, kAviso};
}

VerificacionCfdi pregunta(PasoCfdi paso, const QString& texto) {
  return {VerificacionCfdi::Tipo::Pregunta, paso, texto + kAunAsi, kCancelar};
}

std::optional<VerificacionCfdi> verifica(PasoCfdi paso, const Cfdi& c, const DocumentoCfdi& d) {
  switch (paso) {
    case PasoCfdi::Comprobante:
      if (!c.comprobante)
        return rechazo(paso, QStringLiteral("El archivo no contiene un comprobante fiscal digital (cfdi:Comprobante)."));
      break;
    case PasoCfdi::Emisor:
      if (c.RFCXMLE.isEmpty())
        return rechazo(paso, QStringLiteral("El comprobante fiscal digital no indica el RFC del emisor."));
      if (c.RFCXMLE != d.ProvRFC)
        return rechazo(paso, QStringLiteral("El RFC del emisor del comprobante fiscal digital no corresponde al RFC "
                                            "del proveedor de este documento."));
      break;
    case PasoCfdi::Receptor:
      if (c.RFCXMLR.isEmpty())
        return rechazo(paso, QStringLiteral("El comprobante fiscal digital no indica el RFC del receptor."));
      if (c.RFCXMLR != d.RfcEmpresa)
        return rechazo(paso, QStringLiteral("El RFC del receptor del comprobante fiscal digital no corresponde al "
                                            "RFC de la empresa."));
      break;
    case PasoCfdi::Total:
      // A document with no lines skips the comparison. Otherwise MismoImporte compares the
      // invoice's exact digits with the document's money total.
      if (d.Partidas > 0 && !MismoImporte(c.total, d.Total))
        return pregunta(paso, QStringLiteral("El total del documento no coincide con el total del comprobante "
                                             "fiscal digital."));
      break;
    case PasoCfdi::Fecha: {
      // Keeps Fecha's first ten characters with dashes turned to slashes, so "2026-12-01T10:15:00"
      // gives "2026/12/01". That text is compared with the document date written as yyyy/MM/dd.
      const QString delCfdi = c.Fecha.left(10).replace(u'-', u'/');
      if (!d.Nvo && delCfdi != d.fecha.toString(QStringLiteral("yyyy/MM/dd")))
        return pregunta(paso, QStringLiteral("La fecha del comprobante fiscal digital es diferente a la fecha del "
                                             "documento."));
      break;
    }
    case PasoCfdi::Fin:
      break;
  }
  return std::nullopt;
}

}  // namespace

PasoCfdi Siguiente(PasoCfdi p) {
  // Relies on the enum values being consecutive and in check order, so a new step must be placed
  // before Fin.
  return p == PasoCfdi::Fin ? p : static_cast<PasoCfdi>(static_cast<int>(p) + 1);
}

VerificacionCfdi ValidaCfdi(const Cfdi& c, const DocumentoCfdi& d, PasoCfdi desde) {
  // Fin itself is never checked, so a start of Fin returns Acepta at once.
  for (PasoCfdi p = desde; p != PasoCfdi::Fin; p = Siguiente(p))
    if (auto v = verifica(p, c, d)) return *v;
  // A default VerificacionCfdi is Acepta, with paso Fin and empty texts.
  return {};
}

}  // namespace compras
