#include "plataforma/sistema/senales.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sistema {
namespace {

int g_tubo[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler

std::function<void(int)>& accion() {
  static std::function<void(int)> a;
  return a;
}

QSocketNotifier*& lector() {
  static QSocketNotifier* n = nullptr;
  return n;
}

extern "C" void alLlegarSenal(int senal) {
  const int guardado = errno;
  const unsigned char numero = static_cast<unsigned char>(senal);
  [[maybe_unused]] const ssize_t escrito = ::write(g_tubo[1], &numero, 1);
  errno = guardado;
}

void instalaManejadores() {
  struct sigaction sa {};
  sa.sa_handler = alLlegarSenal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int senal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(senal, &sa, nullptr);
}

sigset_t senalesDeTermino() {
  sigset_t s;
  sigemptyset(&s);
  for (int senal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&s, senal);
  return s;
}

// The signals are blocked on the calling thread, and so on every thread it
// starts afterwards (the engine's among them), and one thread of ours takes
// them with sigwait: whatever handler the engine installs later, and on
// whichever thread it does, it never sees them. The handler above stays for
// any thread that was running before the signals were blocked.
void tomaSenalesEnUnHilo() {
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  const sigset_t s = senalesDeTermino();
  ::pthread_sigmask(SIG_BLOCK, &s, nullptr);
  std::thread([s] {
    for (;;) {
      int senal = 0;
      if (::sigwait(&s, &senal) != 0) continue;
      const unsigned char numero = static_cast<unsigned char>(senal);
      [[maybe_unused]] const ssize_t escrito = ::write(g_tubo[1], &numero, 1);
    }
  }).detach();
}

void leeTubo() {
  unsigned char numero = 0;
  while (::read(g_tubo[0], &numero, 1) == 1)
    if (accion()) accion()(numero);
}

}  // namespace

void AtiendeSenalesDeTermino(std::function<void(int)> alRecibir) {
  accion() = std::move(alRecibir);
  if (g_tubo[0] < 0) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_tubo) != 0) return;
    for (int fd : g_tubo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  if (!lector()) {
    lector() = new QSocketNotifier(g_tubo[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(lector(), &QSocketNotifier::activated, lector(), [] { leeTubo(); });
    QObject::connect(lector(), &QObject::destroyed, [] { lector() = nullptr; });
  }
  instalaManejadores();
  tomaSenalesEnUnHilo();
}

void ReinstalaSenalesDeTermino() {
  if (g_tubo[0] >= 0) instalaManejadores();
}

}  // namespace sistema
