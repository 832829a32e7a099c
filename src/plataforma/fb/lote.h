#pragma once
// Rows written many to a statement. Through a server every statement is a
// round trip, so a unit of work of N lines sends them as one EXECUTE BLOCK
// per batch: its parameters are the values of the batch's rows, and a
// sub-procedure runs the caller's PSQL once per row.
//
//   fb::Lote lote(db, tr, {{"DOCUMENTO", "INTEGER"}},                       // the same for every row
//                 {{"ARTICULO", "INTEGER"}, {"UNIDADES", "NUMERIC(18,5)"}},  // one value each per row
//                 "INSERT INTO T (DOC, ART, UDS) VALUES (:DOCUMENTO, :ARTICULO, :UNIDADES);",
//                 300);
//   lote.inicia({documento});
//   for (const auto& l : lineas) lote.agrega({l.articulo, l.unidades});   // a full batch goes at once
//   lote.termina();                                                        // the rest
//
// The statement of a full batch is prepared once per Lote, and carries the
// last, shorter batch of a run too (a leading parameter says how many of its
// rows are used); a run shorter than one batch prepares a statement of its
// own size. Preparing costs the server time that grows with the batch (tens
// of milliseconds at a few hundred rows), so a run prepares one statement.
// Values are converted on the client to the declared types exactly as a
// single-row statement's parameters of those types are, so declare each
// parameter with its column's type. Rows run in the order
// they were added; a row the server refuses fails the statement, and the
// caller's unit of work rolls back what earlier batches wrote.
//
// Firebird 3 caps a statement's text at 64 KB (the constructor refuses a
// batch size whose full statement is longer) and its input message at 64 KB
// (the server refuses to prepare a longer one): the caller chooses the size
// for its row's columns and says why.

#include "plataforma/fb/fb.h"

#include <QString>

#include <vector>

namespace fb {

// A parameter of the block as PSQL declares it: name and type ("INTEGER",
// "VARCHAR(20)", "DECIMAL(15,2)"...).
struct ParametroLote {
  QString nombre;
  QString tipo;
};

class Lote {
 public:
  Lote(Database& db, Transaction& tr, std::vector<ParametroLote> comunes, std::vector<ParametroLote> columnas,
       QString sentencia, int filasPorLote);

  // Starts a run with the values the same for every row (one per `comunes`).
  void inicia(std::vector<Valor> comunes);
  // Adds a row (one value per `columnas`); sends the batch when it is full.
  void agrega(std::vector<Valor> fila);
  // Sends the rows not sent yet.
  void termina();

  int filasPorLote() const { return filasPorLote_; }
  // The statement that carries `filas` rows.
  QString texto(int filas) const;

  // Firebird 3's limit on a statement's text, in bytes.
  static constexpr int kTextoMaximo = 65535;

 private:
  void envia(Query& q, int filas);

  std::vector<ParametroLote> comunes_;
  std::vector<ParametroLote> columnas_;
  QString sentencia_;
  int filasPorLote_;
  QString textoCompleto_;
  std::vector<Valor> valoresComunes_;
  std::vector<Valor> pendientes_;  // the rows not sent yet, one value after another
  Query completo_;
  Query resto_;
};

}  // namespace fb
