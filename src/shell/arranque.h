#pragma once

namespace shell {

// Number formats are the same on every machine, whatever its regional
// settings: "$" currency, "," thousands separator, "." decimal point.
void FijaFormatosNumericos();

// The program: application object titled "Trelvik", the main window, the message loop.
int EjecutaPrograma(int argc, char** argv);

}  // namespace shell
