#pragma once
// The registry of open module windows: keys (the window's class name
// followed immediately by its title) and windows, in parallel and in the
// order they were opened. A window destroyed behind the registry's back
// leaves no usable entry: its entry is dropped when next looked at.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace shell {

class TMForm;

class RegistroFormas {
 public:
  static QString Clave(const QString& clase, const QString& titulo) { return clase + titulo; }
  // The key of a registered window: its class name and CustomTitle.
  static QString ClaveDe(const TMForm& forma);

  TMForm* Busca(const QString& clave);  // nullptr when not registered
  void Agrega(const QString& clave, TMForm* forma);
  // Removes the entry; false when it was not there.
  bool Quita(const QString& clave);
  // Removes the entry that holds `forma`; false when none does.
  bool Quita(const TMForm* forma);
  QStringList Claves();
  QList<TMForm*> Formas();
  int Cuenta();

 private:
  void purga();

  QStringList claves_;
  QList<QPointer<TMForm>> formas_;
};

}  // namespace shell
