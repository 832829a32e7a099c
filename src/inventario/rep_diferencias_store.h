#pragma once
// What the differences report reads and the one thing it writes: the
// lookup lists of its window, the ERP's physical inventories neither applied
// nor cancelled with their lines, and the print's rows in KVR_TEMPORAL.
//
// The documents are read through the view transaction; their lines and the
// movements while each article was counted through the update transaction,
// two statements a document whatever its size. A document is linked when a
// count of this program was sent as it: the counts are reached through
// their header's DOCTO_INVFIS_ID inside the statements, never as a list of
// ids, so a linked count of any size reads the same way.
//
// Every print's rows carry a number of their own (column IMPRESION, from the
// program's generator "gen_kvr_temporal"): the templates read the rows of
// the number they are given, and a print deletes only its own rows, so two
// stations printing at once never read nor erase each other's.

#include "inventario/diferencias.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace comun {
class Sesion;
}

namespace inventario {

struct OpcionMarca {
  int id = 0;
  QString texto;
};

class RepDiferenciasStore {
 public:
  explicit RepDiferenciasStore(comun::Sesion& sesion);
  RepDiferenciasStore();  // on the session in force

  // The lookup lists, each ordered as the window shows it. Lines of the
  // ticked groups only when groups are given; values of the ticked
  // classifiers only when classifiers are given.
  std::vector<OpcionMarca> Almacenes();
  std::vector<OpcionMarca> Grupos();
  std::vector<OpcionMarca> Lineas(const std::vector<int>& grupos);
  std::vector<OpcionMarca> Clasificadores();
  std::vector<OpcionMarca> Valores(const std::vector<int>& clasificadores);

  // The template folder "Dornalux" / "Inventarios" / "Formas" of the
  // configuration database; nullopt when the installer has not made it.
  std::optional<int> CarpetaFormas();

  // The documents neither applied nor cancelled of the filter's period and
  // warehouse, oldest first.
  std::vector<DocumentoDiferencias> Documentos(const FiltroDiferencias& filtro);
  // The lines of `doc` as the report shows them: counted units, today's stock
  // (at `hoy`), difference, movements while counted, price; narrowed by
  // lines, groups, "Solo Diferencias" and the classifier filter; one line
  // per ERP line, in the ERP's order.
  std::vector<LineaDiferencia> Lineas(const DocumentoDiferencias& doc, const FiltroDiferencias& filtro,
                                      const QDate& hoy);

  // Stages `lineas` for one print in a unit of work of its own, many to a
  // statement; returns the print's number.
  int PreparaImpresion(const std::vector<LineaDiferencia>& lineas);
  // Deletes the rows of print `impresion` and commits.
  void TerminaImpresion(int impresion);

  // KVR_TEMPORAL rows go this many to a statement: seven values a row make
  // about 190 bytes of the block's text, so 300 rows stay under Firebird 3's
  // 64 KB statement text, and their 2,100 parameters far under its limits.
  static constexpr int kFilasPorLote = 300;

 private:
  std::vector<OpcionMarca> opciones(fb::Query& q, const QString& sql, const QString& prefijo,
                                    const std::vector<int>& ids);
  struct Contados {
    double cantidad = 0;
    double entradas = 0;
    double salidas = 0;
  };
  QHash<int, Contados> contados(const DocumentoDiferencias& doc);

  comun::Sesion& s_;
  fb::Query qVista_;
  fb::Query qLineas_;
  fb::Query qMovimientos_;
  fb::Query qBorra_;
  fb::Lote lInserta_;
};

}  // namespace inventario
