#pragma once
// Tfsis_diseno, "Diseño de la seguridad" (module 1): edits the rights
// catalogue: the tree of menu groups, the modules of a group and the named
// rights of a module. TfCheckButton asks for a right's name.

#include "seguridad/diseno_store.h"
#include "shell/tmform.h"

#include <QDialog>

class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace seguridad {

class TfCheckButton : public QDialog {
  Q_OBJECT
 public:
  explicit TfCheckButton(QWidget* parent = nullptr);
  QLineEdit* vValor = nullptr;
  QPushButton* bAceptar = nullptr;
  QPushButton* bCancelar = nullptr;
  void accept() override;  // refuses an empty name
};

class Tfsis_diseno : public shell::TMForm {
  Q_OBJECT
 public:
  explicit Tfsis_diseno(QWidget* owner = nullptr);
  QString NombreClase() const override { return QStringLiteral("Tfsis_diseno"); }

  QTreeWidget* Lista = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* bNew = nullptr;
  QPushButton* bEdit = nullptr;
  QPushButton* bDel = nullptr;
  QPushButton* bSave = nullptr;
  QPushButton* bCancel = nullptr;
  QMenu* pmAdd = nullptr;
  QAction* mAdd = nullptr;
  QAction* mAddInd = nullptr;
  QTableWidget* cxGrid1 = nullptr;
  QTableWidget* cxGrid2 = nullptr;
  QPushButton* bAddServ = nullptr;
  QPushButton* bDelServ = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;

  void empiezaAlta(int depende);  // "&Agregar" / "Agregar &independiente"
  void bEditClick();
  void bSaveClick();
  void bCancelClick();
  void bDelClick();
  void bAddServClick();
  void bDelServClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void creaControles();
  void cargaArbol(int seleccion);
  void ListaChange();
  void actualizaBotones();
  void llenaModulos();
  void llenaDerechos();
  int claveActual() const;   // -1 without a selected group
  int tagActual() const;     // -1 without a focused module
  int lugarActual() const;   // -1 without a focused right
  // Asks a right's name; empty when cancelled.
  QString pideNombre();

  DisenoStore store_;
  int Depende = 0;
  bool Adding = false;
  bool Editing2 = false;  // re-titling
  bool FirstTime = true;
};

}  // namespace seguridad
