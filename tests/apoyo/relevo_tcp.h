#pragma once
// A TCP relay on loopback whose connections a test can cut, as a network
// path that goes away under a program that is talking through it, and that
// counts the round trips it carries as the benchmarks' distancia.py counts
// them, without adding any delay: one each time a client speaks after its
// server has answered (or speaks first), over all connections. Read
// viajes() before and after a unit of work; the difference is what that
// work pays at any network distance, whatever the machine's load.
//
//   apoyo::RelevoTcp relevo(3050);         // 127.0.0.1:relevo.puerto() -> 127.0.0.1:3050
//   erp.conecta(sesion, relevo.puerto());
//   relevo.corta();                        // every open connection is gone
//   relevo.rechaza(true);                  // and new ones are closed as they arrive
//   const long antes = relevo.viajes();    // ...work...; relevo.viajes() - antes

#include <atomic>
#include <thread>

namespace apoyo {

class RelevoTcp {
 public:
  explicit RelevoTcp(int destino);
  ~RelevoTcp();
  RelevoTcp(const RelevoTcp&) = delete;
  RelevoTcp& operator=(const RelevoTcp&) = delete;

  int puerto() const { return puerto_; }
  // Closes every connection it relays; returns once they are closed. New
  // connections are relayed as before.
  void corta();
  // While on, a new connection is closed as soon as it is accepted.
  void rechaza(bool si) { rechaza_ = si; }
  long viajes() const { return viajes_.load(); }

 private:
  void corre();

  int destino_;
  int escucha_ = -1;
  int puerto_ = 0;
  std::atomic<bool> fin_{false};
  std::atomic<bool> rechaza_{false};
  std::atomic<int> cortesPedidos_{0};
  std::atomic<int> cortesHechos_{0};
  std::atomic<long> viajes_{0};
  std::thread hilo_;
};

}  // namespace apoyo
