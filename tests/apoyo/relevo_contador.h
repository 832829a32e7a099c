#pragma once
// A relay on loopback between the program and the Firebird server that
// counts the round trips it carries, as the benchmarks' distancia.py counts
// them, without adding any delay: one each time a client speaks after its
// server has answered (or speaks first), over all connections. Read
// viajes() before and after a unit of work; the difference is what that
// work pays at any network distance, whatever the machine's load.
//
//   apoyo::RelevoContador relevo;                  // listens on a free port
//   erp.conecta(sesion, relevo.puerto());          // the session goes through it
//   const long antes = relevo.viajes();
//   ...work...
//   const long viajes = relevo.viajes() - antes;

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace apoyo {

class RelevoContador {
 public:
  explicit RelevoContador(int puertoServidor = 3050);
  ~RelevoContador();
  RelevoContador(const RelevoContador&) = delete;
  RelevoContador& operator=(const RelevoContador&) = delete;

  int puerto() const { return puerto_; }
  long viajes() const { return viajes_.load(); }

 private:
  void acepta();
  void conduce(int cliente);

  int puertoServidor_;
  int escucha_ = -1;
  int puerto_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<long> viajes_{0};
  std::thread aceptador_;
  std::mutex hilosMutex_;
  std::vector<std::thread> hilos_;
};

}  // namespace apoyo
