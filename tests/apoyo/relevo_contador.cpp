/*
 * Relays loopback TCP connections to a server port and counts round trips. The constructor listens
 * on a port the system picks and starts acepta, which gives each accepted client its own conduce
 * thread; that thread connects onward and copies bytes both ways. All those threads share the
 * atomic viajes_, and parar_ stops them, each one noticing within kEsperaMs.
 */
#include "apoyo/relevo_contador.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace apoyo {
namespace {

constexpr int kEsperaMs = 100;  // how often a waiting thread looks whether the relay stops

sockaddr_in local(int puerto) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Loops over partial sends; MSG_NOSIGNAL makes a write to a closed peer return an error instead of
// raising SIGPIPE.
bool enviaTodo(int s, const char* datos, ssize_t n) {
  while (n > 0) {
    const ssize_t e = ::send(s, datos, static_cast<std::size_t>(n), MSG_NOSIGNAL);
    if (e <= 0) return false;
    datos += e;
    n -= e;
  }
  return true;
}

}  // namespace

RelevoContador::RelevoContador(int puertoServidor) : puertoServidor_(puertoServidor) {
  escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (escucha_ < 0) throw std::runtime_error("relevo: no hay socket");
  const int si = 1;
  ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  sockaddr_in a = local(0);  // a free port
  socklen_t largo = sizeof a;
  if (::bind(escucha_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 16) != 0 ||
      ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
    ::close(escucha_);
    throw std::runtime_error("relevo: no se pudo escuchar en loopback");
  }
  // getsockname above has replaced port 0 with the port the system chose.
  puerto_ = ntohs(a.sin_port);
  aceptador_ = std::thread([this] { acepta(); });
}

// The acceptor is joined first so no thread is added to hilos_ during the loop; each connection
// thread leaves within one poll timeout once parar_ is set.
RelevoContador::~RelevoContador() {
  parar_ = true;
  aceptador_.join();
  std::lock_guard<std::mutex> l(hilosMutex_);
  for (std::thread& h : hilos_) h.join();
  ::close(escucha_);
}

void RelevoContador::acepta() {
  while (!parar_) {
    pollfd p{escucha_, POLLIN, 0};
    if (::poll(&p, 1, kEsperaMs) <= 0) continue;
    const int cliente = ::accept(escucha_, nullptr, nullptr);
    if (cliente < 0) continue;
    std::lock_guard<std::mutex> l(hilosMutex_);
    hilos_.emplace_back([this, cliente] { conduce(cliente); });
  }
}

// One thread carries both directions of a connection, so the order in which
// the two sides spoke is the order it sees them.
void RelevoContador::conduce(int cliente) {
  const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = local(puertoServidor_);
  if (servidor < 0 || ::connect(servidor, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    if (servidor >= 0) ::close(servidor);
    ::close(cliente);
    return;
  }
  const int si = 1;
  // TCP_NODELAY stops the relay from holding back small packets, so it adds no delay of its own.
  for (int s : {cliente, servidor}) ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
  bool clienteHablo = false;  // the last bytes carried went to the server
  std::vector<char> buf(65536);
  while (!parar_) {
    pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
    if (::poll(p, 2, kEsperaMs) <= 0) continue;
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = ::recv(cliente, buf.data(), buf.size(), 0);
      if (n <= 0) break;
      // A trip counts only on a change of direction: the client sends A, the server answers B, the
      // client sends C in two reads, giving two trips.
      if (!clienteHablo) ++viajes_;
      clienteHablo = true;
      if (!enviaTodo(servidor, buf.data(), n)) break;
    }
    if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = ::recv(servidor, buf.data(), buf.size(), 0);
      if (n <= 0) break;
      clienteHablo = false;
      if (!enviaTodo(cliente, buf.data(), n)) break;
    }
  }
  ::close(cliente);
  ::close(servidor);
}

}  // namespace apoyo
