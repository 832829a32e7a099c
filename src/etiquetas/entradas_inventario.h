#pragma once
// What the inventory-entry picker reads and works out: the weeks of a year
// as its week list shows them, the period each date option selects, the
// folio search, and the reads of the ERP's entries (movements whose concept
// has the nature "E", of any concept, cancelled ones included) and of one
// entry's lines.
//
// The reads run on the transaction they are given (the view transaction):
// the picker only looks.

#include "comun/periodo.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/fb/fb.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace etiquetas {

// The week list of a year. Week 1 starts on the first Sunday on or after
// 1 January (the days before it belong to no week of that year); weeks run
// while their Sunday is in the year.
struct SemanasAnio {
  QDate base;           // the Sunday of week 1
  QStringList textos;   // "01: 07-Ene - 13-Ene"
  int elegida = 0;      // the week that holds `hoy`, else the first
};
SemanasAnio Semanas(int anio, const QDate& hoy);

// The date options of the picker; Ninguna when none is ticked.
enum class OpcionFecha { Ninguna, Semana, Fecha, Mes, Anio };

struct EleccionFecha {
  OpcionFecha opcion = OpcionFecha::Semana;
  QDate base;         // Sunday of week 1 of the week list's year
  int semana = 0;     // position in the week list
  QDate fecha;        // the date picker
  int mes = 1;        // 1 to 12, of anioMes
  int anioMes = 0;    // Year1
  int anio = 0;       // Year2
};
// Both ends included. With no option ticked both ends are day 0
// (1899-12-30), which no entry of the ERP carries.
comun::RangoFechas PeriodoEntradas(const EleccionFecha& e);

// The folio search: every word of `busqueda` (upper-cased, split at blanks)
// occurs in the stored folio (nine characters, zeros included), each
// occurrence consumed before the next word is sought.
bool FolioCoincide(const QString& folioGuardado, const QStringList& palabras);

// A line of an entry as the label list takes it.
struct LineaEntrada {
  int id = 0;            // DOCTO_IN_DET_ID
  QString clave;
  int articuloId = 0;
  QString nombre;
  double unidades = 0;
  valores::Dinero costo;
};

class EntradasInventarioStore {
 public:
  EntradasInventarioStore(fb::Database& db, fb::Transaction& tr) : db_(db), tr_(tr) {}

  // mFacturas: CONSECUTIVO, FOLIO, FECHA, CONCEPTO, ALMACEN.
  static void CreaCamposEntradas(datos::MemTable& mFacturas);
  // mDetalle: CONSECUTIVO, CLAVE, IDARTICULO, NOMBREART, UNIDADES, COSTO.
  static void CreaCamposLineas(datos::MemTable& mDetalle);

  // Empties mFacturas and fills it with the entries dated in `periodo`, in
  // one load; the rows loaded.
  int CargaEntradas(datos::MemTable& mFacturas, const comun::RangoFechas& periodo);
  // Empties mDetalle and fills it with the lines of entry `docto`.
  int CargaLineas(datos::MemTable& mDetalle, int docto);

  // The rows of mDetalle as values, in their order.
  static std::vector<LineaEntrada> Lineas(const datos::MemTable& mDetalle);

 private:
  fb::Database& db_;
  fb::Transaction& tr_;
};

}  // namespace etiquetas
