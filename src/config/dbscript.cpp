#include "config/dbscript.h"

#include "comun/mensaje.h"
#include "config/instalador.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace config {
namespace {

const QString kAviso = QStringLiteral("Aviso del sistema");

// Hourglass and a disabled button while the installer runs; both come back
// however the run ends.
class Ocupado {
 public:
  Ocupado(QPushButton* boton, bool& corriendo) : boton_(boton), corriendo_(corriendo) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    boton_->setEnabled(false);
    corriendo_ = true;
  }
  ~Ocupado() {
    corriendo_ = false;
    boton_->setEnabled(true);
    // Mensaje takes every override away; only what is left is ours.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  Ocupado(const Ocupado&) = delete;
  Ocupado& operator=(const Ocupado&) = delete;

 private:
  QPushButton* boton_;
  bool& corriendo_;
};

}  // namespace

TfDBScript::TfDBScript(QWidget* parent, const QIcon& imagen) : QDialog(parent) {
  setObjectName(QStringLiteral("fDBScript"));
  setWindowTitle(QStringLiteral("Base de datos"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(475, 427);
  creaPagina(imagen);
  connect(bInicia, &QPushButton::clicked, this, &TfDBScript::bIniciaClick);
}

void TfDBScript::creaPagina(const QIcon& imagen) {
  auto* marco = new QVBoxLayout(this);
  marco->setContentsMargins(4, 4, 4, 4);
  pPaginas = new QTabWidget(this);
  pPaginas->setObjectName(QStringLiteral("pPaginas"));
  marco->addWidget(pPaginas);

  tsActualizar = new QWidget(pPaginas);
  tsActualizar->setObjectName(QStringLiteral("tsActualizar"));
  pPaginas->addTab(tsActualizar, QStringLiteral("Actualizar"));
  auto* columna = new QVBoxLayout(tsActualizar);

  Label1 = new QLabel(QStringLiteral("Cierre todas las otras sesiones de Microsip y Sistemas Trelvik que tenga \n"
                                     "abiertas antes de actualizar la base de datos"),
                      tsActualizar);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont negrita = Label1->font();
  negrita.setBold(true);
  Label1->setFont(negrita);
  Label1->setStyleSheet(QStringLiteral("color: blue;"));
  // In bold the first line is wider than the window: it wraps instead of
  // losing its end.
  Label1->setWordWrap(true);
  columna->addWidget(Label1);

  bInicia = new QPushButton(imagen, QStringLiteral("Actualizar DB"), tsActualizar);
  bInicia->setObjectName(QStringLiteral("bInicia"));
  bInicia->setAutoDefault(false);
  columna->addWidget(bInicia, 0, Qt::AlignLeft);

  vLog = new QPlainTextEdit(tsActualizar);
  vLog->setObjectName(QStringLiteral("vLog"));
  vLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  columna->addWidget(vLog, 1);
}

void TfDBScript::Log(const QString& linea) {
  vLog->appendPlainText(linea);
  // The installer runs on this thread: the log shows progress only if the
  // window gets to paint between lines.
  QCoreApplication::processEvents();
}

void TfDBScript::bIniciaClick() {
  Instalador instalador([this](const QString& linea) { Log(linea); });
  try {
    avisa(ejecuta(instalador));
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
}

Instalador::Resultado TfDBScript::ejecuta(Instalador& instalador) {
  Ocupado ocupado(bInicia, corriendo_);
  return instalador.ejecuta();
}

// A clean run says nothing more than its log.
void TfDBScript::avisa(Instalador::Resultado resultado) {
  if (resultado == Instalador::Resultado::Incompatible) {
    comun::Mensaje(QStringLiteral("La base de datos no es compatible, es necesario actualizar el sistema Zelmora "),
                   kAviso, comun::caja::informacion);
  } else if (resultado == Instalador::Resultado::Incompleto) {
    comun::Mensaje(QStringLiteral("No se completó la actualización de la base de datos; "
                                  "revise los errores anotados en la bitácora y vuelva a intentarlo"),
                   kAviso, comun::caja::advertencia);
  }
}

// While the installer runs the window stays: closing it in the middle would
// leave the log and the button to a window that is going away.
void TfDBScript::reject() {
  if (!corriendo_) QDialog::reject();
}

void TfDBScript::closeEvent(QCloseEvent* e) {
  if (corriendo_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

}  // namespace config
