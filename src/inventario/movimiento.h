#pragma once
// An ERP inventory movement (DOCTOS_IN with its lines DOCTOS_IN_DET) as the
// movement window's routines see it: the header the window's boxes hold and
// its lines, as plain values. The window fills them and reads back what a
// routine changed (the new id, the folio, the saved flags).

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace inventario {

struct LineaMovimiento {
  int ID = 0;            // DOCTO_IN_DET_ID of a stored line; 0 for a new one
  int ID_Articulo = 0;   // lines with 0 (the grid's blank typing line) are never written
  QString Clave;         // the article's principal key
  QString Nombre;
  QString Unidad;        // the article's UNIDAD_VENTA
  double Cantidad = 0;
  double Existencia = 0; // stock in the warehouse when the line was made
  double Costo = 0;      // unit cost (written only when the cost is typed by hand)
};

struct DocumentoMovimiento {
  int ID_Elegido = 0;        // DOCTO_IN_ID; 0 while not stored
  int Almacen_ID = 0;
  int Concepto_ID = 0;
  QString Concepto;          // the concept's abbreviated name ("Traspaso (salida)"...)
  QString Naturaleza;        // "E" entry, "S" exit; empty while no type is chosen
  int Almacen_Destino = 0;   // transfers only
  int Sucursal = 0;          // the branch box's value; below 1 when none is chosen
  int suc_id = 0;            // the movement's branch, decided when it is written; below 1: none
  QDate Fecha;
  QString Descripcion;
  QString Folio;
  bool CostoM = false;       // the unit cost is typed by hand (setting CostoManual)
  bool exstFolios = false;   // the ERP numbers movements per concept and branch (FOLIOS_CONCEPTOS)
  bool exstsuc = false;      // the ERP has branches: a movement needs one

  bool Nuevo = true;
  bool Editado = false;
  bool Guardado = false;
  bool Cancelado = false;    // known cancelled (the list row said so, or cancelled here)
};

// Concepts the program treats apart, by their abbreviated names.
inline const QString kTraspasoSalida = QStringLiteral("Traspaso (salida)");
inline const QString kInvFisicoEntrada = QStringLiteral("Inv. físico (entrada)");
inline const QString kInvFisicoSalida = QStringLiteral("Inv. físico (salida)");
bool EsTraspaso(const QString& concepto);
bool EsInventarioFisico(const QString& concepto);
// "Ajuste (entrada)" and "Ajuste (salida)": allowed only with the average cost.
bool EsAjuste(const QString& concepto);

// Rights of module 131.
namespace derecho_mov {
inline constexpr std::uint32_t Acceso = 0x1;
inline constexpr std::uint32_t Consulta = 0x2;
inline constexpr std::uint32_t Nuevo = 0x4;
inline constexpr std::uint32_t Modificar = 0x8;
inline constexpr std::uint32_t Cancelar = 0x10;
inline constexpr std::uint32_t Imprimir = 0x20;
inline constexpr std::uint32_t Articulos = 0x40;
inline constexpr std::uint32_t Fecha = 0x80;
}  // namespace derecho_mov

// The lines that are written: those with an article.
std::vector<const LineaMovimiento*> LineasEscritas(const std::vector<LineaMovimiento>& lineas);

}  // namespace inventario
