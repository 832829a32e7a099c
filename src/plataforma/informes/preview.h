#pragma once
// The preview window of printed reports: the viewer with a tool bar to
// print, zoom and move between pages, and a status line. It is shown
// modally by the print dialog, maximised as soon as it first shows, and
// closes with result 1 when the report was printed from it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace informes {

class Reporte;
class VisorReporte;

class TfPreview : public QDialog {
  Q_OBJECT

 public:
  explicit TfPreview(QWidget* parent = nullptr);

  VisorReporte* ppViewer;
  QWidget* pnlPreviewBar;
  QToolButton* spbPreviewPrint;
  QToolButton* spbPreviewWhole;
  QToolButton* spbPreviewWidth;
  QToolButton* spbPreview100Percent;
  QToolButton* spbPreviewFirst;
  QToolButton* spbPreviewPrior;
  QToolButton* spbPreviewNext;
  QToolButton* spbPreviewLast;
  QLineEdit* mskPreviewPercentage;
  QLineEdit* mskPreviewPage;
  QToolButton* spbPreviewCancel;
  QLabel* pnlStatusBar;
  QTimer* tShow;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* creaBarra();
  QToolButton* boton(const QString& nombre, const QString& texto, const QString& hint);
  void spbPreviewPrintClick();
  void zoomClick(QToolButton* boton);
  void mskPreviewPercentageEnter();
  void mskPreviewPageEnter();
  void ppViewerPageChange();
  void ppViewerBusy(bool ocupado);
  void tShowTimer();
  void sueltaZoom(QToolButton* excepto);

  bool primeraVez_ = true;
};

}  // namespace informes
