#pragma once
// "Importar" of the purchase editor's "Excel" menu: purchase lines taken
// from a workbook. Per row from the first data row to the sheet's last used
// row: the units (a cell that is not a number keeps the previous row's
// units; 0 or less skips the row), the article by its name and, when the
// name finds none, by a key of any role; each found article goes through
// AgregaArt with those units and, when a line was made, the row's cost as
// its unit price.
//
//   compras::ImportaExcelCompra importa(sesion, encabezado, panel);
//   importa.limpiaProveedor = [this] { vProveedor->clear(); vProveedor->setFocus(); };
//   importa.Importar();
//
// It asks and shows everything through the message seam: the three
// refusals, the file dialog, the column dialog, the count or the error.
// Whatever happens, the grid ends on its first line with its display
// resumed and the quick-capture toggle as it was.

#include "compras/linea_compra.h"

#include <QString>

#include <functional>

namespace comun {
class Sesion;
struct ColumnasElegidas;
}

namespace compras {

class PanelLineas;

namespace texto {
inline const QString kImportaNoEdicion = QStringLiteral("La compra no está en modo de edición");
inline const QString kImportaSinProveedor = QStringLiteral("Primero debe seleccionar un proveedor");
inline const QString kImportaSinMoneda = QStringLiteral("Es necesario elegir un tipo de moneda para el documento");
inline const QString kFiltroExcel = QStringLiteral("Archivos de Excel (*.xlsx *.xls)");
// "Se importaron n partidas", "Se importó un artículo", "No se importaron artículos".
QString Importados(int n);
QString NoAbrioLibro(const QString& error);
// A workbook refused after some of its rows were imported: the reader's
// error and how many lines those rows added.
QString LeidoEnParte(const QString& error, int importados);
}  // namespace texto

class ImportaExcelCompra {
 public:
  ImportaExcelCompra(comun::Sesion& sesion, EncabezadoCompra& encabezado, PanelLineas& panel);

  // The editor's supplier box cleared and focused (when it can take the
  // focus) after the refusal for a missing supplier.
  std::function<void()> limpiaProveedor;

  // The whole command. The lines imported; 0 when refused, cancelled or
  // when nothing was found.
  int Importar();

  // The command past its dialogs: the rows of `ruta` read with `columnas`
  // into the lines, the totals, the clean-up and the count or the error
  // shown. The lines imported; 0 after an error (the lines added before it
  // stay, and when the reader refused the workbook past rows that added
  // lines, the message says how many).
  int Importa(const QString& ruta, const comun::ColumnasElegidas& columnas);

 private:
  bool rechaza();
  QString pideArchivo();
  // The rows themselves; throws what the reader, the lookups or AgregaArt throw.
  int ImportaLibro(const QString& ruta, const comun::ColumnasElegidas& columnas);

  comun::Sesion& sesion_;
  EncabezadoCompra& enc_;
  PanelLineas& panel_;
};

}  // namespace compras
