// The period dialog as a user meets it, and the choosing routine of the list
// windows: preset, choice, caption, storing, and the failed store.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/periodo_dlg.h"
#include "comun/sesion.h"
#include "plataforma/sistema/reloj.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "apoyo/impresion_qt.h"

#include <gtest/gtest.h>

namespace {

using comun::EleccionPeriodo;
using comun::Periodo;
using comun::TfPeriodo;
using comun::VistaPeriodo;
using erp::Base;

// Fixed "today" for every test: the fixture's RelojFijo is built from it, and the expectations
// below rely on it, such as the pickers' default date and the "Hoy: 15/Mar/2023" caption.
const QDate kHoy(2023, 3, 15);

// Finds a child widget by object name. A missing name records a non-fatal failure that names the
// widget, and the pointer is returned as found.
template <typename T>
T* hijo(QWidget& d, const char* nombre) {
  T* w = d.findChild<T*>(QLatin1String(nombre));
  EXPECT_NE(w, nullptr) << nombre;
  return w;
}

// A click where a user clicks a radio button: on its circle, not the middle of its box.
void marca(QWidget& d, const char* boton) {
  auto* b = hijo<QRadioButton>(d, boton);
  // The point is 6 pixels from the left edge at half the height, where the indicator circle sits.
  // A click at the centre of a wide button would land on its label instead.
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void escribe(QSpinBox* s, const QString& texto) {
  // Ctrl+A selects the current text so the typed digits replace it rather than join it. For
  // example, with 1 shown, typing "3" leaves 3 and not 13.
  QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(s, texto);
}

// Button1 is the accepting button: after a click on it the tests expect result() to be
// QDialog::Accepted.
void acepta(QWidget& d) { QTest::mouseClick(hijo<QPushButton>(d, "Button1"), Qt::LeftButton); }

class PeriodoDlgTest : public ::testing::Test {
 protected:
  // The application object is ensured before any widget is built, since Qt widgets cannot exist
  // without one.
  PeriodoDlgTest() { apoyo::aseguraAplicacion(); }

  // Held for the fixture's whole life, so EligePeriodoTest inherits the same fixed date.
  sistema::RelojFijo reloj_{kHoy};
};

// Enabled state of the three editor groups. The two date pickers count as one group, enabled only
// when both are.
struct Habilitados {
  bool meses, dias, fechas;
  bool operator==(const Habilitados&) const = default;
};

Habilitados habilitados(QWidget& d) {
  return {hijo<QSpinBox>(d, "vMeses")->isEnabled(), hijo<QSpinBox>(d, "vDias")->isEnabled(),
          hijo<QDateEdit>(d, "vInicial")->isEnabled() && hijo<QDateEdit>(d, "vFinal")->isEnabled()};
}

// The dialog opens with g1 checked and only the months editor usable. Each click must then leave
// just the checked kind's editors enabled, and tipoElegido must report that kind.
TEST_F(PeriodoDlgTest, OnlyTheEditorsOfTheCheckedKindCanBeChanged) {
  TfPeriodo d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Período a mostrar"));
  // 390 x 207 at design, wider where the style's dates need it.
  EXPECT_EQ(d.height(), 207);
  EXPECT_GE(d.width(), 390);
  // Shown so that the clicks land on laid-out widgets with real geometry.
  d.show();
  EXPECT_TRUE(hijo<QRadioButton>(d, "g1")->isChecked());  // as designed
  EXPECT_EQ(habilitados(d), (Habilitados{true, false, false}));

  // Each case gives the button to click, the editors expected enabled and the kind expected. The
  // list ends on g1, so the loop also checks that going back re-enables the months editor after
  // the other buttons disabled it.
  const struct {
    const char* boton;
    Habilitados h;
    int tipo;
  } casos[] = {
      {"g2", {false, true, false}, Periodo::UltimosDias},
      {"g3", {false, false, true}, Periodo::Rango},
      {"g0", {false, false, false}, Periodo::Todos},
      {"g4", {false, false, false}, Periodo::Captura},
      {"g5", {false, false, false}, Periodo::Hoy},
      {"g1", {true, false, false}, Periodo::UltimosMeses},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.boton);
    marca(d, c.boton);
    EXPECT_TRUE(hijo<QRadioButton>(d, c.boton)->isChecked());
    EXPECT_EQ(habilitados(d), c.h);
    EXPECT_EQ(d.tipoElegido(), c.tipo);
  }
}

// Both dates show their whole text beside the calendar button, inside the
// group box, which the buttons do not cover.
TEST_F(PeriodoDlgTest, TheDatesAreShownWhole) {
  TfPeriodo d;
  d.show();
  auto* grupo = hijo<QGroupBox>(d, "gMostrar");
  for (const char* nombre : {"vInicial", "vFinal"}) {
    auto* f = hijo<QDateEdit>(d, nombre);
    // A width of at least the size hint means the date text is not clipped.
    EXPECT_GE(f->width(), f->sizeHint().width()) << nombre;
    // geometry() is in the parent's coordinates and grupo->rect() starts at (0,0). The check
    // therefore holds only when each picker is a child of the group box and lies fully inside it.
    EXPECT_TRUE(grupo->rect().contains(f->geometry())) << nombre;
  }
  // The start picker ends left of where the end picker begins, so the two never overlap.
  EXPECT_LT(hijo<QDateEdit>(d, "vInicial")->geometry().right(), hijo<QDateEdit>(d, "vFinal")->x());
  for (const char* nombre : {"Button1", "bCancelar"}) {
    auto* b = hijo<QPushButton>(d, nombre);
    // Both rectangles are in the dialog's coordinates, so this proves the buttons sit outside the
    // group box.
    EXPECT_FALSE(b->geometry().intersects(grupo->geometry())) << nombre;
    EXPECT_TRUE(d.rect().contains(b->geometry())) << nombre;
  }
}

TEST_F(PeriodoDlgTest, TheListsPeriodPresetsTheDialog) {
  Periodo p;
  p.cPeriodo = Periodo::Rango;  // the button g3
  p.cMeses = 4;
  // The days editor cannot show 0, so it clamps the value, and the check below expects 1.
  p.cDias = 0;  // below the editor's range
  p.cfecha1 = QDate(2023, 1, 10);
  p.cfecha2 = QDate(2023, 2, 20);
  TfPeriodo d;
  // Muestra presets the radio buttons and the editors from p; show comes after so the enabled
  // states are read on a visible dialog.
  d.Muestra(p);
  d.show();
  EXPECT_TRUE(d.g3->isChecked());
  EXPECT_EQ(habilitados(d), (Habilitados{false, false, true}));
  EXPECT_EQ(d.vMeses->value(), 4);
  EXPECT_EQ(d.vDias->value(), 1);
  EXPECT_EQ(d.vInicial->date(), QDate(2023, 1, 10));
  EXPECT_EQ(d.vFinal->date(), QDate(2023, 2, 20));

  // Kind 3 is the button g2; without a range the pickers show today.
  Periodo dias;
  dias.cPeriodo = Periodo::UltimosDias;
  TfPeriodo d2;
  d2.Muestra(dias);
  d2.show();
  EXPECT_TRUE(d2.g2->isChecked());
  EXPECT_EQ(habilitados(d2), (Habilitados{false, true, false}));
  // With cfecha1 and cfecha2 left unset, both pickers fall back to the fixed today.
  EXPECT_EQ(d2.vInicial->date(), kHoy);
  EXPECT_EQ(d2.vFinal->date(), kHoy);
}

TEST_F(PeriodoDlgTest, EnteringTheEndDateFollowsTheStartDate) {
  // Each case sets the start and end, then leaves vInicial by Tab; esperado is vFinal afterwards.
  // The second case falls in a leap year, so 1 Feb 2024 proposes 29 Feb.
  const struct {
    QDate inicial, final, esperado;
  } casos[] = {
      {QDate(2023, 2, 1), QDate(2023, 1, 5), QDate(2023, 2, 28)},    // a 1st proposes its whole month
      {QDate(2024, 2, 1), QDate(2024, 5, 5), QDate(2024, 2, 29)},
      {QDate(2023, 3, 10), QDate(2023, 3, 5), QDate(2023, 3, 10)},   // never before the start
      {QDate(2023, 3, 10), QDate(2023, 3, 20), QDate(2023, 3, 20)},  // otherwise left alone
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.inicial.toString(Qt::ISODate).toStdString());
    // A fresh dialog for each case, so no earlier edit carries into the next.
    TfPeriodo d;
    d.show();
    // Tab and hasFocus depend on an active window. Without this wait, the focus checks below could
    // fail for reasons unrelated to the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    marca(d, "g3");
    d.vInicial->setDate(c.inicial);
    // The end is set after the start, so the date checked below is the one left by the Tab step.
    d.vFinal->setDate(c.final);
    // Tab from the year of vInicial, its last section, goes on to vFinal.
    d.vInicial->setFocus();
    d.vInicial->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(d.vInicial, Qt::Key_Tab);
    // ASSERT rather than EXPECT: the date check only means something if the focus really moved to
    // vFinal.
    ASSERT_TRUE(d.vFinal->hasFocus());
    EXPECT_EQ(d.vFinal->date(), c.esperado);
  }
}

TEST_F(PeriodoDlgTest, AReversedRangeAcceptedBecomesTheFirstMonthOfTheStart) {
  TfPeriodo d;
  d.show();
  marca(d, "g3");
  d.vInicial->setDate(QDate(2023, 3, 10));
  d.vFinal->setDate(QDate(2023, 2, 5));
  // With g3 checked and the end before the start, accepting moves the end to the last day of the
  // start's month. Here March 2023 gives the 31st.
  acepta(d);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.vFinal->date(), QDate(2023, 3, 31));
  Periodo p;
  d.Toma(p);
  EXPECT_EQ(p.cPeriodo, Periodo::Rango);
  // For the Rango kind, rango returns the two picker dates as taken.
  EXPECT_EQ(p.rango(kHoy), (comun::RangoFechas{QDate(2023, 3, 10), QDate(2023, 3, 31)}));

  // A reversed range elsewhere than "Período:" is nobody's business.
  TfPeriodo otro;
  otro.show();
  // No button is clicked, so g1, the months kind, stays checked.
  otro.vInicial->setDate(QDate(2023, 3, 10));
  otro.vFinal->setDate(QDate(2023, 2, 5));
  acepta(otro);
  EXPECT_EQ(otro.vFinal->date(), QDate(2023, 2, 5));
  Periodo meses;
  // A date already in the target proves that Toma clears it for a kind other than Rango.
  meses.cfecha1 = QDate(2020, 1, 1);
  otro.Toma(meses);
  EXPECT_EQ(meses.cPeriodo, Periodo::UltimosMeses);
  EXPECT_FALSE(meses.cfecha1.isValid());  // only a range keeps dates
}

// Runs EligePeriodo end to end: a temporary ERP without demo data, a session connected as its test
// user, scripted answers to modal dialogs, and a line edit standing in for the list's caption
// field.
class EligePeriodoTest : public PeriodoDlgTest {
 protected:
  EligePeriodoTest() : erp_(apoyo::ErpTemporal::Opciones{.conDemo = false}) {
    erp_.conecta(sesion_, QLatin1String(apoyo::ErpTemporal::kUsuario));
    // Starting text "antes" lets a test see whether the caption was rewritten.
    vPeriodo_.setText(QStringLiteral("antes"));
  }

  // Follows the REGISTRY chain down from the root node CAJERO (padre_id 0): first the folder
  // carpeta, then the list node lista, then its 'Período' value. Returns nullopt when any link is
  // missing.
  std::optional<QString> guardado(const QString& carpeta, const QString& lista) const {
    auto v = erp_.valor(Base::Config,
                        QStringLiteral("select v.valor from registry u"
                                       " join registry c on c.padre_id = u.elemento_id and c.nombre = :c"
                                       " join registry l on l.padre_id = c.elemento_id and l.nombre = :l"
                                       " join registry v on v.padre_id = l.elemento_id and v.nombre = 'Período'"
                                       " where u.padre_id = 0 and u.nombre = 'CAJERO'"),
                        {{QStringLiteral("c"), carpeta}, {QStringLiteral("l"), lista}});
    return v ? std::optional(v->aString()) : std::nullopt;
  }
  // Count of every REGISTRY row, compared before and after to show that no node was added.
  int nodos() const { return erp_.valor(Base::Config, QStringLiteral("select count(*) from registry"))->aInt(); }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  QLineEdit vPeriodo_;
};

TEST_F(EligePeriodoTest, TheFirstAcceptedChoiceIsShownAndStoredForTheUser) {
  Periodo p;
  // The callback drives the modal dialog that EligePeriodo opens and hands back that dialog's
  // result.
  guion_.respondeModal([](QDialog& d) {
    marca(d, "g1");
    escribe(hijo<QSpinBox>(d, "vMeses"), QStringLiteral("3"));
    acepta(d);
    return d.result();
  });
  EXPECT_EQ(comun::EligePeriodo(nullptr, p, VistaPeriodo::Compras, &vPeriodo_), EleccionPeriodo::Guardada);
  EXPECT_EQ(p.cPeriodo, Periodo::UltimosMeses);
  EXPECT_EQ(p.cMeses, 3);
  EXPECT_EQ(vPeriodo_.text(), QStringLiteral("Últimos 3 meses"));
  // The caption is resized to its text's horizontal advance plus 15 pixels.
  EXPECT_EQ(vPeriodo_.width(), vPeriodo_.fontMetrics().horizontalAdvance(vPeriodo_.text()) + 15);
  // The Compras list stores under folder Compras, node VisorCOMPRAS. The text begins with the kind
  // and the 3 months chosen.
  EXPECT_EQ(guardado(QStringLiteral("Compras"), QStringLiteral("VisorCOMPRAS")), QStringLiteral("1;3;1;0;0"));
  // No message box was shown on success.
  EXPECT_TRUE(guion_.textos().isEmpty());
}

TEST_F(EligePeriodoTest, AChosenRangeIsStoredAsDayNumbers) {
  Periodo p;
  guion_.respondeModal([](QDialog& d) {
    marca(d, "g3");
    hijo<QDateEdit>(d, "vInicial")->setDate(QDate(2023, 1, 1));
    hijo<QDateEdit>(d, "vFinal")->setDate(QDate(2023, 1, 31));
    acepta(d);
    return d.result();
  });
  EXPECT_EQ(comun::EligePeriodo(nullptr, p, VistaPeriodo::Entradas, &vPeriodo_), EleccionPeriodo::Guardada);
  // A range spanning exactly January is captioned by month and year.
  EXPECT_EQ(vPeriodo_.text(), QStringLiteral("Enero del 2023"));
  // Entradas stores under folder Inventarios, node VisorENTRADAS, with the two dates written as
  // day numbers.
  EXPECT_EQ(guardado(QStringLiteral("Inventarios"), QStringLiteral("VisorENTRADAS")), QStringLiteral("2;1;1;44927;44957"));
}

TEST_F(EligePeriodoTest, ACancelledDialogChangesAndStoresNothing) {
  Periodo p;
  p.cPeriodo = Periodo::Hoy;
  const int antes = nodos();
  guion_.respondeModal([](QDialog& d) {
    // g0 is checked before cancelling, so a change made inside the dialog must also be dropped.
    marca(d, "g0");
    QTest::mouseClick(hijo<QPushButton>(d, "bCancelar"), Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(comun::EligePeriodo(nullptr, p, VistaPeriodo::Reportes, &vPeriodo_), EleccionPeriodo::Cancelada);
  EXPECT_EQ(p.cPeriodo, Periodo::Hoy);
  EXPECT_EQ(vPeriodo_.text(), QStringLiteral("antes"));
  EXPECT_EQ(nodos(), antes);
}

TEST_F(EligePeriodoTest, TheCapturePeriodWithoutOneInTheErpIsStoredAsAll) {
  Periodo p;  // pfecha1 and pfecha2 were read as missing
  guion_.respondeModal([](QDialog& d) {
    marca(d, "g4");
    acepta(d);
    return d.result();
  });
  EXPECT_EQ(comun::EligePeriodo(nullptr, p, VistaPeriodo::Reportes, &vPeriodo_), EleccionPeriodo::Guardada);
  EXPECT_EQ(vPeriodo_.text(), QStringLiteral(" "));
  EXPECT_EQ(p.cPeriodo, Periodo::Todos);
  EXPECT_EQ(guardado(QStringLiteral("Inventarios"), QStringLiteral("VisorREPORTES")), QStringLiteral("0;1;1;0;0"));
}

TEST_F(EligePeriodoTest, AFailedStoreIsReportedRolledBackAndTheNewPeriodKept) {
  // The trigger makes every UPDATE of REGISTRY raise E_PRUEBA. Inserting new nodes still works, so
  // the write fails only on the update, after nodes may already have been made.
  erp_.ejecuta(Base::Config, QStringLiteral("CREATE EXCEPTION E_PRUEBA 'registro de solo lectura';\n"
                                            "SET TERM ^;\n"
                                            "CREATE TRIGGER REGISTRY_PRUEBA FOR REGISTRY ACTIVE BEFORE UPDATE POSITION 0 AS\n"
                                            "BEGIN\n"
                                            "  EXCEPTION E_PRUEBA;\n"
                                            "END^\n"
                                            "SET TERM ;^\n"
                                            "GRANT USAGE ON EXCEPTION E_PRUEBA TO USUARIO_MICROSIP;\n"));
  const int antes = nodos();
  Periodo p;
  guion_.respondeModal([](QDialog& d) {
    marca(d, "g5");
    acepta(d);
    return d.result();
  });
  // NoGuardada still applies the choice: p and the caption change even though nothing was stored.
  EXPECT_EQ(comun::EligePeriodo(nullptr, p, VistaPeriodo::Entradas, &vPeriodo_), EleccionPeriodo::NoGuardada);
  EXPECT_EQ(p.cPeriodo, Periodo::Hoy);
  EXPECT_EQ(vPeriodo_.text(), QStringLiteral("Hoy: 15/Mar/2023"));
  ASSERT_NE(guion_.ultimoMensaje(), nullptr);
  // The message is this fixed prefix followed by the database's own exception text.
  EXPECT_TRUE(guion_.ultimoTexto().startsWith(QStringLiteral("No fue posible guardar el periodo de la vista: ")));
  EXPECT_TRUE(guion_.ultimoTexto().contains(QStringLiteral("registro de solo lectura"))) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_EQ(guion_.ultimoMensaje()->flags, 64 | 4096);
  // The nodes made on the way went with the rollback.
  EXPECT_FALSE(sesion_.fbConfigTrans.activa());
  EXPECT_EQ(nodos(), antes);
}

}  // namespace
