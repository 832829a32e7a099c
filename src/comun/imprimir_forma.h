#pragma once
// The print dialog of the label window: it lists the label templates
// (".fr3" files, extension in any letter case, directly in the program
// data's "Formatos" folder, which it creates when missing), remembers per
// system, window and user which one was used last (settings value
// "Forma"), and prints the caller's rows through the chosen template on
// the chosen printer or shows them in the preview. The account SYSDBA also
// has "Diseño", which opens the template file in the user's editor.
//
// A template is only ever one of the files listed: a remembered name that
// is not listed is not offered, and a listed file gone by the time it is
// used gives "La forma seleccionada fue eliminada, seleccione una
// diferente". No setting and nothing typed becomes a path.
//
//   comun::TfImprimirForma d(this);
//   d.Sistema = "EtiquetasTrelvik"; d.Ventana = "col_Cenefa";
//   d.setDatos(&mArtImp);                           // one label per row
//   vista::Dialogos::actual().modal(d);             // 1: printed

#include "plataforma/informes/hoja_etiquetas.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace datos {
class MemTable;
class MemTableModel;
}  // namespace datos

namespace comun {

class PaginaImpresora;

// The label templates' folder: the program data folder's "Dornalux/Formatos/"
// (empty when the platform gives no program data folder).
QString CarpetaFormas();
// The template names of `carpeta` (file names less their extension), as listed.
QStringList ListaFormas(const QString& carpeta);

class TfImprimirForma : public QDialog {
  Q_OBJECT

 public:
  explicit TfImprimirForma(QWidget* parent = nullptr);
  ~TfImprimirForma() override;

  QString Sistema;
  QString Ventana;
  QString CarpetaFmt;  // set when the dialog shows
  void setDatos(const datos::MemTable* datos) { frxReport.setDatos(datos); }

  QTabWidget* Pages;
  PaginaImpresora* tabPrint;
  QWidget* tabForma;
  QLineEdit* vForma;
  QComboBox* vPrinters;
  QTableView* vListaFormas;
  QPushButton* bPrint;
  QPushButton* bPreview;
  QPushButton* bCancel;
  QPushButton* bPrnDesign;
  datos::MemTable* mForma;  // Nombre (text 100), in the order of the listing
  informes::HojaEtiquetas frxReport;

  void reject() override { done(2); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void CargaFormas();
  void ponForma(const QString& nombre);
  QString nombreActual() const;
  void Recuerda();
  // The chosen template's file; empty, after the notice, when it is gone.
  QString archivoElegido();
  bool CargaForma();
  void eligeImpresora();
  void bPrintClick();
  void bPreviewClick();
  void bPrnDesignClick();

  datos::MemTableModel* modelo_;
  bool cargada_ = false;
};

}  // namespace comun
