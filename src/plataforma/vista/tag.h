#pragma once
// Components carry an integer tag, as the program's windows use it: a ribbon
// action's module number, a tool button's function-key slot (-5 to -12), a
// module window's module number.

#include <QObject>
#include <QVariant>

namespace vista {

inline int tagDe(const QObject* o) { return o ? o->property("tag").toInt() : 0; }
inline void fijaTag(QObject* o, int tag) { o->setProperty("tag", tag); }

}  // namespace vista
