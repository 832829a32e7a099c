/*
 * Builds a module window that shows only a centred notice with the module's name, while reporting
 * the class name it was given, so the registry keys it under that class.
 */
#include "shell/modulo_pendiente.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shell {

TfModuloPendiente::TfModuloPendiente(const QString& claseReal, const QString& nombreModulo, QWidget* owner)
    : TMForm(owner), claseReal_(claseReal) {
  // The first two characters of the class name give way to "f": "TfConfig" becomes "fConfig".
  setObjectName(claseReal.mid(2).prepend(u'f'));
  setWindowTitle(nombreModulo);
  resize(640, 420);
  auto* aviso = new QLabel(QStringLiteral("%1: ventana en preparación").arg(nombreModulo), this);
  aviso->setObjectName(QStringLiteral("lbPendiente"));
  aviso->setAlignment(Qt::AlignCenter);
  auto* columna = new QVBoxLayout(this);
  columna->addWidget(aviso);
}

}  // namespace shell
