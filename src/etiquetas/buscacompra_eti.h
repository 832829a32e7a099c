#pragma once
// The inventory-entry picker "Entradas de inventario": the user picks a
// period (a week, a day, a month or a year), finds an entry of the ERP by
// its folio and accepts it; the caller then takes the lines of the entry
// that was current (mDetalle, or Lineas()). It reads through the view
// transaction only.
//
//   etiquetas::Tfcmp_buscacompraEti picker(this);
//   if (picker.exec() == QDialog::Accepted) usa(picker.Lineas());

#include "etiquetas/entradas_inventario.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vista {
class Rejilla;
}

namespace etiquetas {

class Tfcmp_buscacompraEti : public QDialog {
  Q_OBJECT

 public:
  explicit Tfcmp_buscacompraEti(QWidget* parent = nullptr);

  // The lines of the entry shown as current.
  std::vector<LineaEntrada> Lineas() const { return EntradasInventarioStore::Lineas(*mDetalle); }

  datos::MemTable* mFacturas;
  datos::MemTable* mDetalle;
  QLineEdit* vFolio;
  vista::Rejilla* cxFacturas;
  vista::Rejilla* cxDetalle;
  QPushButton* bAceptar;
  QPushButton* bCancelar;
  QRadioButton* rbSemana;
  QRadioButton* rbFecha;
  QRadioButton* rbMes;
  QRadioButton* rbAnio;
  QComboBox* vSemanas;
  QDateEdit* vFecha1;
  QComboBox* Month;
  QSpinBox* Year1;
  QSpinBox* Year2;
  QRadioButton* rbProveedor;
  QRadioButton* rbFactura;
  QRadioButton* rbFolio;
  QGroupBox* rgCanceladas;

  QDate FechaBase;
  QStringList ListaP;
  int FieldIndex = 0;

  // Loads the entries of the period that the ticked option selects.
  void CargaEntradas();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void construye();
  QWidget* construyeFechas();
  void conecta();
  void LlenaSemanas();
  EleccionFecha eleccion() const;
  void aplicaBusqueda();
  void cambiaEntrada();
  void aceptar();

  bool abierto_ = false;
};

}  // namespace etiquetas
