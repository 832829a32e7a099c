/*
 * Keeps a list of PDF-writing printers in the order they were added, each holding its info and its
 * output file. The first call to agrega() makes index 0 current. Every lookup by name scans the
 * list and takes the first match, so a later duplicate name is never found. exige() throws
 * ErrorReporte for an unknown name, while archivo() returns an empty string instead.
 */
#include "plataforma/informes/impresoras_pdf.h"

#include "plataforma/informes/errores.h"

#include <QPrinter>

namespace informes {

void ImpresorasPdf::agrega(const QString& nombre, const QString& archivo, InfoImpresora info) {
  info.nombre = nombre;
  lista_.push_back(Pdf{std::move(info), archivo});
  // Only the first printer added becomes current; later additions leave the choice alone.
  if (actual_ < 0) actual_ = 0;
}

QString ImpresorasPdf::archivo(const QString& nombre) const {
  for (const Pdf& p : lista_)
    if (p.info.nombre == nombre) return p.archivo;
  return {};
}

QStringList ImpresorasPdf::nombres() const {
  QStringList r;
  for (const Pdf& p : lista_) r.append(p.info.nombre);
  return r;
}

void ImpresorasPdf::setActual(int indice) {
  if (indice >= 0 && indice < static_cast<int>(lista_.size())) actual_ = indice;
}

const ImpresorasPdf::Pdf& ImpresorasPdf::exige(const QString& nombre) const {
  for (const Pdf& p : lista_)
    if (p.info.nombre == nombre) return p;
  throw ErrorReporte(QStringLiteral("No se encontró la impresora %1").arg(nombre));
}

InfoImpresora ImpresorasPdf::info(const QString& nombre) const { return exige(nombre).info; }

void ImpresorasPdf::prepara(QPrinter& p, const QString& nombre) const {
  const Pdf& pdf = exige(nombre);
  p.setOutputFormat(QPrinter::PdfFormat);
  // Unlike the Qt list, the output file is fixed here, per printer.
  p.setOutputFileName(pdf.archivo);
}

}  // namespace informes
