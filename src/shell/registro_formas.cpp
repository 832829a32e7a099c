/*
 * Keeps two parallel lists, keys and guarded window pointers, with index i of one matching index i
 * of the other. Every public call first purges the entries whose window has been destroyed, so
 * lookups, counts and listings see only live windows.
 */
#include "shell/registro_formas.h"

#include "shell/tmform.h"

namespace shell {

QString RegistroFormas::ClaveDe(const TMForm& forma) { return Clave(forma.NombreClase(), forma.CustomTitle); }

void RegistroFormas::purga() {
  // The walk runs backwards, so a removal never shifts an index still to be visited. Both lists
  // lose the same index and stay aligned.
  for (qsizetype i = formas_.size() - 1; i >= 0; --i) {
    if (!formas_[i]) {
      formas_.removeAt(i);
      claves_.removeAt(i);
    }
  }
}

TMForm* RegistroFormas::Busca(const QString& clave) {
  purga();
  // Agrega does not check for duplicate keys, and indexOf returns the first match. With a
  // duplicated key, Busca and Quita act on the earliest-registered window.
  const qsizetype i = claves_.indexOf(clave);
  return i < 0 ? nullptr : formas_[i].data();
}

void RegistroFormas::Agrega(const QString& clave, TMForm* forma) {
  purga();
  claves_ << clave;
  formas_ << QPointer<TMForm>(forma);
}

bool RegistroFormas::Quita(const QString& clave) {
  purga();
  const qsizetype i = claves_.indexOf(clave);
  if (i < 0) return false;
  claves_.removeAt(i);
  formas_.removeAt(i);
  return true;
}

bool RegistroFormas::Quita(const TMForm* forma) {
  purga();
  for (qsizetype i = 0; i < formas_.size(); ++i) {
    if (formas_[i].data() == forma) {
      claves_.removeAt(i);
      formas_.removeAt(i);
      return true;
    }
  }
  return false;
}

QStringList RegistroFormas::Claves() {
  purga();
  return claves_;
}

QList<TMForm*> RegistroFormas::Formas() {
  purga();
  QList<TMForm*> lista;
  for (const auto& f : formas_) lista << f.data();
  return lista;
}

int RegistroFormas::Cuenta() {
  purga();
  return static_cast<int>(claves_.size());
}

}  // namespace shell
