#pragma once
// The differences report (module 133, caption "Reporte Diferencias"): the
// ERP's physical inventories neither applied nor cancelled with their lines,
// each line's counted units, stock, difference, movements while counted and
// value, narrowed by period, warehouse, line groups, lines, classifiers and
// values, or to the lines with a difference; the ticked documents go to a
// workbook or to the report print dialog. The window is thin: the reads are
// RepDiferenciasStore's, the rules diferencias.h's, the workbook
// libro_diferencias.h's.

#include "comun/periodo.h"
#include "inventario/modelo_diferencias.h"
#include "inventario/rep_diferencias_store.h"
#include "inventario/reporte_diferencias.h"
#include "shell/tmform.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace datos {
class MemTable;
}
namespace vista {
class CheckCombo;
class LookupCombo;
}  // namespace vista

namespace inventario {

class TfRep_Diferencias : public shell::TMForm {
  Q_OBJECT
 public:
  explicit TfRep_Diferencias(QWidget* owner = nullptr);
  QString NombreClase() const override { return QStringLiteral("TfRep_Diferencias"); }

  const ReporteDiferencias& reporte() const { return reporte_; }
  const comun::Periodo& periodo() const { return periodo_; }
  int FolderID = 0;
  static constexpr int FOLIO_IN = 0;

  // Components, named as the program names them.
  QWidget* pBotones = nullptr;
  vista::CheckCombo* ckGrupos = nullptr;
  vista::CheckCombo* ckLineas = nullptr;
  vista::CheckCombo* ckClas = nullptr;
  vista::CheckCombo* CkValor = nullptr;
  datos::MemTable* mAlmacenes = nullptr;
  vista::LookupCombo* vPlazo = nullptr;
  QPushButton* BtnPeriodo = nullptr;
  QLineEdit* vPeriodo = nullptr;
  QRadioButton* RadGeneral = nullptr;
  QRadioButton* RadSoloDif = nullptr;
  QPushButton* btnExportar = nullptr;
  QPushButton* btnImprimir = nullptr;
  QPushButton* Button1 = nullptr;  // "Actualizar"
  QTreeView* cxGrid1 = nullptr;
  ModeloDiferencias* cxGridDBB1 = nullptr;

  void Button1Click();
  void btnExportarClick();
  void btnImprimirClick();
  void BtnPeriodoClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* creaPanel();
  vista::CheckCombo* creaCheck(QWidget* padre, const char* nombre, bool enIngles);
  void FormShow();
  void llenaAlmacenes();
  void llena(vista::CheckCombo* ck, std::vector<int>& ids, const std::vector<OpcionMarca>& opciones);
  void entraLineas();
  void entraValores();
  void entraClasificadores();
  static std::vector<int> marcados(const vista::CheckCombo* ck, const std::vector<int>& ids);
  FiltroDiferencias filtro() const;
  void muestraCarga();

  RepDiferenciasStore store_;
  ReporteDiferencias reporte_;
  comun::Periodo periodo_;  // cPeriodo, cMeses, cDias, cfecha1/2, pfecha1/2
  std::vector<int> tIdGrupo, tIdLin, tIdClas, tIdValor;
};

}  // namespace inventario
