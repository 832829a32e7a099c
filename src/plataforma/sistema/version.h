#pragma once
#include <QString>

namespace sistema {

// The program's version as four decimal numbers joined by "." (major, minor,
// release, build), taken from the build.
QString VersionPrograma();

}  // namespace sistema
