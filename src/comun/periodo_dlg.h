#pragma once
// The period dialog of the list windows, and the routine each list runs when
// the user asks for another period: the dialog preset with the list's
// period, the choice stored per user, the caption refreshed.

#include "comun/periodo.h"
#include "comun/periodo_store.h"

#include <QDialog>

#include <array>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace comun {

class TfPeriodo : public QDialog {
  Q_OBJECT
 public:
  explicit TfPeriodo(QWidget* parent = nullptr);

  // Presets the controls from the list's period (months, days, the range
  // when its first day is above 0, the button of its kind).
  void Muestra(const Periodo& periodo);
  // The choice into `periodo`: kind of the checked button, months, days, and
  // the range only for "Período:" (else both dates 0). The capture period is
  // left as it is.
  void Toma(Periodo& periodo) const;
  // The stored kind of the checked button (-1 when none is checked).
  int tipoElegido() const;

  QGroupBox* gMostrar = nullptr;
  QRadioButton* g0 = nullptr;  // "Todos los meses"       kind 0
  QRadioButton* g1 = nullptr;  // "Últimos:" months       kind 1
  QRadioButton* g2 = nullptr;  // "Últimos:" days         kind 3
  QRadioButton* g3 = nullptr;  // "Período:" range        kind 2
  QRadioButton* g4 = nullptr;  // "Período de captura"    kind 4
  QRadioButton* g5 = nullptr;  // "Hoy"                   kind 5
  QSpinBox* vMeses = nullptr;
  QSpinBox* vDias = nullptr;
  QDateEdit* vInicial = nullptr;
  QDateEdit* vFinal = nullptr;
  QPushButton* Button1 = nullptr;  // "&Aceptar"
  QPushButton* bCancelar = nullptr;  // "Ca&ncelar"

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaControles();
  QRadioButton* creaBoton(const QString& nombre, const QString& texto, int tag);
  std::array<QRadioButton*, 6> botones() const { return {g0, g1, g2, g3, g4, g5}; }
  void aplicaTag(int tag);
  void vFinalEnter();
  void Button1Click();
};

// Runs the period dialog over `dueno` with `periodo`. When the user accepts
// and the configuration database is reachable (ConnectConfig, which reports
// a failure itself), the choice goes into `periodo`, its caption into
// `vPeriodo` (when given) and the stored value of `vista`.
enum class EleccionPeriodo {
  Cancelada,   // nothing changed
  Guardada,    // changed and stored: the list reloads
  NoGuardada,  // changed, but the write failed and was reported; the list keeps the new period
};
EleccionPeriodo EligePeriodo(QWidget* dueno, Periodo& periodo, VistaPeriodo vista, QLineEdit* vPeriodo);

// The list's caption routine: the period's caption (Periodo::Titulo, with
// today from the program's clock) into the period box, which becomes 15
// pixels wider than the text.
void MuestraPeriodo(QLineEdit* vPeriodo, Periodo& periodo);

}  // namespace comun
