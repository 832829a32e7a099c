#pragma once
// A database file of a test suite's own, in a temporary folder, made with the
// layer itself (embedded engine, SYSDBA) and given the suite's schema.

#include "plataforma/fb/fb.h"

#include <QTemporaryDir>

namespace prueba {

class BaseTemporal {
 public:
  // Creates `nombre`.fdb and runs `esquema` (a script) on it.
  explicit BaseTemporal(const QString& nombre, const QString& esquema = {});

  fb::ParametrosConexion parametros() const;
  QString ruta() const { return ruta_; }
  QString carpeta() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString ruta_;
};

// A connection of its own to `base`.
struct Conexion {
  explicit Conexion(const BaseTemporal& base) { db.conectar(base.parametros()); }
  fb::Database db;
};

// Runs one statement on its own transaction and commits it.
void ejecuta(fb::Database& db, const QString& sql);
// First field of the first row, read on a transaction of its own.
fb::Campo lee(fb::Database& db, const QString& sql);

}  // namespace prueba
