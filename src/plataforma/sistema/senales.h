#pragma once
// Ending the program when the system asks it to (SIGTERM at a desktop
// session's logout or from `kill`, SIGINT, SIGHUP). The signal handler only
// writes the signal's number into a pipe, which is all a handler may safely
// do; the pipe's reader runs `alRecibir` on the thread of the event loop,
// where the program can take its normal way out.
//
// The embedded Firebird engine installs handlers of its own for some of
// these signals when the first database is attached, which would take the
// signal away from the program: ReinstalaSenalesDeTermino() puts ours back,
// and the session calls it after every attachment.

#include <functional>

namespace sistema {

// Installs the handlers and the action (replacing an earlier one). Needs the
// application object; call it on the thread of its event loop.
void AtiendeSenalesDeTermino(std::function<void(int senal)> alRecibir);
// Installs the handlers again when AtiendeSenalesDeTermino has been called;
// otherwise does nothing.
void ReinstalaSenalesDeTermino();

}  // namespace sistema
