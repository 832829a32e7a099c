#pragma once
// The "Impresora" page shared by the two print dialogs (reports and label
// templates): the box "Forma:" with the chosen template (read-only, a grey
// placeholder until one is chosen) and the printer group: the printer list,
// its type, location, comment and status, and "&Propiedades" with the
// platform's page-setup dialog on the printer the dialog prints with.
//
// Choosing a printer makes it the current one of the printers in force
// (informes::Impresoras) and tells `alCambiar` its name.

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractItemModel;
class QDialog;
class QTabWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableView;

namespace datos {
class MemTable;
class MemTableModel;
}  // namespace datos

namespace comun {

class PaginaImpresora : public QWidget {
  Q_OBJECT

 public:
  explicit PaginaImpresora(QWidget* parent = nullptr);

  QLineEdit* vForma;
  QComboBox* vPrinters;
  QLabel* lbTipo;
  QLabel* lbUbicacion;
  QLabel* lbComentario;
  QLabel* lbEstado;
  QPushButton* bPropiedades;

  // The dialog's printer name changes; and the printer "&Propiedades" sets up.
  std::function<void(const QString& nombre)> alCambiar;
  std::function<QPrinter&()> impresora;
  // When set, "&Propiedades" runs it instead of the page-setup dialog on `impresora`.
  std::function<void()> propiedades;

  // Fills the list with the printers in force and applies the current one.
  void LlenaImpresoras();
  // vForma in the window-text colour (a template was chosen).
  void MarcaForma();

  static const QString kSinForma;  // the placeholder of vForma

 private:
  void vPrintersChange(int indice);
  void bPropiedadesClick();
};

// The "Forma" page of both dialogs: "Seleccione la forma en la que desea
// imprimir:" over the read-only list of templates `vListaFormas`.
QWidget* CreaPaginaFormas(QAbstractItemModel* modelo, QTableView*& vListaFormas);

// How both dialogs choose a template: a click on the placeholder in `vForma`
// opens the "Forma" page; entering that page selects the current template
// and, while the placeholder shows, chooses it; a row made current on that
// page chooses it; the list's current row is the table's. `pon` chooses a
// name (the dialog shows it and enables what follows).
void ConectaEleccionForma(QDialog* dialogo, QTabWidget* Pages, QWidget* tabForma, QLineEdit* vForma,
                          datos::MemTable* mForma, QTableView* vListaFormas, datos::MemTableModel* modelo,
                          std::function<void(const QString&)> pon);
// The current template's name; empty when the list is.
QString NombreForma(const datos::MemTable& mForma);

}  // namespace comun
