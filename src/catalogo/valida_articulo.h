#pragma once
// The checks an article passes before it is saved, in the order the user
// meets them: the first that fails names its text and where the editor puts
// the focus (page, control, and for a grid the row and column).

#include "catalogo/articulo.h"

#include <QString>

#include <functional>
#include <optional>

namespace catalogo {

struct FallaValidacion {
  QString texto;
  QString pagina;   // objectName of the page
  QString control;  // objectName of the control, or of the grid
  int fila = -1;    // grid row
  QString campo;    // grid field
};

struct ContextoValidacion {
  bool lineaHabilitada = true;  // the line box is enabled (the ERP has lines)
  std::optional<int> rolPrincipal;
  // The id of another article (not `id`) named `nombre`, when there is one.
  std::function<std::optional<int>(int id, const QString& nombre)> otroConNombre;
  // The name of price list `lista`, for the text that refuses it twice.
  std::function<QString(int lista)> nombreLista;
};

// Trims the name and both units in `a` (the caller puts them back into the
// boxes) and runs the checks.
std::optional<FallaValidacion> ValidaArticulo(ArticuloGuardado& a, const ContextoValidacion& c);

}  // namespace catalogo
