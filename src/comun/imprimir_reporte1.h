#pragma once
// The print dialog of the count, movement, differences and purchase
// windows: it lists the report templates of one folder of the
// configuration database, remembers per system, window and user which one
// was used last (settings value "Forma"), binds the chosen template to the
// document (every statement parameter is the document's id) and prints it
// on the chosen printer or shows it in the preview. "&Propiedades" sets the
// paper, orientation and margins of this print (the template's own are the
// default), the copies and the range of pages are chosen beside the printer,
// and the printer list ends with "Archivo PDF", which asks for the file.
//
//   comun::TfImprimirReporte1 d(fMain);
//   d.Sistema = "Inventarios"; d.Ventana = "Compras"; d.Documento = "Compra " + folio;
//   d.ID = idDocumento; d.FolderID = carpeta;
//   if (vista::Dialogos::actual().modal(d) == 1) ...   // 1: printed, here or from the preview

#include "plataforma/informes/almacen_plantillas.h"
#include "plataforma/informes/reporte.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace datos {
class MemTable;
class MemTableModel;
}  // namespace datos

namespace comun {

// The id of the template folder at the end of `ruta`, its first folder at
// the root of the configuration database's templates; nullopt when one is
// missing. It reads on the configuration transaction, as the dialog does.
std::optional<int> CarpetaPlantillas(const QStringList& ruta);

class TfImprimirReporte1 : public QDialog {
  Q_OBJECT

 public:
  explicit TfImprimirReporte1(QWidget* parent = nullptr);
  ~TfImprimirReporte1() override;

  // Set by the caller before showing the dialog.
  QString Sistema;    // first folder of the remembered template's settings path
  QString Ventana;    // second folder
  QString Documento;  // the print job's name
  QString nombreRep;  // a report name shown in place of the remembered one (the differences report)
  int ID = 0;         // the document id every statement parameter stands for
  int FolderID = 0;   // rb_folder.folder_id whose templates are listed

  QStringList Params;  // the parameter names of the template last bound

  // Components, named as the program names them.
  QTabWidget* Pages;
  QWidget* tabPrint;
  QWidget* tabForma;
  QLineEdit* vForma;
  QComboBox* vPrinters;
  QLabel* lbTipo;
  QLabel* lbUbicacion;
  QLabel* lbComentario;
  QLabel* lbEstado;
  QPushButton* bPropiedades;
  QSpinBox* vCopias;   // copies of the print
  QSpinBox* vDesde;    // first page printed (from 1)
  QSpinBox* vHasta;    // last page printed; 0 ("Última"): to the end
  QTableView* vListaFormas;
  QPushButton* bPrint;
  QPushButton* bPreview;
  QPushButton* bCancel;
  datos::MemTable* mForma;  // Nombre (text 100), id; ordered by Nombre
  informes::Reporte ppReport;

  // Closing closes the dialog's statement; Cancel and Escape close with 2.
  void done(int resultado) override;
  void reject() override { done(2); }

  static const QString kSinForma;  // the placeholder of vForma
  static const QString kTituloPdf;  // the save dialog's title when printing to a PDF file

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* creaPaginaImpresora();
  QWidget* creaPaginaForma();
  void conecta();
  void LlenaImpresoras();
  void CargaFormas();
  void AplicaNombreRep();
  void vFormaChange();
  void vPrintersChange(const QString& nombre);
  void bPropiedadesClick();
  informes::Pagina paginaParaPropiedades();
  QString pideArchivoPdf();
  void bPrintClick();
  void bPreviewClick();
  void Recuerda();
  bool CargaPlantilla();

  informes::AlmacenPlantillas qConfig;
  datos::MemTableModel* modelo_;
  bool cargada_ = false;
};

}  // namespace comun
