#pragma once
// The reads of the article list: every article of the company with its key
// column, line, group and, when one is configured, a custom field, copied
// into the list's memory table; the custom field's name and column; one
// article's custom value read again after the editor changed it.
//
// It only reads, on the transaction it is given (the view transaction of
// the list windows): it neither starts nor ends the update transaction
// that an open document window may be using.

#include "plataforma/datos/memtable.h"
#include "plataforma/fb/fb.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace catalogo {

// Fields of mArt, in their order.
namespace campo {
inline constexpr int ArticuloId = 0;
inline constexpr int Clave = 1;
inline constexpr int Nombre = 2;
inline constexpr int Almacenable = 3;
inline constexpr int Juego = 4;
inline constexpr int Estatus = 5;
inline constexpr int Linea = 6;
inline constexpr int UnidadVenta = 7;
inline constexpr int UnidadCompra = 8;
inline constexpr int FechaUltimaCompra = 9;
inline constexpr int Grupo = 10;
inline constexpr int Particular = 11;
}  // namespace campo

// Keys of an article in the key column when all keys are listed.
inline constexpr QChar kSeparadorClaves = u'^';

// A custom field of the articles: its display name and its column of
// LIBRES_ARTICULOS (as the system tables spell it).
struct CampoParticular {
  QString nombre;   // CamPart
  QString columna;  // NomCol
};

struct OpcionesCarga {
  bool todasLasClaves = false;  // every key joined by "^"; else the principal key
  bool compras = false;         // only the articles with a purchase price of cveProv
  QString cveProv;              // PROVEEDOR_ID as decimal text
  QString nomCol;               // a column that EsColumnaLibre accepted; empty: none
};

class ArticulosListaStore {
 public:
  ArticulosListaStore(fb::Database& db, fb::Transaction& tr) : db_(db), tr_(tr) {}

  // The attribute `atributoId` (decimal text) as a custom field, when its
  // row exists with a name and its column is one of LIBRES_ARTICULOS.
  std::optional<CampoParticular> LeeCampoParticular(const QString& atributoId);
  // The column of LIBRES_ARTICULOS named `columna` as the system tables
  // spell it, when there is one and it is a plain identifier; else empty.
  QString ColumnaLibre(const QString& columna);

  // The statement of the load. opciones.nomCol must come from ColumnaLibre:
  // it is spliced in quoted, after one more identifier check.
  static QString Sentencia(const OpcionesCarga& opciones);
  // Rebuilds mArt's fields (rows, order, indexes and filter go).
  static void CreaCampos(datos::MemTable& mArt, const QString& nomCol);
  // The five sorted indexes the list locates by.
  static void AgregaIndices(datos::MemTable& mArt);

  // Rebuilds mArt and copies every row of Sentencia(opciones) into it,
  // calling `avance` after each row read with the rows read so far; the rows
  // go into mArt together once read, with one reset. Returns the rows copied.
  // A failure leaves the rows read up to it; the cursor is closed.
  using Avance = std::function<void(int copiadas)>;
  int Carga(datos::MemTable& mArt, const OpcionesCarga& opciones, const Avance& avance = {});

  // One article's value of the custom column (a checked column name); null when none.
  QVariant LeeCampo(const QString& nomCol, int articuloId);

 private:
  fb::Database& db_;
  fb::Transaction& tr_;
};

}  // namespace catalogo
