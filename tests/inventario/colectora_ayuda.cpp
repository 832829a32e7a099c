// A stand-in for the collector's transfer program: writes each argument it
// was given on a line of "argumentos.txt" in its own folder, and the folder
// it was started in into "carpeta.txt" beside it, and ends. The
// file appears whole (written aside, then renamed), as the upload does not
// wait for the program and the test polls for it.

#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  const std::string programa = argv[0];
  const std::string::size_type barra = programa.rfind('/');
  const std::string carpeta = barra == std::string::npos ? std::string(".") : programa.substr(0, barra);
  char actual[4096] = {};
  if (!::getcwd(actual, sizeof actual)) return 1;
  std::FILE* c = std::fopen((carpeta + "/carpeta.txt").c_str(), "wb");
  if (!c) return 1;
  std::fprintf(c, "%s", actual);
  std::fclose(c);
  const std::string final = carpeta + "/argumentos.txt";
  const std::string aparte = final + ".tmp";
  std::FILE* f = std::fopen(aparte.c_str(), "wb");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::rename(aparte.c_str(), final.c_str()) == 0 ? 0 : 1;
}
