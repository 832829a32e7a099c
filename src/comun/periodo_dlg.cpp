/*
 * Builds the period dialog by hand at fixed coordinates, presets it from a Periodo with Muestra
 * and reads it back with Toma; EligePeriodo joins both to the store. Each radio button carries a
 * tag that enables only its own editors. The tags follow the button names rather than the stored
 * kinds, and botonDeTipo maps between the two. An event filter on the end date makes focusing it
 * propose an end from the start.
 */
#include "comun/periodo_dlg.h"

#include "comun/fecha_util.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/tag.h"

#include <QDateEdit>

#include <algorithm>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace comun {
namespace {

QSpinBox* creaSpin(QWidget* padre, const QString& nombre, const QRect& lugar) {
  auto* s = new QSpinBox(padre);
  s->setObjectName(nombre);
  // QSpinBox clamps setValue to this range, so a stored count of 0 or above 999 shows as 1 or 999.
  s->setRange(1, 999);
  s->setValue(1);
  s->setGeometry(lugar);
  return s;
}

QDateEdit* creaFecha(QWidget* padre, const QString& nombre, const QRect& lugar) {
  // The dates start at the program clock's today, so a period without a stored range shows today
  // to today.
  auto* f = new QDateEdit(sistema::Hoy(), padre);
  f->setObjectName(nombre);
  f->setCalendarPopup(true);
  f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  f->setGeometry(lugar);
  return f;
}

QLabel* creaEtiqueta(QWidget* padre, const QString& texto, const QRect& lugar) {
  auto* l = new QLabel(texto, padre);
  l->setGeometry(lugar);
  return l;
}

}  // namespace

TfPeriodo::TfPeriodo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fPeriodo"));
  setWindowTitle(QStringLiteral("Período a mostrar"));
  creaControles();  // 390 x 207, wider when the dates need it
  // Months is the fallback kind: Muestra checks nothing for a kind outside 0 to 5, so g1 stays
  // checked and Toma then stores kind 1.
  g1->setChecked(true);
}

QRadioButton* TfPeriodo::creaBoton(const QString& nombre, const QString& texto, int tag) {
  // Every button has gMostrar as its parent, so Qt's auto-exclusivity lets only one of them be
  // checked at a time.
  auto* b = new QRadioButton(texto, gMostrar);
  b->setObjectName(nombre);
  vista::fijaTag(b, tag);
  // clicked fires only on user clicks, not on setChecked, which is why showEvent also applies the
  // tag.
  connect(b, &QRadioButton::clicked, this, [this, tag] { aplicaTag(tag); });
  return b;
}

void TfPeriodo::creaControles() {
  gMostrar = new QGroupBox(QStringLiteral("Mostrar documentos"), this);
  gMostrar->setObjectName(QStringLiteral("gMostrar"));
  gMostrar->setGeometry(8, 8, 292, 191);

  g0 = creaBoton(QStringLiteral("g0"), QStringLiteral("Todos los meses"), 0);
  g0->setGeometry(12, 22, 200, 20);
  g1 = creaBoton(QStringLiteral("g1"), QStringLiteral("Últimos:"), 1);
  g1->setGeometry(12, 50, 80, 20);
  vMeses = creaSpin(gMostrar, QStringLiteral("vMeses"), QRect(94, 49, 60, 22));
  creaEtiqueta(gMostrar, QStringLiteral("meses"), QRect(160, 52, 60, 16));
  g2 = creaBoton(QStringLiteral("g2"), QStringLiteral("Últimos:"), 2);
  g2->setGeometry(12, 78, 80, 20);
  vDias = creaSpin(gMostrar, QStringLiteral("vDias"), QRect(94, 77, 60, 22));
  creaEtiqueta(gMostrar, QStringLiteral("días"), QRect(160, 80, 60, 16));
  g3 = creaBoton(QStringLiteral("g3"), QStringLiteral("Período:"), 3);
  g3->setGeometry(12, 106, 80, 20);
  vInicial = creaFecha(gMostrar, QStringLiteral("vInicial"), QRect(94, 105, 88, 22));
  QLabel* al = creaEtiqueta(gMostrar, QStringLiteral("al"), QRect(186, 108, 14, 16));
  vFinal = creaFecha(gMostrar, QStringLiteral("vFinal"), QRect(200, 105, 88, 22));
  // The filter sees vFinal's focus-in events so vFinalEnter can run before the user edits the end.
  vFinal->installEventFilter(this);
  // A date is as wide as its whole text and the calendar button need in
  // this style; the group box, the buttons and the dialog make room for it.
  const int ancho = std::max(88, vInicial->sizeHint().width());
  // Example: a size hint of 100 puts vInicial at 94, "al" at 198 and vFinal at 212. The group box
  // then grows to 316, because vFinal's right edge is 311.
  vInicial->setGeometry(94, 105, ancho, 22);
  al->move(94 + ancho + 4, 108);
  vFinal->setGeometry(94 + ancho + 18, 105, ancho, 22);
  gMostrar->resize(std::max(292, vFinal->geometry().right() + 5), gMostrar->height());
  g4 = creaBoton(QStringLiteral("g4"), QStringLiteral("Período de captura"), 4);
  g4->setGeometry(12, 134, 200, 20);
  g5 = creaBoton(QStringLiteral("g5"), QStringLiteral("Hoy"), 5);
  g5->setGeometry(12, 162, 200, 20);

  Button1 = new QPushButton(QStringLiteral("&Aceptar"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Continuing the example, the box's right edge is 323, so the buttons sit at 332 and the dialog
  // is fixed at 414 by 207.
  const int botones = gMostrar->geometry().right() + 9;
  Button1->setGeometry(botones, 16, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TfPeriodo::Button1Click);
  bCancelar = new QPushButton(QStringLiteral("Ca&ncelar"), this);
  bCancelar->setObjectName(QStringLiteral("bCancelar"));
  bCancelar->setGeometry(botones, 48, 75, 25);
  setFixedSize(botones + 75 + 7, 207);
  connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the editors of the chosen kind can be changed.
void TfPeriodo::aplicaTag(int tag) {
  vMeses->setEnabled(tag == 1);
  vDias->setEnabled(tag == 2);
  vInicial->setEnabled(tag == 3);
  vFinal->setEnabled(tag == 3);
}

void TfPeriodo::showEvent(QShowEvent* e) {
  // setChecked in Muestra emits no clicked, so the enabled editors are recomputed from the checked
  // button each time the dialog shows.
  QDialog::showEvent(e);
  for (QRadioButton* b : botones()) {
    if (b->isChecked()) {
      aplicaTag(vista::tagDe(b));
      break;
    }
  }
}

bool TfPeriodo::eventFilter(QObject* o, QEvent* e) {
  if (o == vFinal && e->type() == QEvent::FocusIn) vFinalEnter();
  // The base result is returned so the focus event still reaches vFinal.
  return QDialog::eventFilter(o, e);
}

// A start on the 1st proposes its whole month; otherwise the end never
// stays before the start.
void TfPeriodo::vFinalEnter() {
  const QDate inicial = vInicial->date();
  // This replaces any end already chosen: a start of 2024-02-01 sets the end to 2024-02-29.
  if (inicial.day() == 1) vFinal->setDate(UltimoDiaMes(inicial));
  else if (inicial > vFinal->date()) vFinal->setDate(inicial);
}

void TfPeriodo::Button1Click() {
  // The end can still be set before the start after leaving vFinal. Accepting then resets it to
  // the end of the start's month: 15 to 1 March becomes 15 to 31 March.
  if (g3->isChecked() && vFinal->date() < vInicial->date()) vFinal->setDate(UltimoDiaMes(vInicial->date()));
  accept();
}

namespace {

QRadioButton* botonDeTipo(const TfPeriodo& d, int tipo) {
  // Rango and UltimosDias cross over to g3 and g2. Kinds outside 0 to 5 give nullptr, which both
  // callers handle.
  switch (tipo) {
    case Periodo::Todos: return d.g0;
    case Periodo::UltimosMeses: return d.g1;
    case Periodo::Rango: return d.g3;
    case Periodo::UltimosDias: return d.g2;
    case Periodo::Captura: return d.g4;
    case Periodo::Hoy: return d.g5;
    default: return nullptr;
  }
}

}  // namespace

void TfPeriodo::Muestra(const Periodo& periodo) {
  vMeses->setValue(periodo.cMeses);
  vDias->setValue(periodo.cDias);
  // Non-positive range dates are not loaded, so the editors keep today.
  if (Periodo::fechaPositiva(periodo.cfecha1)) {
    vInicial->setDate(periodo.cfecha1);
    vFinal->setDate(periodo.cfecha2);
  }
  if (QRadioButton* b = botonDeTipo(*this, periodo.cPeriodo)) b->setChecked(true);
}

int TfPeriodo::tipoElegido() const {
  for (int tipo = Periodo::Todos; tipo <= Periodo::Hoy; ++tipo)
    if (botonDeTipo(*this, tipo)->isChecked()) return tipo;
  return -1;
}

void TfPeriodo::Toma(Periodo& periodo) const {
  // The dates are cleared first, so every kind except the range stores invalid dates.
  periodo.cfecha1 = periodo.cfecha2 = QDate();
  // With -1 the stored kind stays as it was.
  if (const int tipo = tipoElegido(); tipo >= 0) periodo.cPeriodo = tipo;
  if (g3->isChecked()) {
    periodo.cfecha1 = vInicial->date();
    periodo.cfecha2 = vFinal->date();
  }
  // Months and days are taken whatever the kind, so their last values come back the next time the
  // dialog opens.
  periodo.cMeses = vMeses->value();
  periodo.cDias = vDias->value();
}

void MuestraPeriodo(QLineEdit* vPeriodo, Periodo& periodo) {
  const QString texto = periodo.Titulo(sistema::Hoy());
  vPeriodo->setToolTip(QStringLiteral("Periodo que se muestra"));
  vPeriodo->setText(texto);
  // The box is resized to each caption, 15 pixels wider than its text.
  vPeriodo->setFixedWidth(vPeriodo->fontMetrics().horizontalAdvance(texto) + 15);
}

EleccionPeriodo EligePeriodo(QWidget* dueno, Periodo& periodo, VistaPeriodo vista, QLineEdit* vPeriodo) {
  TfPeriodo dialogo(dueno);
  dialogo.Muestra(periodo);
  if (vista::Dialogos::actual().modal(dialogo) != QDialog::Accepted) return EleccionPeriodo::Cancelada;
  // The connection is checked before Toma, so a failure here leaves `periodo` untouched.
  if (!ConnectConfig()) return EleccionPeriodo::Cancelada;
  dialogo.Toma(periodo);
  // The caption comes first: a capture period the ERP lacks turns the
  // choice into kind 0 before it is stored.
  if (vPeriodo) MuestraPeriodo(vPeriodo, periodo);
  else periodo.Titulo(sistema::Hoy());
  try {
    PeriodoStore().GuardaPeriodo(periodo, vista);
    return EleccionPeriodo::Guardada;
  } catch (const std::exception& e) {
    Mensaje(QStringLiteral("No fue posible guardar el periodo de la vista: ") + TextoExcepcion(e),
            QStringLiteral("Aviso del sistema"), caja::informacion);
    return EleccionPeriodo::NoGuardada;
  }
}

}  // namespace comun
