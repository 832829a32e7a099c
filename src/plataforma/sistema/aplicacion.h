#pragma once
// Ending the program from deep inside it, as the platform's "terminate the
// application" does: the request is queued, the caller goes on and returns
// normally, and the message loop ends when control gets back to it (every
// nested loop of a modal dialog included). Tests replace the action to see
// the request without ending the test process.

#include <functional>

namespace sistema {

void TerminaAplicacion();

using Terminador = std::function<void()>;
// Replaces what TerminaAplicacion does and returns the previous action; an
// empty one restores the default.
Terminador InstalaTerminador(Terminador terminador);

}  // namespace sistema
