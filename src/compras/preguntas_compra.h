#pragma once
// What a purchase document's lines and its edit tell and ask the user in
// the middle of a step: a notice, a Yes/No question, a right of module 129
// (the user's own, or another user's authorisation), and the editor's
// window shown again (the article picker hides it). The purchase editor's
// window answers them; PreguntasConMensaje answers through the message
// seam, and serves lines that no window holds.
//
//   class Tfcmp_detalle : public shell::TMForm, public compras::PreguntasConMensaje {
//     void muestraVentana() override { show(); }
//   };

#include "comun/unidad_trabajo.h"

#include <QString>

#include <cstdint>

namespace compras {

class PreguntasCompra {
 public:
  virtual ~PreguntasCompra() = default;
  // A notice (information icon) or an error (error icon), as `aviso` says.
  virtual void avisa(const comun::Rechazo& aviso) = 0;
  // Yes/No with the question icon and No as default; true on Yes.
  virtual bool confirma(const QString& texto, const QString& titulo) = 0;
  // The right `mascara` of module 129 for `accion` (TienePermiso).
  virtual bool permiso(std::uint32_t mascara, const QString& accion) = 0;
  virtual void muestraVentana() = 0;
};

class PreguntasConMensaje : public PreguntasCompra {
 public:
  void avisa(const comun::Rechazo& aviso) override;
  bool confirma(const QString& texto, const QString& titulo) override;
  bool permiso(std::uint32_t mascara, const QString& accion) override;
  void muestraVentana() override {}
};

}  // namespace compras
