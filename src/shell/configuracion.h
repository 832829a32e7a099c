#pragma once
// The configuration window (module 10, caption "Configuración"): the
// options the other windows read from the settings store. It opens
// read-only; "Modificar" unlocks it and "Guardar y cerrar" checks, writes
// every setting and closes. The window only shows and collects: which
// control holds which setting, the lists' catalogues and the save are
// AjustesConfig's.
//
// The window is a module window of the shell; the settings it shows and
// saves are the configuration folder's, below it.

#include "config/ajustes_config.h"
#include "shell/tmform.h"

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace shell {

class TfConfig : public TMForm {
  Q_OBJECT
 public:
  explicit TfConfig(QWidget* owner = nullptr);
  QString NombreClase() const override { return QStringLiteral("TfConfig"); }

  // What showing the window does every time: the edit right, the first
  // page the first time, and the label and collector settings read again.
  void FormShow();

  bool PrimeraVez = true;

  QToolButton* bSave = nullptr;
  QToolButton* bEdit = nullptr;
  QTabWidget* Pages = nullptr;

 protected:
  void FormCreate() override;
  void showEvent(QShowEvent* e) override;

 private:
  void creaComponentes();
  QWidget* creaInventarios();
  QWidget* creaEtiquetas();
  QWidget* creaCompras();
  QWidget* creaColectora();
  QWidget* creaUnitech();

  void cargaSucursales();
  void cargaAlmacenes();
  void cargaCompras();
  void cargaEtiquetas();

  void pon(const QString& control, const QString& texto);
  QString toma(const QString& control) const;
  void muestra(const config::ValoresConfig& v, config::Carga carga);
  config::ValoresConfig recoge() const;

  void fijaEdicion(bool edita);
  void fijaBarTender();
  void buscaArchivo(QLineEdit* edit, bool carpeta);
  void sucursalesClick();
  void sucursalCambio();
  void bSaveClick();

  config::AjustesConfig ajustes_;
  config::FuentesConfig fuentes_;
  // What the open read at once, until the first show has shown it.
  std::optional<config::CatalogosConfig> catalogos_;
  std::optional<config::ValoresConfig> valores_;
  int sucursalGuardada_ = 0;  // the branch shown when the warehouses were last loaded
  QComboBox* vSucursal = nullptr;
  QCheckBox* chkSucursales = nullptr;
  QComboBox* vAlmacen = nullptr;
  QComboBox* vAlmacenLoc = nullptr;
  QListWidget* vListaPrecios = nullptr;
  QListWidget* vCamposPart = nullptr;
  QRadioButton* rCom = nullptr;
  QRadioButton* rBar = nullptr;
  QButtonGroup* impresion_ = nullptr;
  QList<QLineEdit*> barTender_;   // vBarExe2, vBarParam2, vBarText2, btFormaros
  QList<QToolButton*> examinar_;  // their browse buttons
};

}  // namespace shell
