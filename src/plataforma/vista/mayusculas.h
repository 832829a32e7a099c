#pragma once
// A line edit's validator that turns what is typed into capitals: the
// search boxes look their words up in capitals.
//
//   vBusca->setValidator(new vista::Mayusculas(vBusca));

#include <QValidator>

namespace vista {

class Mayusculas : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& texto, int&) const override {
    texto = texto.toUpper();
    return Acceptable;
  }
};

}  // namespace vista
