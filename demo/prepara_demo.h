#pragma once
// Makes the demo company ready for the physical count, over the simulated
// ERP that erp/ creates: the program's schema installed (by the program's
// own installer), the local count folio "Folio Inventario" set, the ERP's
// automatic folio for physical inventories on, and four counts stored, one
// in each state a count can show: pending, sent, applied and cancelled
// (the sent and the applied one with their ERP documents); the differences
// report shows the sent one, whose ERP document is not applied, and prints
// it with the templates put in their folder when it lacks them. Purchases
// get documents in each state the list shows (a partly received order, a
// cancelled, an invoiced and a credited one) and CAJERO the rights of module
// 129.
//
// It can run again over a prepared company: the installer runs only while
// the schema is not current, the counts are stored only in a company that
// has none, and a folio already set is kept.

#include <QString>
#include <QStringList>

namespace demo {

struct ResultadoPreparacion {
  bool instalo = false;    // the schema installer ran (and completed)
  int conteos = 0;         // counts stored by this run
  int compras = 0;         // purchase documents stored by this run
  QString folio;           // "Folio Inventario" afterwards: the folio the next count takes
  QStringList bitacora;    // the installer's log, when it ran
};

// `carpetaDatos`: an ERP data folder holding the demo company
// (erp::creaDemo). Runs as the ERP's administrator; throws
// std::runtime_error when the installer does not complete.
ResultadoPreparacion PreparaDemo(const QString& carpetaDatos);

}  // namespace demo
