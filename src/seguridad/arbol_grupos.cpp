/*
 * Fills the tree in passes over the list. Each pass places every group whose parent is 0 or
 * already placed, and drops every group whose key is already placed. Passes stop once the list is
 * empty or a pass removes nothing, so groups whose parent never appears, including groups in a
 * loop, are left out.
 */
#include "seguridad/arbol_grupos.h"

#include <QTreeWidget>

namespace seguridad {

QMap<int, QTreeWidgetItem*> LlenaArbolGrupos(QTreeWidget& arbol, std::vector<GrupoMenu> grupos) {
  arbol.clear();
  QMap<int, QTreeWidgetItem*> nodos;
  // Parents first: a group is placed once its parent is.
  bool avanza = true;
  while (!grupos.empty() && avanza) {
    avanza = false;
    for (auto it = grupos.begin(); it != grupos.end();) {
      QTreeWidgetItem* padre = nodos.value(it->depende, nullptr);
      if (it->depende != 0 && !padre && !nodos.contains(it->clave)) {
        ++it;
        continue;
      }
      if (!nodos.contains(it->clave)) {
        auto* n = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(&arbol);
        n->setText(0, it->titulo);
        n->setData(0, kRolClaveGrupo, it->clave);
        nodos.insert(it->clave, n);
      }
      it = grupos.erase(it);
      avanza = true;
    }
  }
  return nodos;
}

}  // namespace seguridad
