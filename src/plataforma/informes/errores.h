#pragma once
// What the report engine reports when a template, its data or the printer
// fails, and the platform's error box that ends the action in which it failed.

#include <QString>

#include <exception>
#include <stdexcept>

namespace informes {

class ErrorReporte : public std::runtime_error {
 public:
  explicit ErrorReporte(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

// The text of `e` as the error box shows it (the server's text for a database error).
QString textoDe(const std::exception& e);

// The platform's error box: the exception's text with the error icon,
// captioned with the application's name, through the message seam.
void muestraError(const std::exception& e);

}  // namespace informes
