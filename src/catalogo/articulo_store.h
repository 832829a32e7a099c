#pragma once
// The reads and writes of the article editor on the company database.
//
// Reads (lookups, the article, its custom fields) go through the view
// transaction. The save is one unit of work on the update transaction: the
// ARTICULOS row, then keys, prices, taxes, custom fields and levels, each
// list of many rows sent in batches. It completes or throws one
// comun::Rechazo worded by the step that failed (the keys and the prices
// have texts of their own); nothing of a failed save stays written. A new
// article takes its id from the ERP's own trigger (inserted with id -1), so
// it never collides with the ERP's articles, and the id is known to the
// editor only once the save committed.

#include "catalogo/articulo.h"
#include "catalogo/datos.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace comun {
class Sesion;
}

namespace catalogo {

// A custom field of the articles (a row of ATRIBUTOS whose column LIBRES_ARTICULOS has).
struct Atributo {
  QString nombre;
  QString columna;  // as the system tables spell it
  QChar tipo;       // 'C' text, 'F' date, 'N' number, 'S' yes/no
  int longitud = 0;
  int escala = 0;
  std::optional<double> minimo;
  std::optional<double> maximo;
  QString porOmision;  // valor_default_caracter, or valor_default_numerico when that is null
  QString descripcion;
};

struct Catalogos {
  int iLinea = 0;  // the default line; 0 when none
  std::optional<int> iRolPal;
};

// Where a step's own stop puts the focus (a key without role, a price without list or currency).
struct LugarFalla {
  QString pagina;
  QString control;
  int fila = -1;
  QString campo;
};

class ArticuloStore {
 public:
  explicit ArticuloStore(comun::Sesion& s) : s_(s) {}

  // Maximum lengths of UNIDAD_VENTA and UNIDAD_COMPRA (0 when unknown).
  std::pair<int, int> LongitudUnidades();
  void CargaAlmacenes(Tfdatos& d);
  Catalogos CargaCatalogos(Tfdatos& d);
  // The attributes of articles by position, those whose column LIBRES_ARTICULOS lacks left out.
  std::vector<Atributo> Atributos();
  // The article's row, and its keys, prices, taxes and levels into `d`.
  FichaArticulo CargaArticulo(int id, Tfdatos& d);
  // The article's stored values of `columnas` (checked), in order; empty when it has no row.
  std::optional<std::vector<QVariant>> CargaLibres(int id, const QStringList& columnas);
  // Another article than `id` with the name `nombre`.
  std::optional<int> OtroConNombre(int id, const QString& nombre);
  // The article's first key, the principal one first; empty when none.
  QString PrimeraClave(int id);

  // Saves the article; returns its id (the new one for a new article).
  int Guarda(const ArticuloGuardado& a);
  // Deletes the article (its keys, prices, taxes, levels and custom fields with it).
  void Elimina(int id);

  // Where the last refused save wants the focus, when its step said so.
  const std::optional<LugarFalla>& lugarFalla() const { return lugar_; }

 private:
  enum class Paso { Articulo, Claves, Precios };
  int escribeArticulo(const ArticuloGuardado& a);
  void GuardaClaves(int id, const std::vector<ClaveArticulo>& claves);
  void GuardaPrecios(int id, const ArticuloGuardado& a);
  void GuardaImpuestos(int id, const std::vector<ImpuestoArticulo>& impuestos);
  void GuardaLibres(int id, const std::vector<ValorLibre>& libres);
  void GuardaNiveles(int id, const std::vector<NivelArticulo>& niveles);
  QStringList columnasLibres();

  comun::Sesion& s_;
  Paso paso_ = Paso::Articulo;
  std::optional<LugarFalla> lugar_;
};

}  // namespace catalogo
