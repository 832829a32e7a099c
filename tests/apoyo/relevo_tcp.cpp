/*
 * Relays loopback TCP connections to the port destino on one thread, which polls the listening
 * socket and every client/server pair together. corre forwards bytes, counts a trip in viajes_
 * when a client speaks after its server, and closes a pair when either side ends. For a cut, corta
 * raises cortesPedidos_; at the top of its loop corre then closes every pair and records
 * cortesHechos_.
 */
#include "apoyo/relevo_tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace apoyo {
namespace {

sockaddr_in loopback(int puerto) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int conectaA(int puerto) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = loopback(puerto);
  if (s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return s;
  if (s >= 0) ::close(s);
  return -1;
}

// Everything `n` bytes hold, or false when the peer is gone.
bool enviaTodo(int s, const char* datos, ssize_t n) {
  while (n > 0) {
    const ssize_t e = ::send(s, datos, static_cast<size_t>(n), MSG_NOSIGNAL);
    if (e <= 0) return false;
    datos += e;
    n -= e;
  }
  return true;
}

}  // namespace

RelevoTcp::RelevoTcp(int destino) : destino_(destino) {
  escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(0);
  socklen_t largo = sizeof a;
  if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 16) != 0 ||
      ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
    throw std::runtime_error("el relevo no pudo escuchar en loopback");
  puerto_ = ntohs(a.sin_port);
  hilo_ = std::thread([this] { corre(); });
}

RelevoTcp::~RelevoTcp() {
  fin_ = true;
  hilo_.join();
  ::close(escucha_);
}

// Waits in 5 ms steps until the relay thread has done this cut or a later one, and gives up after
// 5 seconds; it returns the same way in both cases.
void RelevoTcp::corta() {
  const int pedido = ++cortesPedidos_;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (cortesHechos_ < pedido && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void RelevoTcp::corre() {
  std::vector<std::array<int, 2>> pares;  // client side, server side
  std::vector<bool> respondio;            // by pair: its server spoke last (or nobody yet)
  auto cierra = [&](std::size_t i) {
    ::close(pares[i][0]);
    ::close(pares[i][1]);
    pares.erase(pares.begin() + static_cast<std::ptrdiff_t>(i));
    respondio.erase(respondio.begin() + static_cast<std::ptrdiff_t>(i));
  };
  std::array<char, 65536> buf{};
  while (!fin_) {
    const int pedidos = cortesPedidos_;
    // A pending cut drops every open pair; connections accepted later are handled normally.
    if (cortesHechos_ < pedidos) {
      while (!pares.empty()) cierra(pares.size() - 1);
      cortesHechos_ = pedidos;
    }
    // fds[0] is the listener, and pair i sits at 1 + 2i (client) and 2 + 2i (server), the index
    // used below.
    std::vector<pollfd> fds{{escucha_, POLLIN, 0}};
    for (const auto& p : pares) {
      fds.push_back({p[0], POLLIN, 0});
      fds.push_back({p[1], POLLIN, 0});
    }
    // The 20 ms timeout bounds how late fin_ and a cut request are seen.
    if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
    // Back to front: a closed pair goes without moving the ones still to see.
    for (std::size_t i = pares.size(); i-- > 0;) {
      for (int lado = 0; lado < 2; ++lado) {
        const pollfd& f = fds[1 + 2 * i + static_cast<std::size_t>(lado)];
        if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::recv(f.fd, buf.data(), buf.size(), 0);
        // lado 0 forwards client bytes to the server and lado 1 the reverse; an end of stream or a
        // failed send closes both sockets of the pair.
        if (n <= 0 || !enviaTodo(pares[i][1 - lado], buf.data(), n)) {
          cierra(i);
          break;
        }
        if (lado == 0 && respondio[i]) ++viajes_;  // the client pays the distance again
        respondio[i] = lado == 1;
      }
    }
    // Last, so the pairs above are those the poll saw.
    if (fds[0].revents & POLLIN) {
      const int cliente = ::accept(escucha_, nullptr, nullptr);
      // While rechaza_ is set, an accepted client is closed at once, as is one whose server cannot
      // be reached.
      const int servidor = cliente >= 0 && !rechaza_ ? conectaA(destino_) : -1;
      if (servidor >= 0) {
        pares.push_back({cliente, servidor});
        // A new pair starts as answered, so its client's first bytes count as a trip.
        respondio.push_back(true);
      }
      else if (cliente >= 0) ::close(cliente);
    }
  }
  while (!pares.empty()) cierra(pares.size() - 1);
}

}  // namespace apoyo
