#pragma once
// Reads that belong to no unit of work go on the view transaction: run with
// the update transaction ended, each must find what it looks for and leave
// the update transaction unstarted (a statement on it would start it).
//
//   apoyo::ExigeLecturasEnVista(sesion, {
//       {"las líneas", [&] { return store.Lineas(id).size() == 2; }},
//   });

#include "comun/sesion.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace apoyo {

struct LecturaVista {
  const char* nombre;
  std::function<bool()> lee;  // whether it found what the case left to read
};

inline void ExigeLecturasEnVista(comun::Sesion& sesion, const std::vector<LecturaVista>& lecturas) {
  for (const LecturaVista& l : lecturas) {
    SCOPED_TRACE(l.nombre);
    sesion.RollbackUpdate();
    bool leido = false;
    EXPECT_NO_THROW(leido = l.lee());
    EXPECT_TRUE(leido);
    EXPECT_FALSE(sesion.fbUpdateTrans.activa());
  }
}

}  // namespace apoyo
