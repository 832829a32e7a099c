#pragma once
// Printers that write PDF files: each name prints into its own file. Tests
// install one so that what "prints" can be read back; it also serves any
// caller that wants a report as a PDF through the print dialog.

#include "plataforma/informes/impresoras.h"

#include <vector>

namespace informes {

class ImpresorasPdf : public Impresoras {
 public:
  // Adds a printer writing to `archivo`; `info.nombre` is set to `nombre`.
  void agrega(const QString& nombre, const QString& archivo, InfoImpresora info = {});
  QString archivo(const QString& nombre) const;  // empty for an unknown printer

  QStringList nombres() const override;
  int actual() const override { return actual_; }
  void setActual(int indice) override;
  InfoImpresora info(const QString& nombre) const override;
  void prepara(QPrinter& p, const QString& nombre) const override;

 private:
  struct Pdf {
    InfoImpresora info;
    QString archivo;
  };
  const Pdf& exige(const QString& nombre) const;

  std::vector<Pdf> lista_;
  int actual_ = -1;
};

}  // namespace informes
