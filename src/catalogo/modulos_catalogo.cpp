/*
 * Fills two launcher slots, and each one creates an article list window. Slot 9 also stores the
 * new window in fcat_articulos_lista() and sets its type only when nueva is true, so a reused
 * window keeps its state. Slot 72 sets its type at every opening.
 */
#include "catalogo/modulos_catalogo.h"

#include "catalogo/cat_articulos_lista.h"
#include "shell/lanzador.h"

namespace catalogo {

namespace {

void fijaTipo(shell::TMForm& forma, int tipo) {
  if (auto* lista = qobject_cast<Tfcat_articulos_lista*>(&forma)) lista->SetType(tipo);
}

}  // namespace

void RegistraModulosCatalogo(shell::Lanzador& lanzador) {
  auto& modulos = lanzador.modulos();
  shell::ModuloLanzable& selector = modulos[9];
  selector.crea = [] {
    auto* lista = shell::TMForm::Crea<Tfcat_articulos_lista>();
    fcat_articulos_lista() = lista;
    return lista;
  };
  // A second request re-shows the open picker with its rows and search.
  selector.prepara = [](shell::TMForm& f, bool nueva) {
    if (nueva) fijaTipo(f, 2);
  };
  shell::ModuloLanzable& catalogo = modulos[72];
  catalogo.crea = [] { return shell::TMForm::Crea<Tfcat_articulos_lista>(); };
  catalogo.prepara = [](shell::TMForm& f, bool) { fijaTipo(f, 1); };
}

}  // namespace catalogo
