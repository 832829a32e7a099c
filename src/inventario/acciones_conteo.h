#pragma once
// What the count window's save and send buttons do, apart from the window:
// the checks in their order, the choice of store routine by the window's
// mode, the flags the window reads back, and the print after a save. The
// window gives what only it can do through GanchosVentana.
//
//   inventario::AccionesConteo acciones(store, envio, Accesos[132],
//       {.cerrar = [&] { close(); fMain->abreInventarios(); },
//        .nuevo = [&] { Limpiar(); CrearNuevo(); },
//        .imprimir = [&](int id) { imprimeConteo(id); }});
//   acciones.EnviarInventario(doc, lineas);

#include "inventario/conteo.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace inventario {

class ConteoStore;
class EnvioConteo;

struct GanchosVentana {
  std::function<void()> cerrar;        // close, run the physical-inventory ribbon command, refresh the list
  std::function<void()> nuevo;         // "Guardar y nuevo": clear the window and start a new count
  std::function<void(int)> imprimir;   // the report print dialog for this count id
};

class AccionesConteo {
 public:
  AccionesConteo(ConteoStore& store, EnvioConteo& envio, std::uint32_t acceso, GanchosVentana ganchos);

  // Checks 1 to 3 of a send (status, no lines, one key per article), each
  // refusal shown as the window shows it. True when the send may go on.
  // The preview makes the same checks.
  static bool RevisaEnvio(const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  // The name of the first article in `lineas` under two keys; empty when none.
  static QString ArticuloConDosClaves(const std::vector<LineaConteo>& lineas);

  // "Enviar inventario": checks, then saves first when the window was edited, then sends.
  bool EnviarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  // "Guardar y cerrar" (yNuevo false) and "Guardar y nuevo" (true).
  bool Guardar(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas, bool yNuevo);

 private:
  bool envia(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  bool guarda(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  void terminaGuardado(DocumentoConteo& doc);
  void imprime(const DocumentoConteo& doc);

  ConteoStore& store_;
  EnvioConteo& envio_;
  std::uint32_t acceso_;
  GanchosVentana ganchos_;
};

}  // namespace inventario
