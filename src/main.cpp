#include "shell/arranque.h"

int main(int argc, char** argv) { return shell::EjecutaPrograma(argc, argv); }
