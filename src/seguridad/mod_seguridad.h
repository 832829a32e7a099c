#pragma once
// TfModSeguridad, "Módulo de Seguridad" (module 2): grants or withdraws the
// rights of one ERP user. The tree lists the menu groups; choosing one shows
// a TSafeCheckGroup per module of the group; "Guardar" writes the words of
// the modules whose boxes were clicked. Right 0x2 of module 2 allows editing.

#include "seguridad/edicion_permisos.h"
#include "seguridad/permisos_store.h"
#include "shell/tmform.h"

#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace seguridad {

class TSafeCheckGroup;

class TfModSeguridad : public shell::TMForm {
  Q_OBJECT
 public:
  explicit TfModSeguridad(QWidget* owner = nullptr);
  ~TfModSeguridad() override;
  QString NombreClase() const override { return QStringLiteral("TfModSeguridad"); }

  QLabel* Label1 = nullptr;
  QLineEdit* vPers = nullptr;
  QPushButton* bPers = nullptr;
  QPushButton* bEditUsr = nullptr;
  QPushButton* bSaveUsr = nullptr;
  QPushButton* bCancelUsr = nullptr;
  QTreeWidget* Tree = nullptr;
  QLabel* Title = nullptr;
  QScrollArea* ScrollBox = nullptr;
  std::vector<TSafeCheckGroup*> FList;  // 36 boxes, reused for every group

  void bPersClick();
  void bEditUsrClick();
  void bSaveUsrClick();
  void bCancelUsrClick();

  const QString& cveEmp() const { return CveEmp; }

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void creaControles();
  void construyeArbol();
  void TreeChange(QTreeWidgetItem* actual, QTreeWidgetItem* anterior);
  void muestraGrupo(QTreeWidgetItem* nodo);
  void copiaCajas();   // the shown boxes' values into the edited words
  void refrescaCajas();
  void habilitaCajas(bool si);
  void botonesVista();
  void cargaDerechos();

  PermisosStore store_;
  EdicionPermisos edicion_;
  QString CveEmp;
  bool EnEdicion = false;  // "Modificar" pressed, not yet saved or cancelled
  bool OkEnabled = false;
  bool Conectado = false;
  QStringList usuarios_;   // mUsuarios, once loaded
  bool Cargado = false;
};

}  // namespace seguridad
