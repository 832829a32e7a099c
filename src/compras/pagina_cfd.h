#pragma once
// The purchase editor's page "CFD": the supplier's electronic invoice of
// the document on screen. Its page "Documento" shows what LeeCfdi read
// (issuer, date, series and folio, the concepts, the stamp, the totals);
// its page "XML" shows the file's text and the buttons to import, export
// and delete it.
//
// The page keeps the invoice as the bytes read from the file (or from the
// stored row), never as the text its memo shows: what is checked is what is
// stored and exported. A viewed document stores or deletes at once, in a
// unit of work of its own; a new or edited one hands the bytes to the
// editor's XmlPorGuardar for its save (empty bytes: remove the stored one),
// which an edit released without a save drops, the stored one shown again.
//
//   auto* p = new PaginaCfd(editor, sesion, paginas);   // the editor creates it
//   p->CargaCfdi(doc.id, doc.tieneCfd);                 // a stored document loaded
//   p->Vacia();                                         // a new document

#include "compras/cfdi.h"
#include "compras/cfdi_store.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace comun {
class Sesion;
}
namespace datos {
class MemTable;
}
namespace vista {
class Rejilla;
class VisorTexto;
}

namespace compras {

class Tfcmp_detalle;

class PaginaCfd : public QWidget {
  Q_OBJECT
 public:
  PaginaCfd(Tfcmp_detalle& editor, comun::Sesion& sesion, QWidget* padre);

  // --- components -------------------------------------------------------------
  QTabWidget* pcCFD = nullptr;  // "Documento" and "XML"
  QPlainTextEdit* vEmisorXML = nullptr;
  QLineEdit* vFechaXML = nullptr;
  QLineEdit* VSerieXML = nullptr;
  QLineEdit* vFolioXML = nullptr;
  vista::Rejilla* gXML = nullptr;  // the concepts, over mXML
  datos::MemTable* mXML = nullptr;
  QLabel* lConceptos = nullptr;
  QPlainTextEdit* vDatosXML = nullptr;     // the stamp lines
  QPlainTextEdit* vTotalesXML1 = nullptr;  // the totals' captions
  QPlainTextEdit* vTotalesXML2 = nullptr;  // and their amounts, line by line
  vista::VisorTexto* vCFD = nullptr;  // the file's text
  QPushButton* vImportarXML = nullptr;
  QPushButton* vExportarXML = nullptr;
  QPushButton* vEliminarXML = nullptr;

  // --- the invoice shown ----------------------------------------------------------
  QString RFCXMLE;
  QString RFCXMLR;
  QString TotalXml;
  QString DescXML;
  QString NomXML;  // the imported file's name, without its folder
  // The invoice's bytes as read; nullopt when the page holds none.
  const std::optional<QByteArray>& xml() const { return xml_; }

  // --- what the editor calls ------------------------------------------------------
  // A new document: nothing shown, only "Importar..." offered.
  void Vacia();
  // A stored document loaded: its stored invoice when `tieneCfd`. An invoice
  // that does not read is kept as it is (the user is told once).
  void CargaCfdi(int idDoc, bool tieneCfd);
  // An edit given up: the invoice stored for the document shown again, as
  // the last load, or import or delete in view, left it.
  void Recarga(int idDoc);
  // What a save writes of the invoice when nothing of this edit is pending:
  // the bytes the page holds (kept as stored, whether they read or not), or
  // empty bytes when it holds none, so no stored row outlives the page;
  // nullopt when the stored one could not be loaded, which leaves it alone.
  std::optional<QByteArray> ParaGuardar() const;

  // --- the buttons --------------------------------------------------------------
  void vImportarXMLClick();
  void vExportarXMLClick();
  void vEliminarXMLClick();

 private:
  QWidget* creaDocumento();
  QWidget* creaXml();
  // The page "Documento" shows `c`; its boxes are emptied first. The
  // concepts are moved into mXML: `c` keeps none.
  void muestra(Cfdi& c);
  // The page "Documento" and the kept tax ids and totals emptied.
  void limpiaDocumento();
  // Both pages emptied, "Importar..." offered alone.
  void limpia();
  // The buttons for a page that holds an invoice or none.
  void botones(bool hay);
  // The file's bytes read once; nullopt (the user told) when it cannot be read.
  std::optional<QByteArray> leeArchivo(const QString& ruta);
  // The invoice read and checked against the document; nullopt when refused
  // or cancelled (the user has been told or asked).
  std::optional<Cfdi> acepta(const QByteArray& bytes);
  // What the document takes from an accepted invoice: date, supplier, currency, vFactura.
  void aplica(const Cfdi& c);
  bool editando() const;

  Tfcmp_detalle& f_;
  comun::Sesion& sesion_;
  CfdiStore store_;
  std::optional<QByteArray> xml_;
  bool guardado_ = false;  // the document has a stored invoice, as this page last saw it
  bool sinCargar_ = false;  // the stored invoice could not be loaded
  std::optional<QString> rfcEmpresa_;  // the company's tax id, once read
};

}  // namespace compras
