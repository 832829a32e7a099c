#pragma once
// Rows written many to a statement, all of a run in one: where fb::Lote
// sends a batch's rows as the parameters of an EXECUTE BLOCK (a statement of
// at most 64 KB carries a hundred rows or so, and each batch is a round trip
// through a server), LoteEnBlob carries every row of the run in one text
// blob (a run that fits one page of the block, in a text parameter) that
// the block reads back row by row, running the caller's PSQL for each row.
//
//   fb::LoteEnBlob lote(db, tr, {{"DOCUMENTO", "INTEGER"}},
//                       {{"ARTICULO", "INTEGER"}, {"UNIDADES", "NUMERIC(18,5)"}},
//                       "INSERT INTO T (DOC, ART, UDS) VALUES (:DOCUMENTO, :ARTICULO, :UNIDADES);");
//   lote.inicia({documento});
//   for (const auto& l : lineas) lote.agrega({l.articulo, l.unidades});
//   lote.termina();                                     // one statement for the whole run
//
// A run may end with PSQL of its own (`alFinal`), run once after the rows
// in the same statement, with variables of its own declared for it: the
// work that follows the rows (totals, marks) then costs no statement and no
// round trip of its own. With it, termina() runs the block even when no
// row was added.
//
// The PSQL runs inside the block's loop, not in a procedure of its own: the
// common values are the block's parameters and each column a variable, all
// under the names given (which may not begin with LOTE$, the block's own).
// It may assign them (the next row's values are read anew, a common value
// stays as it was left) and must not EXIT or SUSPEND.
//
// Each value is converted on the client to its declared type exactly as a
// parameter of that type is (a scaled number rounds half away from zero to
// its scale) and written as text; the block assigns the text to a variable
// of the declared type, so the rows are those the same values bound as
// parameters write. A value the client cannot convert goes in its own text
// for the server to convert or refuse (up to 99 bytes for a number column),
// and a text longer than its column is refused by the server, as with
// parameters. The declared types are INTEGER, SMALLINT, BIGINT,
// NUMERIC(p,s), DECIMAL(p,s), VARCHAR(n), CHAR(n), DATE and TIMESTAMP (a
// date or a moment goes as its ISO text to the ten-thousandth of a second,
// which the engine reads back to the same value). Rows run in the order
// they were added; a row the server refuses fails the statement, and the
// caller's unit of work rolls back.

#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace fb {

// What a run does after its rows, and the variables it declares for that.
struct FinalLote {
  std::vector<ParametroLote> variables;
  QString psql;
};

class LoteEnBlob {
 public:
  LoteEnBlob(Database& db, Transaction& tr, std::vector<ParametroLote> comunes, std::vector<ParametroLote> columnas,
             QString sentencia, FinalLote alFinal = {});
  ~LoteEnBlob();
  LoteEnBlob(const LoteEnBlob&) = delete;
  LoteEnBlob& operator=(const LoteEnBlob&) = delete;

  // Starts a run with the values the same for every row (one per `comunes`).
  void inicia(std::vector<Valor> comunes);
  // Adds a row (one value per `columnas`).
  void agrega(const std::vector<Valor>& fila);
  // Sends every row of the run in one statement; nothing when there is none
  // and the run has no PSQL of its own to end with.
  void termina();

  // The block's text.
  const QString& texto() const { return texto_; }
  // As Query::setConservada, for the block: a unit of work that saves again
  // through a new LoteEnBlob of the same columns takes the block prepared by
  // the last one (a round trip and the compile of a long block). Default off.
  void setConservada(bool on) { q_.setConservada(on); }

  // The longest row the block reads (its text, in bytes).
  static constexpr int kFilaMaxima = 16000;

 private:
  struct Columna;
  void cierraPagina(bool siguen);

  std::vector<ParametroLote> comunes_;
  std::vector<ParametroLote> columnas_;
  std::vector<Columna> formas_;
  QString texto_;
  std::vector<Valor> valoresComunes_;
  QByteArray filas_;
  QByteArray fila_;         // the row being written, its buffer kept from row to row
  qsizetype pagina_ = -1;   // where the page being filled starts in filas_; -1: none yet
  int filasPagina_ = 0;
  bool iniciado_ = false;
  bool conFinal_ = false;
  Query q_;
};

}  // namespace fb
