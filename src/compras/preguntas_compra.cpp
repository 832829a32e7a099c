/*
 * Answers the purchase questions through the shared message helpers: notices go to MuestraRechazo,
 * a question is true only on kSi, and rights are checked against module kModulo.
 */
#include "compras/preguntas_compra.h"

#include "comun/mensaje.h"
#include "comun/permisos.h"

namespace compras {

namespace {

constexpr int kModulo = 129;

}  // namespace

void PreguntasConMensaje::avisa(const comun::Rechazo& aviso) { comun::MuestraRechazo(aviso); }

bool PreguntasConMensaje::confirma(const QString& texto, const QString& titulo) {
  return comun::Mensaje(texto, titulo, comun::caja::siNoNo) == comun::kSi;
}

bool PreguntasConMensaje::permiso(std::uint32_t mascara, const QString& accion) {
  return comun::TienePermiso(kModulo, mascara, accion);
}

}  // namespace compras
