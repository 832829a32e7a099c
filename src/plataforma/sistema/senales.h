#pragma once
// Ending the program when the system asks it to (SIGTERM at a desktop
// session's logout or from `kill`, SIGINT, SIGHUP). The signal handler only
// writes the signal's number into a pipe, which is all a handler may safely
// do; the pipe's reader runs `alRecibir` on the thread of the event loop,
// where the program can take its normal way out.
//
// The embedded Firebird engine installs handlers of its own for some of
// these signals, at an attachment or later on threads of its own, which
// would take the signal away from the program. So the signals are blocked on
// the thread that asks for them (and on every thread started after it) and
// taken by sigwait on a thread of ours; the handlers, put back by
// ReinstalaSenalesDeTermino() after every attachment, serve threads that
// were already running. Call AtiendeSenalesDeTermino before the first
// database is attached.

#include <functional>

namespace sistema {

// Installs the handlers and the action (replacing an earlier one). Needs the
// application object; call it on the thread of its event loop.
void AtiendeSenalesDeTermino(std::function<void(int senal)> alRecibir);
// Installs the handlers again when AtiendeSenalesDeTermino has been called;
// otherwise does nothing.
void ReinstalaSenalesDeTermino();

}  // namespace sistema
