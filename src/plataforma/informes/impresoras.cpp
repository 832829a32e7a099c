/*
 * Implements the printer list on top of Qt's printer info, plus the switch that lets another list
 * stand in for it. sistema() returns whatever instalar() last set, or a Qt list built on first
 * use. The Qt list is the system's printers followed by the PDF-file entry. The current printer is
 * kept by name, and an empty name means the system default. info() and prepara() answer the PDF
 * entry themselves; for any other name they go through exige(), which throws ErrorReporte for an
 * unknown printer.
 */
#include "plataforma/informes/impresoras.h"

#include "plataforma/informes/errores.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace informes {
namespace {

// Set by instalar() and read by sistema(); null selects the Qt list.
Impresoras* instaladas = nullptr;

// QPrinter's few states in the status bits of a Windows printer.
std::uint32_t estadoDe(QPrinter::PrinterState s) {
  switch (s) {
    case QPrinter::Idle: return 0;
    case QPrinter::Active: return 0x400;  // printing
    case QPrinter::Aborted:
    // Aborted and Error both map to the same error bit.
    case QPrinter::Error: return 0x2;
  }
  // Reached only for a state value outside the cases above.
  return 0;
}

QPrinterInfo exige(const QString& nombre) {
  const QPrinterInfo i = QPrinterInfo::printerInfo(nombre);
  if (i.isNull()) throw ErrorReporte(QStringLiteral("No se encontró la impresora %1").arg(nombre));
  return i;
}

}  // namespace

Impresoras& Impresoras::sistema() {
  static ImpresorasQt qt;
  return instaladas ? *instaladas : qt;
}

void Impresoras::instalar(Impresoras* impresoras) { instaladas = impresoras; }

const QString Impresoras::kArchivoPdf = QStringLiteral("Archivo PDF");

// The PDF file comes last: the system's printers keep their places.
QStringList ImpresorasQt::nombres() const { return QPrinterInfo::availablePrinterNames() << kArchivoPdf; }

int ImpresorasQt::actual() const {
  const QStringList n = nombres();
  // With nothing chosen, the system default is used; if that name is absent from the list, index 0
  // is returned.
  const QString elegida = actual_.isEmpty() ? QPrinterInfo::defaultPrinterName() : actual_;
  const auto i = n.indexOf(elegida);
  return i >= 0 ? static_cast<int>(i) : (n.isEmpty() ? -1 : 0);
}

void ImpresorasQt::setActual(int indice) {
  const QStringList n = nombres();
  // An out-of-range index is ignored. Storing the name rather than the index keeps the same
  // printer even if the list changes order.
  if (indice >= 0 && indice < n.size()) actual_ = n[indice];
}

InfoImpresora ImpresorasQt::info(const QString& nombre) const {
  // Needs no system lookup, and its status is always 0 (idle).
  if (nombre == kArchivoPdf)
    return InfoImpresora{kArchivoPdf, QStringLiteral("Documento PDF"), QStringLiteral("Un archivo que se elige al imprimir"), {}, 0};
  const QPrinterInfo i = exige(nombre);
  return InfoImpresora{i.printerName(), i.makeAndModel(), i.location(), i.description(), estadoDe(i.state())};
}

void ImpresorasQt::prepara(QPrinter& p, const QString& nombre) const {
  if (nombre == kArchivoPdf) {
    p.setOutputFormat(QPrinter::PdfFormat);  // the file name is the caller's (Reporte::setArchivoPdf)
    return;
  }
  // Called only for its throw on an unknown name; the result is discarded.
  exige(nombre);
  p.setOutputFormat(QPrinter::NativeFormat);
  p.setPrinterName(nombre);
}

}  // namespace informes
