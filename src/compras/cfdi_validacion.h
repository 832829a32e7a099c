#pragma once
// The checks an invoice read by LeeCfdi passes before a purchase document
// takes it, in their order: it is an invoice, its issuer is the document's
// supplier, its receiver is the company, its total is the document's, its
// date is the document's. The first two kinds refuse; the last two are
// questions the window asks, and a Yes goes on with the checks after it:
//
//   compras::VerificacionCfdi v = compras::ValidaCfdi(cfdi, documento);
//   while (v.tipo == compras::VerificacionCfdi::Tipo::Pregunta) {
//     if (comun::Mensaje(v.texto, v.titulo, comun::caja::siNoNo) != comun::kSi) return false;
//     v = compras::ValidaCfdi(cfdi, documento, compras::Siguiente(v.paso));
//   }
//   if (v.tipo == compras::VerificacionCfdi::Tipo::Rechazo) { Mensaje(v.texto, v.titulo, 64); return false; }
//
// Tax ids are compared exactly, letter case included, and an empty one
// never matches: a file without an issuer or a receiver is refused even for
// a supplier without a tax id.

#include "compras/cfdi.h"
#include "plataforma/valores/dinero.h"

#include <QDate>
#include <QString>

namespace compras {

// What the checks compare the invoice with.
struct DocumentoCfdi {
  QString ProvRFC;          // the supplier's tax id
  QString RfcEmpresa;       // the company's (DatosEmpresa/Rfc of the ERP registry)
  int Partidas = 0;         // lines of the document; without any the total is not compared
  valores::Dinero Total;    // the document total, four decimals
  QDate fecha;              // the document date
  bool Nvo = false;         // a new document takes the invoice's date without asking
};

enum class PasoCfdi { Comprobante, Emisor, Receptor, Total, Fecha, Fin };

// The step after `p` (Fin stays Fin).
PasoCfdi Siguiente(PasoCfdi p);

struct VerificacionCfdi {
  enum class Tipo { Acepta, Rechazo, Pregunta };
  Tipo tipo = Tipo::Acepta;
  PasoCfdi paso = PasoCfdi::Fin;  // the check that refused or asks
  QString texto;
  QString titulo;                 // "Aviso del sistema" for a refusal, "Cancelar" for a question
};

// The first check from `desde` on that refuses or asks; Acepta when none does.
VerificacionCfdi ValidaCfdi(const Cfdi& c, const DocumentoCfdi& d, PasoCfdi desde = PasoCfdi::Comprobante);

}  // namespace compras
