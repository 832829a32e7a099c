#pragma once

#include <functional>

namespace shell {

class TfMain;

// Number formats are the same on every machine, whatever its regional
// settings: "$" currency, "," thousands separator, "." decimal point.
void FijaFormatosNumericos();

// The program: application object titled "Trelvik", the main window, the
// message loop. `alCrear` runs once the main window exists and before it
// shows: the module windows of the folders above the shell plug into its
// launcher there.
int EjecutaPrograma(int argc, char** argv, const std::function<void(TfMain&)>& alCrear = {});

}  // namespace shell
