// The checks of an invoice against its purchase document: what refuses,
// what asks, in which order, and the exact texts the window shows.

#include "compras/cfdi_validacion.h"
#include "compras/cfdi_muestras.h"

#include <gtest/gtest.h>

using compras::DocumentoCfdi;
using compras::PasoCfdi;
using compras::ValidaCfdi;
using compras::VerificacionCfdi;
using cfdi_test::Muestra;
using cfdi_test::Xml;
using Tipo = VerificacionCfdi::Tipo;

namespace {

// Every refusal text begins with kNoImporta and every question ends with kAunAsi. The carriage
// returns are the line breaks the window shows.
const QString kNoImporta = QStringLiteral("No fue posible importar el comprobante fiscal digital.\r");
const QString kAunAsi = QStringLiteral("\r¿Desea aún así agregar el comprobante fiscal digital?");

// The document the sample invoice belongs to: same supplier, company, total and day.
DocumentoCfdi documento() {
  // Matches the default Muestra: its issuer, its receiver, the single hammer line and the 1102.00
  // total.
  DocumentoCfdi d;
  d.ProvRFC = QStringLiteral("FNO850101AB1");
  d.RfcEmpresa = QStringLiteral("XAXX010101000");
  d.Partidas = 1;
  d.Total = valores::Dinero::deDiezmilesimos(11020000);
  d.fecha = QDate(2026, 12, 1);
  return d;
}

// Errors from LeeCfdi surface as exceptions here, not as a verification result.
VerificacionCfdi valida(const Muestra& m, const DocumentoCfdi& d) { return ValidaCfdi(compras::LeeCfdi(Xml(m)), d); }

TEST(ValidaCfdi, FirstRefusalOrQuestionInOrder) {
  // Each case names the one step where validation stops and what it gives there.
  struct Caso {
    const char* nombre;
    Muestra m;
    DocumentoCfdi d;
    Tipo tipo;
    PasoCfdi paso;
  };
  Muestra minusculas;
  // A lower-case issuer RFC is refused, so the comparison is case-sensitive.
  minusculas.emisorRfc = QStringLiteral("fno850101ab1");
  Muestra otraEmpresa;
  otraEmpresa.receptorRfc = QStringLiteral("EMP990101ZZ9");
  Muestra sinReceptor;
  sinReceptor.conReceptor = false;
  Muestra sinEmisor;
  sinEmisor.emisorRfc.clear();
  // Documents with an empty RFC on one side. Even empty on both sides still refuses.
  DocumentoCfdi proveedorSinRfc = documento();
  proveedorSinRfc.ProvRFC.clear();
  DocumentoCfdi empresaSinRfc = documento();
  empresaSinRfc.RfcEmpresa.clear();
  // These totals differ from 1102.00 by 0.001 and 0.00001, and both ask. 1102.0000 accepts, so
  // trailing zeros do not matter but any other digit does.
  Muestra decimaDeCentavo;
  decimaDeCentavo.total = QStringLiteral("1102.001");
  Muestra cienMilesima;
  cienMilesima.total = QStringLiteral("1102.00001");
  Muestra cuatroDecimales;
  cuatroDecimales.total = QStringLiteral("1102.0000");
  // No lines and a zero total: the total check does not ask for such a document.
  DocumentoCfdi sinLineas = documento();
  sinLineas.Partidas = 0;
  sinLineas.Total = valores::Dinero();
  Muestra otroDia;
  otroDia.fecha = QStringLiteral("2026-11-30T23:59:59");
  DocumentoCfdi nuevo = documento();
  // A new document is not asked about the date.
  nuevo.Nvo = true;
  // Both the issuer and the total differ; the issuer refusal comes first.
  Muestra otroRfcYTotal = decimaDeCentavo;
  otroRfcYTotal.emisorRfc = QStringLiteral("PCE900215CD2");

  const std::vector<Caso> casos = {
      {"todo coincide", {}, documento(), Tipo::Acepta, PasoCfdi::Fin},
      {"emisor en minusculas", minusculas, documento(), Tipo::Rechazo, PasoCfdi::Emisor},
      {"receptor no es la empresa", otraEmpresa, documento(), Tipo::Rechazo, PasoCfdi::Receptor},
      {"sin receptor", sinReceptor, documento(), Tipo::Rechazo, PasoCfdi::Receptor},
      {"empresa sin rfc y archivo sin receptor", sinReceptor, empresaSinRfc, Tipo::Rechazo, PasoCfdi::Receptor},
      {"emisor vacio y proveedor sin rfc", sinEmisor, proveedorSinRfc, Tipo::Rechazo, PasoCfdi::Emisor},
      {"igual a cuatro decimales", cuatroDecimales, documento(), Tipo::Acepta, PasoCfdi::Fin},
      {"una decima de centavo", decimaDeCentavo, documento(), Tipo::Pregunta, PasoCfdi::Total},
      {"cien milesima", cienMilesima, documento(), Tipo::Pregunta, PasoCfdi::Total},
      {"documento sin lineas", decimaDeCentavo, sinLineas, Tipo::Acepta, PasoCfdi::Fin},
      {"otro dia, documento guardado", otroDia, documento(), Tipo::Pregunta, PasoCfdi::Fecha},
      {"otro dia, documento nuevo", otroDia, nuevo, Tipo::Acepta, PasoCfdi::Fin},
      {"el rfc antes que el total", otroRfcYTotal, documento(), Tipo::Rechazo, PasoCfdi::Emisor},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const VerificacionCfdi v = valida(c.m, c.d);
    EXPECT_EQ(v.tipo, c.tipo);
    EXPECT_EQ(v.paso, c.paso);
  }
}

// Refusals use the caption "Aviso del sistema"; questions use "Cancelar".
TEST(ValidaCfdi, TextsAndCaptionsOfEachCheck) {
  Muestra emisor;
  emisor.emisorRfc = QStringLiteral("PCE900215CD2");
  Muestra receptor;
  receptor.receptorRfc = QStringLiteral("EMP990101ZZ9");
  Muestra total;
  total.total = QStringLiteral("1103.00");
  Muestra fecha;
  fecha.fecha = QStringLiteral("2026-12-02T08:00:00");

  VerificacionCfdi v = valida(emisor, documento());
  EXPECT_EQ(v.texto, kNoImporta + "El RFC del emisor del comprobante fiscal digital no corresponde al RFC del "
                                  "proveedor de este documento.");
  EXPECT_EQ(v.titulo, "Aviso del sistema");
  v = valida(receptor, documento());
  EXPECT_EQ(v.texto, kNoImporta + "El RFC del receptor del comprobante fiscal digital no corresponde al RFC de la "
                                  "empresa.");
  EXPECT_EQ(v.titulo, "Aviso del sistema");
  v = valida(total, documento());
  EXPECT_EQ(v.texto, "El total del documento no coincide con el total del comprobante fiscal digital." + kAunAsi);
  EXPECT_EQ(v.titulo, "Cancelar");
  v = valida(fecha, documento());
  EXPECT_EQ(v.texto, "La fecha del comprobante fiscal digital es diferente a la fecha del documento." + kAunAsi);
  EXPECT_EQ(v.titulo, "Cancelar");

  // A root that is not a Comprobante still parses, but it refuses at the first step with a reason
  // added after kNoImporta.
  v = ValidaCfdi(compras::LeeCfdi("<factura/>"), documento());
  EXPECT_EQ(v.tipo, Tipo::Rechazo);
  EXPECT_EQ(v.paso, PasoCfdi::Comprobante);
  EXPECT_TRUE(v.texto.startsWith(kNoImporta));
  EXPECT_GT(v.texto.size(), kNoImporta.size());
}

TEST(ValidaCfdi, AYesGoesOnWithTheChecksAfterTheQuestion) {
  Muestra m;
  m.total = QStringLiteral("999.99");
  // A date without a time part still differs from the document's day, so it asks.
  m.fecha = QStringLiteral("2026-12-02");
  const compras::Cfdi c = compras::LeeCfdi(Xml(m));
  VerificacionCfdi v = ValidaCfdi(c, documento());
  ASSERT_EQ(v.paso, PasoCfdi::Total);
  // Siguiente resumes after the step just answered. The next call stops at the date question, and
  // the call after that accepts.
  v = ValidaCfdi(c, documento(), compras::Siguiente(v.paso));
  ASSERT_EQ(v.paso, PasoCfdi::Fecha);
  EXPECT_EQ(v.tipo, Tipo::Pregunta);
  v = ValidaCfdi(c, documento(), compras::Siguiente(v.paso));
  EXPECT_EQ(v.tipo, Tipo::Acepta);
  // Siguiente on Fin stays at Fin.
  EXPECT_EQ(compras::Siguiente(PasoCfdi::Fin), PasoCfdi::Fin);
}

TEST(ValidaCfdi, EachFileIsCheckedOnItsOwn) {
  // A good file first, then one without a receiver: nothing of the first reaches the second's checks.
  ASSERT_EQ(valida({}, documento()).tipo, Tipo::Acepta);
  Muestra sinReceptor;
  sinReceptor.conReceptor = false;
  // A refusal here shows that nothing from the earlier, accepted file carries over.
  EXPECT_EQ(valida(sinReceptor, documento()).tipo, Tipo::Rechazo);
}

}  // namespace
