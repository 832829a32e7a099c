#pragma once

#include <functional>

namespace shell {

class TfMain;

// Number formats are the same on every machine, whatever its regional
// settings: "$" currency, "," thousands separator, "." decimal point.
void FijaFormatosNumericos();

// Qt's own Spanish translations (Debian's qt6-translations-l10n), so every
// standard dialog the program opens (file dialogs, the print dialog, the
// buttons of a box) speaks Spanish. Needs the application object; false when
// the translations are not installed (the dialogs then stay in English).
bool CargaTraduccionesQt();

// From here on SIGTERM, SIGINT and SIGHUP (a session's logout, `kill`) end
// the program the normal way: the session's open units of work are rolled
// back and its databases detached at once, so nothing that runs afterwards
// can write, then every event loop ends and the program shuts down as when
// its main window closes. Needs the application object.
void PreparaTerminoPorSenal();

// The program: application object titled "Trelvik", the main window, the
// message loop. `alCrear` runs once the main window exists and before it
// shows: the module windows of the folders above the shell plug into its
// launcher there.
int EjecutaPrograma(int argc, char** argv, const std::function<void(TfMain&)>& alCrear = {});

}  // namespace shell
