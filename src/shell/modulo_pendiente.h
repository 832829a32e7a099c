#pragma once
// Stand-in for a module window whose own window is not built yet. It carries
// the name of the class it stands for, so the open-window registry keys it
// exactly as it will key the real window, and the module's name as caption.

#include "shell/tmform.h"

namespace shell {

class TfModuloPendiente : public TMForm {
  Q_OBJECT
 public:
  TfModuloPendiente(const QString& claseReal, const QString& nombreModulo, QWidget* owner = nullptr);

  QString NombreClase() const override { return claseReal_; }

  // The article list's mode (1 catalogue, 2 picker), set by the launcher.
  int Tipo = 0;
  // The key texts DoIt was given, in order.
  QStringList claves;

  void DoIt(const QString& clave) override { claves << clave; }

 private:
  QString claseReal_;
};

}  // namespace shell
