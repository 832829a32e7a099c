#pragma once
// The tree of menu groups that both security windows show: top-level nodes
// for the groups whose parent is 0 and, under each node, the groups whose
// parent is its key; each node carries its group's key in the role given.

#include "seguridad/permisos_store.h"

#include <QMap>
#include <Qt>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace seguridad {

inline constexpr int kRolClaveGrupo = Qt::UserRole;

// Clears `arbol` and fills it with `grupos` (a group whose parent is missing
// is left out; a key met twice is placed once); the nodes by key.
QMap<int, QTreeWidgetItem*> LlenaArbolGrupos(QTreeWidget& arbol, std::vector<GrupoMenu> grupos);

}  // namespace seguridad
