#pragma once
// What the movement window's tool-bar buttons do, apart from the window:
// the checks of every save in one validator, the questions, the choice
// between a new movement and a rewrite, the print with its bookmark, the
// cancellation, and every message the user reads about them. The store
// routines neither show nor ask; this class asks before their calls and
// turns what they refuse (comun::Rechazo) into the message.
//
//   inventario::MovimientoStore store(sesion);
//   inventario::AccionesMovimiento acciones(store, Accesos[131],
//       {.cerrar = [&] { close(); ... }, .nuevo = [&] { Limpiar(); CrearNuevo(); },
//        .imprimir = [&](int id) { dialogo de impresión }});
//   acciones.GuardarYCerrar(doc, lineas);

#include "inventario/movimiento.h"
#include "inventario/movimiento_store.h"

#include <cstdint>
#include <functional>

namespace inventario {

struct GanchosMovimiento {
  std::function<void()> cerrar;         // "Guardar y cerrar" done: close, bring the list back, reload it
  std::function<void()> nuevo;          // "G&uardar y nuevo" done: clear the window for a new movement
  std::function<void()> recarga;        // the list reloads its rows
  std::function<void(int)> imprimir;    // the report print dialog for this movement id
  std::function<void()> sinSucursal;    // the branch box takes the focus
  std::function<void()> sueltaEdicion;  // the edit toggle goes up
};

// The save paths; each has its checks, all in one validator.
enum class CaminoGuardado { GuardarYCerrar, GuardarYNuevo, Imprimir };

inline const QString kSinArticulosMov = QStringLiteral("El inventario no tiene artículos");
inline const QString kSinTipo = QStringLiteral("Seleccione el tipo de movimiento. ");

class AccionesMovimiento {
 public:
  AccionesMovimiento(MovimientoStore& store, std::uint32_t acceso, GanchosMovimiento ganchos);

  // The checks of `camino`, in its order, each refusal shown; true when the
  // write may go. `revision` says what the write itself checks (the stock).
  bool Revisa(const DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas, CaminoGuardado camino,
              RevisionEscritura& revision);

  bool GuardarYCerrar(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas);
  bool GuardarYNuevo(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas);
  // A new movement is written first, a stored one in edit mode rewritten
  // first; one shown outside edit mode is printed as stored, nothing written.
  bool Imprimir(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas, bool editando);
  // "Cancelar el traspaso"; true when cancelled.
  bool Cancelar(DocumentoMovimiento& doc);
  // The print dialog between the bookmark's insert and its removal.
  void ImprimeGuardado(int id);

 private:
  bool escribe(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas, CaminoGuardado camino);

  MovimientoStore& store_;
  std::uint32_t acceso_;
  GanchosMovimiento ganchos_;
};

}  // namespace inventario
