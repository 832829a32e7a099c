// The count's statuses: what each refuses, with the window's text and
// caption, and where each done action leaves the count.

#include "inventario/conteo.h"

#include <gtest/gtest.h>

namespace {

using inventario::AccionConteo;
using inventario::CicloConteo;
using E = inventario::EstadoConteo;
using A = AccionConteo;

// Each row pairs a status and an action with the refusal expected. A null text means RechazoDe
// gives nothing and Exige must not throw. Editing, saving and sending refuse with the caption
// "Aviso del sistema"; cancelling and deleting use "Aviso". Nuevo has no rows for cancelling or
// deleting.
TEST(CicloConteoTest, CadaEstadoRechazaSusAccionesConElTextoDeLaVentana) {
  const struct {
    E estado;
    A accion;
    const char* texto;   // nullptr: allowed
    const char* titulo;
  } casos[] = {
      {E::Nuevo, A::Editar, nullptr, ""},
      {E::Pendiente, A::Editar, nullptr, ""},
      {E::Enviado, A::Editar, nullptr, ""},
      {E::Aplicado, A::Editar, "No es posible editar un inventario aplicado", "Aviso del sistema"},
      {E::Cancelado, A::Editar, "No es posible editar un inventario cancelado", "Aviso del sistema"},
      {E::Nuevo, A::Guardar, nullptr, ""},
      {E::Pendiente, A::Guardar, nullptr, ""},
      {E::Enviado, A::Guardar, nullptr, ""},  // rewrites the ERP document
      {E::Aplicado, A::Guardar, "No es posible guardar un inventario aplicado", "Aviso del sistema"},
      {E::Cancelado, A::Guardar, "No es posible guardar un inventario cancelado", "Aviso del sistema"},
      {E::Nuevo, A::Enviar, nullptr, ""},
      {E::Pendiente, A::Enviar, nullptr, ""},
      {E::Enviado, A::Enviar, "El inventario ya fue enviadó", "Aviso del sistema"},
      {E::Aplicado, A::Enviar, "No es posible enviar un inventario aplicado", "Aviso del sistema"},
      {E::Cancelado, A::Enviar, "No es posible enviar un inventario cancelado", "Aviso del sistema"},
      {E::Pendiente, A::Cancelar, nullptr, ""},
      {E::Enviado, A::Cancelar, "El documento ya fue enviado.", "Aviso"},
      {E::Aplicado, A::Cancelar, "El documento ya fue aplicado.", "Aviso"},
      {E::Cancelado, A::Cancelar, "El documento ya está cancelado.", "Aviso"},
      {E::Pendiente, A::Eliminar, nullptr, ""},
      {E::Enviado, A::Eliminar, "El documento fue enviado, No se puede eliminar.", "Aviso"},
      {E::Aplicado, A::Eliminar, "El documento fue aplicado, No se puede eliminar.", "Aviso"},
      {E::Cancelado, A::Eliminar, "El documento está cancelado, No se puede eliminar.", "Aviso"},
  };
  for (const auto& c : casos) {
    // Both enums are printed as integers, so a failing row is identified by their numeric values.
    SCOPED_TRACE(testing::Message() << "status " << static_cast<int>(c.estado) << ", action "
                                    << static_cast<int>(c.accion));
    const auto r = CicloConteo::RechazoDe(c.estado, c.accion);
    // Whether a refusal exists must match the row before its text is read. ASSERT ends the test
    // here, so r is never dereferenced while empty.
    ASSERT_EQ(r.has_value(), c.texto != nullptr);
    if (!r) {
      EXPECT_NO_THROW(CicloConteo::Exige(c.estado, c.accion));
      continue;
    }
    // Every refusal in the table is of type Aviso.
    EXPECT_EQ(r->tipo(), comun::Rechazo::Tipo::Aviso);
    EXPECT_EQ(r->texto(), QString::fromUtf8(c.texto));
    EXPECT_EQ(r->titulo(), QString::fromUtf8(c.titulo));
    // Exige must throw the refusal that RechazoDe describes, as a comun::Rechazo.
    EXPECT_THROW(CicloConteo::Exige(c.estado, c.accion), comun::Rechazo);
  }
}

// Tras gives the status after an action, and DocumentoConteo::pasa must move a document's Estado
// to the same one. Saving leaves Enviado as it is, deleting a pending count returns it to Nuevo,
// and editing leaves the status unchanged.
TEST(CicloConteoTest, CadaAccionHechaDejaSuEstado) {
  const struct {
    E antes;
    A accion;
    E despues;
  } casos[] = {
      {E::Nuevo, A::Guardar, E::Pendiente},   {E::Pendiente, A::Guardar, E::Pendiente},
      {E::Enviado, A::Guardar, E::Enviado},   {E::Nuevo, A::Enviar, E::Enviado},
      {E::Pendiente, A::Enviar, E::Enviado},  {E::Pendiente, A::Cancelar, E::Cancelado},
      {E::Pendiente, A::Eliminar, E::Nuevo},  {E::Pendiente, A::Editar, E::Pendiente},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CicloConteo::Tras(c.antes, c.accion), c.despues)
        << static_cast<int>(c.antes) << " " << static_cast<int>(c.accion);
    inventario::DocumentoConteo d;
    d.Estado = c.antes;
    d.pasa(c.accion);
    EXPECT_EQ(d.Estado, c.despues);
  }
  // DeEstatus maps stored status constants to the enum. Only these three constants are checked.
  EXPECT_EQ(CicloConteo::DeEstatus(inventario::kPendiente), E::Pendiente);
  EXPECT_EQ(CicloConteo::DeEstatus(inventario::kEnviado), E::Enviado);
  EXPECT_EQ(CicloConteo::DeEstatus(inventario::kCancelado), E::Cancelado);
}

}  // namespace
