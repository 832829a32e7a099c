#pragma once
// "Exportar" / "Excel": the label list as a workbook. One sheet "Cenefa";
// its first row the merged header "Cenefa - " and the date as FechaTexto
// writes it (Cenefa - 05/Mar/2025); then a row of titles and a row per
// article, a column per field of the list, every cell in Tahoma.

#include <QDate>
#include <QString>

namespace datos {
class MemTable;
}

namespace etiquetas {

// Writes the workbook at `ruta`; throws std::runtime_error with the reason.
void ExportaExcel(const datos::MemTable& lista, const QString& ruta, const QDate& hoy);

}  // namespace etiquetas
