#pragma once
// The rows of a template's pipelines, read once per generation: each
// pipeline's statement runs with its bound values and its rows stay in
// memory. A detail pipeline is tied to its master in memory too: its rows
// whose link fields equal the master row's, in the order the statement gave
// them (so every statement keeps the document id as its only parameter).

#include "plataforma/fb/fb.h"
#include "plataforma/informes/plantilla.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace informes {

// Rows of one pipeline. Scaled numbers are kept as fb::Numerico inside the
// QVariant (see Numero::de), texts as QString, dates as QDate and QDateTime.
struct Tabla {
  QStringList campos;  // upper case, in column order
  std::vector<std::vector<QVariant>> filas;
  int campo(const QString& nombre) const { return static_cast<int>(campos.indexOf(nombre.toUpper())); }
};

class DatosReporte {
 public:
  // Runs every pipeline of the template on `db` in `tr` (started when not active).
  void abre(const Plantilla& p, fb::Database& db, fb::Transaction& tr);
  void cierra();

  // Throws ErrorReporte for a pipeline that was not read.
  const Tabla& tabla(const QString& tuberia) const;
  // Positions of every row.
  std::vector<int> todas(const QString& tuberia) const;
  // Positions of the rows of detail pipeline `detalle` linked to row `filaMaestro` of its master.
  std::vector<int> enlazadas(const Tuberia& detalle, int filaMaestro) const;
  // Whether two values are the same key for links and groups: numbers by
  // value (an INTEGER 7 equals a NUMERIC 7.00), text without trailing blanks.
  static bool iguales(const QVariant& a, const QVariant& b);
  // The value of field `campo` (-1: null) of row `fila`.
  QVariant valor(const QString& tuberia, int fila, int campo) const;

 private:
  void lee(const Tuberia& t, fb::Database& db, fb::Transaction& tr);
  void leeFilas(const Tuberia& t, fb::Database& db, fb::Transaction& tr);
  void indexa(const Tuberia& t);

  struct Datos {
    Tabla tabla;
    std::vector<int> camposMaestro;  // link fields in the master's table
    QHash<QString, std::vector<int>> porClave;  // link key -> rows
  };
  std::map<QString, Datos> datos_;  // by pipeline name, upper case
};

}  // namespace informes
