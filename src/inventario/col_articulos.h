#pragma once
// The collector article file (module 128, caption "Archivo de artículos"):
// "Generar el archivo" writes ART.TXT for the data collector, showing its
// progress in vLog, and "Subir a la colectora" starts the transfer program
// for an HT-630 or a PT-630. The window is thin: the file is
// ArchivoColectora, the upload SubeArticulos.

#include "inventario/subida_colectora.h"
#include "shell/tmform.h"

class QAction;
class QPlainTextEdit;
class QToolButton;

namespace inventario {

class Tfcol_articulos : public shell::TMForm {
  Q_OBJECT
 public:
  explicit Tfcol_articulos(QWidget* owner = nullptr);
  QString NombreClase() const override { return QStringLiteral("Tfcol_articulos"); }

  // Components, named as the program names them.
  QPlainTextEdit* vLog = nullptr;
  QToolButton* bGenera = nullptr;  // "Generar el archivo", right 0x2
  QToolButton* bSubir = nullptr;   // the sub-menu "Subir a la colectora", right 0x4
  QAction* mHT630 = nullptr;
  QAction* mPT630 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void agregaLinea(const QString& linea);
  void bGeneraClick();
  void subeClick(ModeloColectora modelo);
};

}  // namespace inventario
