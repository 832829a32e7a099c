#include "plataforma/sistema/version.h"

#include <QStringList>

namespace sistema {

QString VersionPrograma() {
  // The build gives as many numbers as the project declares; the caption and
  // the about box always show four.
  QStringList partes = QString::fromLatin1(QM_VERSION).split(u'.');
  while (partes.size() < 4) partes << QStringLiteral("0");
  return partes.mid(0, 4).join(u'.');
}

}  // namespace sistema
