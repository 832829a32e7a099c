// A small program for the process tests: proceso_ayuda <code> <milliseconds>
// [arguments...] waits, writes each argument on a line of its standard
// output and "a stderr" on its standard error, and exits with <code>.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
  for (int i = 3; i < argc; ++i) std::printf("%s\n", argv[i]);
  std::fprintf(stderr, "a stderr\n");
  return std::atoi(argv[1]);
}
