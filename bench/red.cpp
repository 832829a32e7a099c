/*
 * Runs the benchmarks' network side and keeps their round-trip counts. Red::lee turns the
 * environment and arguments into a run plan. A Relevo starts the relay script and waits until it
 * accepts connections and has written its count file; it then becomes the relay that relevoActual
 * points to. A CuentaViajes reads that count when it is built and, when it goes, stores the
 * difference under its unit name and the current relay's distance in the file-scope map contados.
 * The print functions then take one median per distance from that map. A unit is counted only if a
 * Relevo lives through its CuentaViajes.
 */
#include "red.h"

#include <QFile>
#include <QMap>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace bench {

// Reads the environment first, then the arguments; arguments it does not know go to resto in their
// order.
std::optional<Red> Red::lee(int argc, char** argv) {
  Red r;
  r.servidor = apoyo::ServidorFb::delEntorno();
  r.relevo = qEnvironmentVariable("QUOLMERA_DISTANCIA");
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a.startsWith(QLatin1String("--distancias="))) {
      // mid(13) skips "--distancias=", so "--distancias=1,,10" yields {1, 10}; a word that is not
      // a number becomes 0.
      for (const QString& d : a.mid(13).split(u',', Qt::SkipEmptyParts)) r.distancias.push_back(d.toDouble());
    } else if (a.startsWith(QLatin1String("--rondas="))) {
      // mid(9) skips "--rondas="; "--rondas=0" or "--rondas=x" both give 0, which max raises to 1.
      r.rondas = std::max(1, a.mid(9).toInt());
    } else {
      r.resto.push_back(a);
    }
  }
  std::sort(r.distancias.begin(), r.distancias.end());
  // Only distances need the server and the relay; a run without distances goes ahead embedded,
  // with or without a server.
  if (!r.distancias.empty() && (!r.servidor || r.relevo.isEmpty())) {
    std::printf("Las distancias piden un servidor (QUOLMERA_FB_SERVIDOR, QUOLMERA_FB_CLAVE) y el relevo "
                "(QUOLMERA_DISTANCIA=ruta de distancia.py)\n");
    return std::nullopt;
  }
  return r;
}

namespace {

Relevo* relevoActual = nullptr;
// Round trips counted by unit name, then by distance: one entry per unit run.
QMap<QString, QMap<double, std::vector<double>>> contados;

}  // namespace

// dir_ is declared before cuenta_, so the folder exists when the count file's path is taken from
// it.
Relevo::Relevo(const QString& script, int puerto, double idaYVueltaMs)
    : cuenta_(dir_.filePath(QStringLiteral("viajes"))), puerto_(puerto), idaYVueltaMs_(idaYVueltaMs) {
  if (!dir_.isValid()) throw std::runtime_error("no hay carpeta para la cuenta del relevo");
  proceso_.setProcessChannelMode(QProcess::ForwardedChannels);
  // The script gets its listening port, the server port, the delay for each direction and the
  // count file; a 10 ms round trip passes 5.
  proceso_.start(QStringLiteral("python3"), {script, QString::number(puerto), QStringLiteral("3050"),
                                             QString::number(idaYVueltaMs / 2), cuenta_});
  if (!proceso_.waitForStarted()) throw std::runtime_error("no arrancó distancia.py");
  // Ready once its port takes a connection.
  // A loaded machine may take seconds to start the script: up to 30 s.
  for (int i = 0; i < 600; ++i) {
    // Each attempt opens a fresh socket and closes it; 600 attempts 50 ms apart give the 30 s.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool listo = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    // Both conditions must hold: the script is listening, and it has written its first count for
    // viajes() to read.
    if (listo && QFile::exists(cuenta_)) {
      relevoActual = this;
      return;
    }
    QThread::msleep(50);
  }
  throw std::runtime_error("distancia.py no escucha");
}

Relevo::~Relevo() {
  // Clears the pointer only if it still points here, so a relay started later stays current.
  if (relevoActual == this) relevoActual = nullptr;
  // Waits after the kill so the script has ended before the next relay starts.
  proceso_.kill();
  proceso_.waitForFinished();
}

long Relevo::viajes() const {
  // The relay replaces the file whole at every count: a read sees one number.
  QFile f(cuenta_);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no se pudo leer la cuenta del relevo");
  // trimmed drops a trailing newline; text that is not a number reads as 0.
  return f.readAll().trimmed().toLong();
}

Relevo* Relevo::actual() { return relevoActual; }

CuentaViajes::CuentaViajes(QString que) : que_(std::move(que)) {
  // Without a relay antes_ stays -1, and the destructor then records nothing.
  if (Relevo::actual()) antes_ = Relevo::actual()->viajes();
}

CuentaViajes::~CuentaViajes() {
  if (antes_ < 0 || !Relevo::actual()) return;
  try {
    // A count of 120 at the start and 135 at the end stores 15 under que_ at the relay's distance.
    // A failed read is swallowed so the destructor never throws, and that unit is dropped.
    contados[que_][Relevo::actual()->distancia()].push_back(static_cast<double>(Relevo::actual()->viajes() - antes_));
  } catch (const std::exception&) {
  }
}

namespace {

// `imprime(distancia, mediana)` for each distance `que` was counted at.
template <class Imprime>
void porDistancia(const QString& que, const Imprime& imprime) {
  // QMap iterates keys in ascending order, so distances print smallest first; a que never counted
  // gets an empty entry and prints nothing.
  for (auto it = contados[que].cbegin(); it != contados[que].cend(); ++it) imprime(it.key(), mediana(it.value()));
}

}  // namespace

void imprimeViajes(const QString& que, int lineas, double metaPorLinea) {
  porDistancia(que, [&](double d, double v) {
    if (lineas > 0)
      std::printf("  viajes de ida y vuelta contados (%s, a %g ms): %.0f, por línea %.4f (meta < %g)\n",
                  qPrintable(que), d, v, v / lineas, metaPorLinea);
    else
      std::printf("  viajes de ida y vuelta contados (%s, a %g ms): %.0f\n", qPrintable(que), d, v);
  });
}

void imprimeViajesPor(const QString& que, int acciones, const QString& accion, double meta) {
  porDistancia(que, [&](double d, double v) {
    std::printf("  viajes de ida y vuelta contados (%s, a %g ms): %.0f, por %s %.4f (meta <= %g)\n", qPrintable(que), d,
                v, qPrintable(accion), acciones > 0 ? v / acciones : v, meta);
  });
}

void borraRonda(fb::Database& db, const std::vector<int>& conteos, const std::vector<int>& erp) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  for (int c : conteos) {
    for (const char* sql : {"DELETE FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d",
                            "DELETE FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :d"}) {
      q.setSql(QString::fromUtf8(sql));
      q.bind(QStringLiteral("d"), c);
      q.exec();
    }
  }
  for (int d : erp) {
    q.setSql(QStringLiteral("DELETE FROM DOCTOS_INVFIS WHERE DOCTO_INVFIS_ID = :d"));  // its lines cascade
    q.bind(QStringLiteral("d"), d);
    q.exec();
  }
  tr.commit();
}

// Returns 0 when empty. An even count averages the two middle values: {4, 1, 3, 2} sorts to 1 2 3
// 4 and gives 2.5, and {5, 1, 3} gives 3.
double mediana(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

namespace {

// At the two distances with a goal (a store's LAN, a branch at head office) the ratio carries it.
void imprimeRazon(const QString& donde, double ms, double x, double distancia = 0) {
  // The goal is 1.5 at 1 ms and 3.0 at 10 ms; any other distance prints without one.
  if (distancia == 1 || distancia == 10)
    std::printf("  %-28s %9.0f ms  × incrustado %.2f (meta <= %g)\n", qPrintable(donde), ms, x, distancia == 1 ? 1.5 : 3.0);
  else
    std::printf("  %-28s %9.0f ms  × incrustado %.2f\n", qPrintable(donde), ms, x);
}

void imprime(const QString& donde, double ms, double incrustadoMs, double distancia = 0) {
  // An embedded time of 0 gives a ratio of 0 instead of a division by zero.
  imprimeRazon(donde, ms, incrustadoMs > 0 ? ms / incrustadoMs : 0.0, distancia);
}

}  // namespace

void resumen(double incrustadoMs, std::optional<double> servidorMs,
             const std::vector<std::pair<double, double>>& distancias, int lineas, const QString& que) {
  imprime(QStringLiteral("incrustado"), incrustadoMs, incrustadoMs);
  if (servidorMs) imprime(QStringLiteral("servidor"), *servidorMs, incrustadoMs);
  // The embedded and server rows keep the default distance 0, so they carry no goal.
  for (const auto& [d, ms] : distancias) imprime(QStringLiteral("a %1 ms de ida y vuelta").arg(d), ms, incrustadoMs, d);
  imprimeViajes(que, lineas);
}

void resumen(double incrustadoMs, std::optional<Pareado> servidor,
             const std::vector<std::pair<double, Pareado>>& distancias, int lineas, const QString& que) {
  imprime(QStringLiteral("incrustado"), incrustadoMs, incrustadoMs);
  // This overload prints the ratio carried in Pareado and does not recompute it from the medians.
  if (servidor) imprimeRazon(QStringLiteral("servidor"), servidor->ms, servidor->razon);
  for (const auto& [d, p] : distancias) imprimeRazon(QStringLiteral("a %1 ms de ida y vuelta").arg(d), p.ms, p.razon, d);
  imprimeViajes(que, lineas);
}

}  // namespace bench
