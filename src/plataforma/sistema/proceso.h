#pragma once
// Starting other programs (the collector's transfer program, the label
// designer). A program is always started directly, with its arguments as a
// list: no shell ever reads them, so a name, a path or a value taken from
// a setting or a file can never become a command of its own.
//
//   const auto r = sistema::EjecutaProceso(sistema::RutaPrograma(exe), {"/u", archivo}, 60000);
//   if (!r.ok()) ... r.error, r.codigo, r.salida ...

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sistema {

// The program to start: an absolute path (a setting's value) as it is; a
// bare name or a relative path inside the program's own folder, never
// looked up anywhere else. Empty for an empty name.
QString RutaPrograma(const QString& programa);

struct ResultadoProceso {
  bool inicio = false;       // the program started
  bool aTiempo = false;      // it ended within the time limit (else it was stopped)
  bool normal = false;       // it ended by itself, not by a crash or a kill
  int codigo = -1;           // its exit code (when it ended normally)
  QByteArray salida;         // its standard output
  QByteArray errores;        // its standard error
  QString error;             // why it did not start or did not end well; empty otherwise

  bool ok() const { return inicio && aTiempo && normal && codigo == 0; }
};

// Runs `programa` (a path as RutaPrograma gives it) with `argumentos` and
// waits for it to end, at most `limiteMs` milliseconds: a program still
// running then is stopped, and the result says so. `carpeta`, when given, is
// its working folder. Its standard input is closed.
ResultadoProceso EjecutaProceso(const QString& programa, const QStringList& argumentos, int limiteMs,
                                const QString& carpeta = {});

// Starts `programa` with `argumentos` and does not wait for it; false (with
// the reason in `error`) when it could not be started. `carpeta`, when
// given, is its working folder.
bool IniciaProceso(const QString& programa, const QStringList& argumentos, QString* error = nullptr,
                   const QString& carpeta = {});

}  // namespace sistema
