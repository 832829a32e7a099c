#pragma once
// The purchase codes in tests: a failed expectation prints a code as the
// letter the ERP stores, and case tables written with the letters (which
// also fill the database) get their enums through the program's own
// conversion, failing loudly on a letter it does not know.

#include "compras/codigos_compra.h"

#include <ostream>
#include <stdexcept>
#include <string>

namespace compras {

inline void PrintTo(TipoDocumento v, std::ostream* os) { *os << LetraDe(v).toStdString(); }
inline void PrintTo(EstatusCompra v, std::ostream* os) { *os << LetraDe(v).toStdString(); }
inline void PrintTo(ModoIntegracion v, std::ostream* os) { *os << LetraDe(v).toStdString(); }
inline void PrintTo(TipoDescuento v, std::ostream* os) { *os << LetraDe(v).toStdString(); }

}  // namespace compras

namespace codigos_prueba {

template <class E>
E conocido(std::optional<E> e, const char* letra) {
  if (!e) throw std::invalid_argument(std::string("no such code: ") + letra);
  return *e;
}
inline compras::TipoDocumento tipo(const char* letra) {
  return conocido(compras::TipoDesdeLetra(QString::fromLatin1(letra)), letra);
}
inline compras::EstatusCompra estatus(const char* letra) {
  return conocido(compras::EstatusDesdeLetra(QString::fromLatin1(letra)), letra);
}

}  // namespace codigos_prueba
