#pragma once
// The report viewer of the preview window (a report or any other paged
// document, paginado.h): one page at a time, in the window
// colour on a darker background, at a zoom (whole page, page width, or a
// percentage where 100 is the paper's real size on the screen), with page
// navigation, a status text, and printing that can be cancelled between
// pages. While it generates or prints it is busy.

#include <QScrollArea>
#include <QString>

class QLabel;

namespace informes {

class DocumentoPaginado;

class VisorReporte : public QScrollArea {
  Q_OBJECT

 public:
  enum class Zoom { PaginaCompleta, AnchoPagina, Porcentaje };

  explicit VisorReporte(QWidget* parent = nullptr);

  // Any paged document: a report, a label sheet. Not owned.
  void setReporte(DocumentoPaginado* reporte);
  DocumentoPaginado* reporte() const { return reporte_; }
  // Generates the report and shows its first page; errors reach the caller.
  void regenera();

  int pagina() const { return numPaginas() ? pagina_ + 1 : 0; }  // absolute, from 1
  int numPaginas() const;
  void irAPagina(int n);  // clamped to the pages there are
  void primera() { irAPagina(1); }
  void anterior() { irAPagina(pagina() - 1); }
  void siguiente() { irAPagina(pagina() + 1); }
  void ultima() { irAPagina(numPaginas()); }

  Zoom zoom() const { return zoom_; }
  void setZoom(Zoom z);
  int porcentaje() const;  // the zoom in force, whatever its mode
  void setPorcentaje(int porcentaje);

  // Prints every page on the report's printer; false when cancelled.
  bool imprime();
  void cancela() { cancelado_ = true; }
  bool ocupado() const { return ocupado_; }
  const QString& estado() const { return estado_; }

 signals:
  void paginaCambiada();
  void estadoCambiado(const QString& estado);
  void ocupadoCambiado(bool ocupado);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void muestra();
  void ponEstado(const QString& estado);
  void ponOcupado(bool ocupado);
  QString estadoDePagina() const;
  double pxPorMmAl100() const;

  DocumentoPaginado* reporte_ = nullptr;
  QLabel* hoja_;
  int pagina_ = 0;
  Zoom zoom_ = Zoom::PaginaCompleta;
  int porcentaje_ = 100;
  bool ocupado_ = false;
  bool cancelado_ = false;
  QString estado_;
};

}  // namespace informes
