#pragma once
// The label list of the label window (mArt: one row per article, in the
// order it was added) and its print list (mArtImp: one record per label
// copy), with what fills them: AgregaArticulo for ERP articles,
// AgregaNoRegistrado for articles typed freely, PreparaImpresion for the
// print list and the label data file of the label-design program.
//
// Both tables carry twelve design fields, then one pair of prices per
// chosen price list (Precio<m> and PrecioSN<m>; in the print list the first
// is "precio") and one field per custom article field ("k" + its column).
//
//   ListaEtiquetas l(store);
//   l.tIDPrecio = {42, 43}; l.tNomPrecio = {...};
//   l.CreaCamposDinamicos(campos);
//   l.AgregaArticulo("A1", 0, 3);
//   l.PreparaImpresion();          // three records of A1 in mArtImp

#include "etiquetas/etiquetas_store.h"
#include "plataforma/datos/memtable.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace etiquetas {

// The number of design fields of both tables.
inline constexpr int kCamposDiseno = 12;

class ListaEtiquetas {
 public:
  explicit ListaEtiquetas(EtiquetasStore& store);

  datos::MemTable mArt;
  datos::MemTable mArtImp;

  // The window's state the list works with.
  int sRol = 0;                             // the label key role
  int iIDRolAlt = 0;                        // alternate key role, 0: off
  QString sClvA;                            // the alternate key of the last lookup
  std::optional<int> almacenLocalizacion;   // sAlmacenLoc
  int iMoneda1 = -1;
  bool conPuntos = false;
  bool precSP = false;
  int sucId = 0;
  QDate hoy;
  std::vector<int> tIDPrecio;  // chosen price lists, in order
  QStringList tNomPrecio;
  std::vector<CampoLibre> campos;  // custom fields on labels (tCampPart / tIDCampPart)
  bool conCampPart() const { return !campos.empty(); }

  // Runs after every addition (the window sets which price cells may be edited).
  std::function<void()> alAgregar;

  // Rebuilds the run-time fields of both tables for tIDPrecio and `campos`;
  // both tables are emptied.
  void CreaCamposDinamicos(std::vector<CampoLibre> campos);
  // Price field names of list m (from 1) in mArt.
  static QString CampoPrecio(int m) { return QStringLiteral("Precio%1").arg(m); }
  static QString CampoPrecioSN(int m) { return QStringLiteral("PrecioSN%1").arg(m); }

  // Adds an ERP article (found by `clave` when `id` is 0) with `cantidad`
  // labels (at least 1), or raises the count of its row. False, after the
  // notice "No fue posible encontrar el artículo", when there is no such
  // article. Database errors reach the caller.
  bool AgregaArticulo(const QString& clave, int id, int cantidad);
  // A typed article of unregistered mode; `cantidad` must be a whole number
  // (else std::invalid_argument). An empty name is refused with its notice.
  void AgregaNoRegistrado(const QString& clave, const QString& nombre, const QString& cantidad,
                          const QString& localizacion);
  void Vacia();
  // An empty row for typing an unregistered article (ticked to print), the
  // last in insertion order; its row.
  int AgregaFilaVacia();

  // A source that adds many articles announces them first: the ids it will
  // add, and the keys it will add by, each with its article (0 for none).
  // What AgregaArticulo reads of them is then read in a few statements, not
  // per article, with the list's state as it is now; OlvidaPrecarga after
  // the additions (a later one reads as before).
  void Precarga(const std::vector<int>& ids, const std::map<QString, int>& claves = {});
  void OlvidaPrecarga();

  // One record per label copy of every row to print; custom values read once per article.
  void PreparaImpresion();

  // The label data file: one line per row to print, in insertion order,
  // Windows-1252 with CR LF after every line. Throws fb::Error naming a
  // character that Windows-1252 lacks.
  QByteArray ArchivoBarTender(bool noRegistrado) const;

 private:
  void defineCampos(datos::MemTable& t, bool impresion);
  int siguiente_ = 0;
  EtiquetasStore& store_;
};

}  // namespace etiquetas
