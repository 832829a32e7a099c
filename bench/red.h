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
//
// The relay counts the round trips it carries (in a file of its own): a
// unit of work measured at a distance is wrapped in a CuentaViajes, and the
// summary prints the round trips counted, total and per line, whatever the
// machine's load did to the times.

#include "apoyo/erp_servidor.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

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
// with a round trip of `ida_y_vuelta_ms` added, counting its round trips.
// Stopped when it goes. One runs at a time.
class Relevo {
 public:
  Relevo(const QString& script, int puerto, double idaYVueltaMs);
  ~Relevo();
  Relevo(const Relevo&) = delete;
  Relevo& operator=(const Relevo&) = delete;
  int puerto() const { return puerto_; }
  double distancia() const { return idaYVueltaMs_; }
  // The round trips carried so far, over all its connections.
  long viajes() const;
  // The relay running now; nullptr when none is.
  static Relevo* actual();

 private:
  QTemporaryDir dir_;
  QString cuenta_;
  QProcess proceso_;
  int puerto_;
  double idaYVueltaMs_;
};

// The round trips of the unit of work done in its lifetime through the relay
// running now, kept under `que` at that relay's distance. Without a relay
// (embedded, or the server reached directly) it counts nothing.
class CuentaViajes {
 public:
  explicit CuentaViajes(QString que);
  ~CuentaViajes();
  CuentaViajes(const CuentaViajes&) = delete;
  CuentaViajes& operator=(const CuentaViajes&) = delete;

 private:
  QString que_;
  long antes_ = -1;
};

// For each distance `que` was counted at: the median of its units' round
// trips, and per line over `lineas` (none when 0), with the goal per line.
void imprimeViajes(const QString& que, int lineas, double metaPorLinea = 0.01);
// As imprimeViajes, per user action of `acciones` made one after another (a
// key scanned, say: each reaches the server on its own, whatever the
// document it goes into), `accion` naming one, with the goal of at most
// `meta` round trips each.
void imprimeViajesPor(const QString& que, int acciones, const QString& accion, double meta);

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

// The round trips counted for `que` (see CuentaViajes), printed as imprimeViajes prints them.
inline void viajes(const char* que, int lineas = 0) { imprimeViajes(QString::fromUtf8(que), lineas); }

// The medians of a workload of `lineas` lines: embedded, through the server
// (when it ran there) and at each distance (round trip in ms, median), each
// with its ratio to the embedded one, and the round trips counted for `que`.
void resumen(double incrustadoMs, std::optional<double> servidorMs,
             const std::vector<std::pair<double, double>>& distancias, int lineas, const QString& que);

// A place's median time and the median of its rounds' own ratios to the
// embedded time, each round timing both back to back.
struct Pareado {
  double ms = 0;
  double razon = 0;
};

// As resumen, each place's ratio the median of its rounds' ratios (Pareado).
void resumen(double incrustadoMs, std::optional<Pareado> servidor,
             const std::vector<std::pair<double, Pareado>>& distancias, int lineas, const QString& que);

}  // namespace bench
