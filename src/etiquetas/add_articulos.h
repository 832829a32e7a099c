#pragma once
// The criteria dialog "Agregar artículos" of the label window: articles
// whose price changed in a period, of a line, with stock in a warehouse, of
// a classifier, or all. It remembers the criteria in section "Inventarios"
// of etiquetas.ini. The dialog closes with OK in every case; the caller adds
// only when `cargarart` says the chosen criteria are complete.
//
//   TfAddArticulos d(store, this);
//   if (vista::Dialogos::actual().modal(d) == QDialog::Accepted && d.cargarart)
//     agrega(d.criterio(rol));

#include "etiquetas/fuentes_etiquetas.h"
#include "etiquetas/fuentes_store.h"
#include "plataforma/datos/memtable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

namespace etiquetas {

class TfAddArticulos : public QDialog {
  Q_OBJECT
 public:
  // Reads the remembered criteria and the three lists.
  TfAddArticulos(FuentesEtiquetasStore& store, QWidget* parent = nullptr);

  QCheckBox* rUltimos = nullptr;
  QDateEdit* dtpFecIni = nullptr;
  QDateEdit* dtpFecFin = nullptr;
  QCheckBox* rLinea = nullptr;
  QComboBox* cLinea = nullptr;
  QCheckBox* rAlmacen = nullptr;
  QComboBox* cAlmacen = nullptr;
  QCheckBox* rClasificadores = nullptr;
  QComboBox* cClasific = nullptr;
  QCheckBox* rTodos = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* BitBtn2 = nullptr;

  datos::MemTable mLineas, mAlm, mCla;

  bool cargarart = false;
  int IDlinea = 0;
  int IDalmacen = 0;
  int IDclasi = 0;

  // What the ticked boxes ask, for the label key role `rol`; the warehouse is
  // the combo's, 0 when it shows none.
  Criterio criterio(int rol) const;

 private:
  void construye();
  void leeRecordados();
  void bOkClick();

  FuentesEtiquetasStore& store_;
};

// The id a lookup combo of the dialog shows; 0 when it shows its empty text.
int IdCombo(const QComboBox* c);

}  // namespace etiquetas
