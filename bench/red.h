#pragma once
// What the benchmarks share to run a workload where the ERP's server would
// be: on the embedded engine, through the Firebird server on loopback, and
// through distancia.py holding that server at a network distance.
//
//   bench --distancias=1,10 --rondas=5
//
// The server comes from QUOLMERA_FB_SERVIDOR and QUOLMERA_FB_CLAVE (as
// scripts/test exports them); the relay is the script QUOLMERA_DISTANCIA
// names, started here once per distance (a round trip of d ms is a relay
// that holds each chunk d/2 ms each way) and stopped at the end.

#include "apoyo/erp_servidor.h"

#include <QProcess>
#include <QString>

#include <optional>
#include <vector>

namespace bench {

struct Red {
  std::optional<apoyo::ServidorFb> servidor;  // nullopt: embedded only
  std::vector<double> distancias;             // round trips in ms, ascending
  QString relevo;                             // distancia.py
  int rondas = 5;
  std::vector<QString> resto;                 // the other arguments, in order

  // Reads the arguments and the environment; prints what is missing and
  // returns nullopt when distances are asked for without a server or a relay.
  static std::optional<Red> lee(int argc, char** argv);
};

// distancia.py listening on `puerto`, relaying to the server's port 3050
// with a round trip of `ida_y_vuelta_ms` added. Stopped when it goes.
class Relevo {
 public:
  Relevo(const QString& script, int puerto, double idaYVueltaMs);
  ~Relevo();
  Relevo(const Relevo&) = delete;
  Relevo& operator=(const Relevo&) = delete;
  int puerto() const { return puerto_; }

 private:
  QProcess proceso_;
  int puerto_;
};

double mediana(std::vector<double> v);

// One line of the summary: a workload's median at a place, and its ratio to
// the embedded median.
void imprime(const QString& donde, double ms, double incrustadoMs);

// Round trips per line from the medians at two distances: the time a round
// trip more adds, over the lines.
double viajesPorLinea(double distancia1, double ms1, double distancia2, double ms2, int lineas);

}  // namespace bench
