#pragma once
// The system's printers as the print dialog sees them: the list, the
// current printer, each printer's details, and a QPrinter made ready to
// print on one of them. The Qt implementation reads QPrinterInfo; tests and
// anything that prints to a file install ImpresorasPdf instead.

#include <QString>
#include <QStringList>

#include <cstdint>

class QPrinter;

namespace informes {

struct InfoImpresora {
  QString nombre;
  QString tipo;        // driver or make and model
  QString ubicacion;   // port or location
  QString comentario;
  std::uint32_t estado = 0;  // Windows printer status bits (0 idle, 2 error, 1024 printing, ...)
};

class Impresoras {
 public:
  virtual ~Impresoras() = default;

  virtual QStringList nombres() const = 0;
  // Index in nombres() of the current printer; -1 when there is none.
  virtual int actual() const = 0;
  virtual void setActual(int indice) = 0;
  // Throws ErrorReporte when the printer cannot be opened.
  virtual InfoImpresora info(const QString& nombre) const = 0;
  // Points `p` at printer `nombre` (a PDF printer sets the output file).
  // Throws ErrorReporte for an unknown printer.
  virtual void prepara(QPrinter& p, const QString& nombre) const = 0;

  // The printer that writes a PDF file, last in the Qt list: the file is
  // chosen when the print starts (Reporte::setArchivoPdf).
  static const QString kArchivoPdf;

  // The list in force; the Qt one until another is installed.
  static Impresoras& sistema();
  static void instalar(Impresoras* impresoras);  // not owned; nullptr restores the Qt one
};

class ImpresorasQt : public Impresoras {
 public:
  QStringList nombres() const override;
  int actual() const override;
  void setActual(int indice) override;
  InfoImpresora info(const QString& nombre) const override;
  void prepara(QPrinter& p, const QString& nombre) const override;

 private:
  QString actual_;  // empty: the system's default printer
};

}  // namespace informes
