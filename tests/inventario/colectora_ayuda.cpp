// A stand-in for the collector's transfer program: writes each argument it
// was given on a line of "argumentos.txt" in its own folder and ends. The
// file appears whole (written aside, then renamed), as the upload does not
// wait for the program and the test polls for it.

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const std::string programa = argv[0];
  const std::string::size_type barra = programa.rfind('/');
  const std::string carpeta = barra == std::string::npos ? std::string(".") : programa.substr(0, barra);
  const std::string final = carpeta + "/argumentos.txt";
  const std::string aparte = final + ".tmp";
  std::FILE* f = std::fopen(aparte.c_str(), "wb");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::rename(aparte.c_str(), final.c_str()) == 0 ? 0 : 1;
}
