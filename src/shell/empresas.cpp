/*
 * Builds the company picker dialog and runs it. agregaEmpresas merges new names with those already
 * listed and re-sorts them all case-insensitively. FormShow runs on each show the program asks
 * for: it focuses the list, enables Aceptar only when at least one company is listed, and
 * preselects Empresa or else the first row. Aceptar and a double click accept only when
 * seleccionada finds a selected current item. Return or Enter in the list only moves focus to
 * Aceptar.
 */
#include "shell/empresas.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

TfEmpresas::TfEmpresas(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fEmpresas"));
  setWindowTitle(QStringLiteral("Seleccione una empresa"));
  setFixedSize(414, 276);

  auto* etiqueta = new QLabel(QStringLiteral("&Seleccione la empresa con la que desea trabajar:"), this);
  vEmpresas = new QListWidget(this);
  vEmpresas->setObjectName(QStringLiteral("vEmpresas"));
  vEmpresas->setFont(QFont(QStringLiteral("Tahoma"), 10));
  // The event filter below sees the list's key presses first, so Return and Enter never reach the
  // list or the dialog's default button.
  vEmpresas->installEventFilter(this);
  etiqueta->setBuddy(vEmpresas);

  bOk = new QPushButton(QStringLiteral("&Aceptar"), this);
  bOk->setObjectName(QStringLiteral("bOk"));
  bCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  connect(bOk, &QPushButton::clicked, this, [this] {
    if (!seleccionada().isEmpty()) accept();
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(vEmpresas, &QListWidget::itemDoubleClicked, this, [this] { vEmpresasDblClick(); });

  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  botones->addWidget(bOk);
  botones->addWidget(bCancel);
  auto* columna = new QVBoxLayout(this);
  columna->addWidget(etiqueta);
  columna->addWidget(vEmpresas, 1);
  columna->addLayout(botones);
}

void TfEmpresas::agregaEmpresas(const QStringList& nombres) {
  QStringList todas = nombres;
  // Names already listed are added back, so repeated calls accumulate and duplicates are kept;
  // e.g. list {b} plus {A, c} gives A, b, c.
  for (int i = 0; i < vEmpresas->count(); ++i) todas << vEmpresas->item(i)->text();
  std::sort(todas.begin(), todas.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  vEmpresas->clear();
  vEmpresas->addItems(todas);
}

QString TfEmpresas::seleccionada() const {
  const QListWidgetItem* item = vEmpresas->currentItem();
  // A current item the user has deselected counts as no selection.
  return item && item->isSelected() ? item->text() : QString();
}

void TfEmpresas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous shows come from the window system, such as restoring a minimised window; they do
  // not redo the preselection.
  if (!e->spontaneous()) FormShow();
}

void TfEmpresas::FormShow() {
  vEmpresas->setFocus();
  bOk->setEnabled(vEmpresas->count() > 0);
  // The match is exact and case-sensitive; an empty Empresa never preselects, and the first row is
  // chosen only when nothing is selected yet.
  const QList<QListWidgetItem*> previa = vEmpresas->findItems(Empresa, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (!Empresa.isEmpty() && !previa.isEmpty()) vEmpresas->setCurrentItem(previa.front());
  else if (vEmpresas->selectedItems().isEmpty() && vEmpresas->count() > 0) vEmpresas->setCurrentRow(0);
}

void TfEmpresas::vEmpresasDblClick() {
  // Refused while Aceptar is disabled, that is, when the list was empty at the last show.
  if (bOk->isEnabled() && !seleccionada().isEmpty()) accept();
}

bool TfEmpresas::eventFilter(QObject* o, QEvent* e) {
  if (o == vEmpresas && e->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      bOk->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace shell
