#pragma once
// What the count window's tool-bar buttons do, apart from the window: the
// checks in their order, the questions, the choice of store routine by the
// window's mode, the chaining of save → send → print, the flags the window
// reads back, and every message the user reads about it. The store routines
// neither show nor ask; this class asks before or between their calls and
// turns what they refuse (comun::Rechazo) into the message. The window gives
// what only it can do through GanchosVentana.
//
//   inventario::AccionesConteo acciones(store, envio, Accesos[132],
//       {.cerrar = [&] { close(); shell::EjecutaComando(shell::Comando::InventariosFisicos); },
//        .nuevo = [&] { Limpiar(); CrearNuevo(); },
//        .imprimir = [&](int id) { imprimeConteo(id); },
//        .guardado = [&] { muestraGuardado(); }});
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
  std::function<void()> guardado;      // printing stored the count: show it as stored, refresh the list
};

// A notice shown with caption "Aviso del sistema" and the information icon.
void AvisoSistema(const QString& texto);
// Runs store routines of a tool-bar action; what they refuse (a
// comun::Rechazo) is shown, an empty refusal shows nothing. True when all completed.
bool IntentaMostrando(const std::function<void()>& pasos);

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
  // "Guardar y cerrar" (yNuevo false) and "Guardar y nuevo" (true), which
  // first asks the right "Nuevo" (0x4): nothing is saved without it.
  bool Guardar(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas, bool yNuevo);
  // "Cancelar": refusals by status, the question, then the cancel; true when cancelled.
  bool Cancelar(DocumentoConteo& doc);
  // "Eliminar": refusals by status, the right "Cancelar" (0x10), the
  // question, then the deletion; true when deleted.
  bool Eliminar(DocumentoConteo& doc);
  // bPrint: a combination is sent first (and the window closed after
  // printing), a new count stored and a pending one rewritten first; the
  // rest is printed as it is. True when the print dialog was shown.
  bool Imprimir(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);

 private:
  bool envia(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  void guarda(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  void terminaGuardado(DocumentoConteo& doc);
  void imprime(const DocumentoConteo& doc);

  ConteoStore& store_;
  EnvioConteo& envio_;
  std::uint32_t acceso_;
  GanchosVentana ganchos_;
};

}  // namespace inventario
