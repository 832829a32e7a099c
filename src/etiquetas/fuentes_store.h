#pragma once
// What the label window's article sources read from the company database,
// on the connection and transaction they are given (the view transaction,
// which the statements start when it is not active):
// the search list of every article, the articles that meet the criteria of
// "Agregar artículos", the lists of that dialog and the two lookups of the
// Excel import (one value, or many to a statement). It writes nothing. Each
// statement is prepared once and run again with new values.

#include "etiquetas/fuentes_etiquetas.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/fb/empaque.h"
#include "plataforma/fb/fb.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace etiquetas {

// A row of the criteria statement as the label window adds it.
struct ArticuloCriterio {
  int id = 0;
  QString clave;
  double existencia = 0;  // read only when the stock counts
};

class FuentesEtiquetasStore {
 public:
  FuentesEtiquetasStore(fb::Database& db, fb::Transaction& tr);
  ~FuentesEtiquetasStore();

  // mArts: ARTICULO_ID, Activo, Clave, Nombre, the fields the check grid of
  // the multi-choice list shows.
  static void CreaCamposListaArticulos(datos::MemTable& mArts);
  // Fills mArts (emptied first) with every article, unticked, its key of role
  // `rol` (empty when it has none), in one load; the rows loaded.
  int CargaListaArticulos(datos::MemTable& mArts, int rol);

  // The rows of the criteria statement for `c`, in one statement.
  std::vector<ArticuloCriterio> ArticulosPorCriterio(const Criterio& c);

  // mLineas, mAlm, mCla of the criteria dialog: ID and Nombre, by name.
  enum class Catalogo { Lineas, Almacenes, Clasificadores };
  static void CreaCamposCatalogo(datos::MemTable& m);
  void CargaCatalogo(Catalogo cual, datos::MemTable& m);

  // The Excel import's lookups: an article by its exact name, by any of its keys.
  std::optional<int> IdPorNombre(const QString& nombre);
  std::optional<int> IdPorClave(const QString& clave);
  // The same for many names or keys, up to kPorLote to a statement and
  // kBytesLote bytes of packed text, each found as its own lookup finds it;
  // a value that finds nothing is left out.
  std::map<QString, int> IdsPorNombres(const QStringList& nombres);
  std::map<QString, int> IdsPorClaves(const QStringList& claves);
  static constexpr int kPorLote = 1000;
  static constexpr int kBytesLote = fb::kBytesEmpacados;

 private:
  fb::Query& prepara(std::unique_ptr<fb::Query>& q, const QString& sql);

  fb::Database& db_;
  fb::Transaction& tr_;
  // Values longer than `largo` (the column's) are left out: they find nothing.
  std::map<QString, int> ids(std::unique_ptr<fb::Query>& q, const QString& tabla, const QString& columna,
                             qsizetype largo, const QStringList& valores);

  std::unique_ptr<fb::Query> qNombre_, qClave_, qNombres_, qClaves_;
};

}  // namespace etiquetas
