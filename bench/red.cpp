#include "red.h"

#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace bench {

std::optional<Red> Red::lee(int argc, char** argv) {
  Red r;
  r.servidor = apoyo::ServidorFb::delEntorno();
  r.relevo = qEnvironmentVariable("QUOLMERA_DISTANCIA");
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a.startsWith(QLatin1String("--distancias="))) {
      for (const QString& d : a.mid(13).split(u',', Qt::SkipEmptyParts)) r.distancias.push_back(d.toDouble());
    } else if (a.startsWith(QLatin1String("--rondas="))) {
      r.rondas = std::max(1, a.mid(9).toInt());
    } else {
      r.resto.push_back(a);
    }
  }
  std::sort(r.distancias.begin(), r.distancias.end());
  if (!r.distancias.empty() && (!r.servidor || r.relevo.isEmpty())) {
    std::printf("Las distancias piden un servidor (QUOLMERA_FB_SERVIDOR, QUOLMERA_FB_CLAVE) y el relevo "
                "(QUOLMERA_DISTANCIA=ruta de distancia.py)\n");
    return std::nullopt;
  }
  return r;
}

Relevo::Relevo(const QString& script, int puerto, double idaYVueltaMs) : puerto_(puerto) {
  proceso_.setProcessChannelMode(QProcess::ForwardedChannels);
  proceso_.start(QStringLiteral("python3"), {script, QString::number(puerto), QStringLiteral("3050"),
                                             QString::number(idaYVueltaMs / 2)});
  if (!proceso_.waitForStarted()) throw std::runtime_error("no arrancó distancia.py");
  // Ready once its port takes a connection.
  for (int i = 0; i < 100; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool listo = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    if (listo) return;
    QThread::msleep(50);
  }
  throw std::runtime_error("distancia.py no escucha");
}

Relevo::~Relevo() {
  proceso_.kill();
  proceso_.waitForFinished();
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

double mediana(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

namespace {

void imprime(const QString& donde, double ms, double incrustadoMs) {
  std::printf("  %-28s %9.0f ms  %6.2f × incrustado\n", qPrintable(donde), ms, incrustadoMs > 0 ? ms / incrustadoMs : 0.0);
}

}  // namespace

void resumen(double incrustadoMs, std::optional<double> servidorMs,
             const std::vector<std::pair<double, double>>& distancias, int lineas) {
  imprime(QStringLiteral("incrustado"), incrustadoMs, incrustadoMs);
  if (servidorMs) imprime(QStringLiteral("servidor"), *servidorMs, incrustadoMs);
  for (const auto& [d, ms] : distancias) imprime(QStringLiteral("a %1 ms de ida y vuelta").arg(d), ms, incrustadoMs);
  if (distancias.size() >= 2 && distancias.back().first > distancias.front().first && lineas > 0) {
    // Each round trip more costs the difference in distance.
    const double viajes = (distancias.back().second - distancias.front().second) /
                          (distancias.back().first - distancias.front().first);
    std::printf("  viajes de ida y vuelta: %.0f, por línea %.4f (meta < 0.05)\n", viajes, viajes / lineas);
  }
  std::printf("  metas: a 10 ms <= 3 × incrustado, a 1 ms <= 1.5 ×\n");
}

}  // namespace bench
