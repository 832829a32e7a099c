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

#include <cstdio>
#include <optional>
#include <utility>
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

// `articulos` articles "ARTICULO i" with the key "B i", in one statement.
template <class Erp>
void llenaArticulos(const Erp& erp, int articulos) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 1; DECLARE A INTEGER;\n"
      "BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ARTICULO ' || :I, 'PZA')\n"
      "      RETURNING ARTICULO_ID INTO :A;\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'B' || :I, :A, 17);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(articulos));
}

// Deletes what a round wrote (the counts `conteos`, the ERP documents
// `erp` with their lines), so every round and every place starts from the
// same database and the rounds' medians compare.
void borraRonda(fb::Database& db, const std::vector<int>& conteos, const std::vector<int>& erp = {});

double mediana(std::vector<double> v);

// The round trips of one run of a workload, worked out from its time at the
// nearest and at the farthest distance (`lejos`: round trip in ms and the
// times there, ascending); prints nothing with fewer than two distances.
template <class Tiempos>
void viajes(const char* que, const std::vector<std::pair<double, Tiempos>>& lejos, double Tiempos::*campo) {
  if (lejos.size() < 2 || lejos.back().first <= lejos.front().first) return;
  const double v = (lejos.back().second.*campo - lejos.front().second.*campo) /
                   (lejos.back().first - lejos.front().first);
  std::printf("  viajes de ida y vuelta al %s: %.1f\n", que, v);
}

// The medians of a workload of `lineas` lines: embedded, through the server
// (when it ran there) and at each distance (round trip in ms, median), each
// with its ratio to the embedded one, and the round trips per line worked
// out from the nearest and the farthest distance.
void resumen(double incrustadoMs, std::optional<double> servidorMs,
             const std::vector<std::pair<double, double>>& distancias, int lineas);

}  // namespace bench
