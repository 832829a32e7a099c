// A unit of work on the update transaction: everything or nothing, and what
// leaves it is always one Rechazo, worded for the user.

#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using comun::Rechazo;
using erp::Base;

class UnidadTrabajoTest : public ::testing::Test {
 protected:
  UnidadTrabajoTest() { erp_.conecta(sesion_); }
  // Unsets the installed session. The destructor body runs before sesion_ and erp_ are destroyed.
  ~UnidadTrabajoTest() override { comun::Sesion::instalar(nullptr); }

  void escribe(const QString& valor) {
    // Writes through the update transaction without committing, so guardado, on another
    // connection, sees the value only after the unit commits.
    fb::Query q(sesion_.fbDatabase, sesion_.fbUpdateTrans);
    q.setSql(QStringLiteral("UPDATE REGISTRY SET VALOR = :v WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"));
    q.bind(QStringLiteral("v"), valor);
    q.exec();
  }
  // As another station sees it: only what was committed.
  QString guardado() {
    return erp_.valor(Base::Empresa, QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"))
        ->aString();
  }
  // What `cuerpo` leaves the unit as.
  template <class F>
  Rechazo rechazoDe(comun::UnidadTrabajo unidad, F&& cuerpo) {
    // The unit is taken by value, and whatever Rechazo leaves corre is returned. A body that
    // completes is recorded as a test failure, and an empty Aviso is returned so the checks after
    // it still run.
    try {
      unidad.corre(cuerpo);
    } catch (const Rechazo& r) {
      return r;
    }
    ADD_FAILURE() << "the unit completed";
    return Rechazo::Aviso(QString());
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
};

TEST_F(UnidadTrabajoTest, ConfirmaAlTerminarYDevuelveLoDelCuerpo) {
  // corre returns the body's own value and commits on the way out: 7 comes back, and "A1" is
  // visible from outside.
  const int r = comun::UnidadTrabajo(sesion_).corre([&] {
    escribe(QStringLiteral("A1"));
    return 7;
  });
  EXPECT_EQ(r, 7);
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  EXPECT_EQ(guardado(), QStringLiteral("A1"));
}

// Whatever leaves the body, nothing of it stays and it leaves as one Rechazo.
TEST_F(UnidadTrabajoTest, CualquierFallaDeshaceTodoYSaleComoUnRechazo) {
  const QString antes = guardado();
  comun::TextosError textos;
  textos.duplicado = QStringLiteral("Ya existe");
  const struct {
    const char* caso;
    std::function<void()> falla;
    Rechazo::Tipo tipo;
    const char* titulo;
    const char* texto;
  } casos[] = {
      {"a refusal leaves as it is", [] { throw Rechazo::Aviso(QStringLiteral("No se puede"), QStringLiteral("Aviso")); },
       Rechazo::Tipo::Aviso, "Aviso", "No se puede"},
      {"a database error by its code",
       [&] {
         fb::Query q(sesion_.fbDatabase, sesion_.fbUpdateTrans);
         // The insert must fail as a duplicate. The unit words that failure with textos.duplicado,
         // "Ya existe", under the data-error title.
         q.setSql(QStringLiteral("INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (278, 'OTRO', 'V', 0, 'x')"));
         q.exec();
       },
       Rechazo::Tipo::ErrorDatos, "Error de datos", "Ya existe"},
      {"any other exception", [] { throw std::runtime_error("se acabó"); }, Rechazo::Tipo::Error, "Error",
       "Error: \rse acabó"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Rechazo r = rechazoDe(comun::UnidadTrabajo(sesion_, textos), [&] {
      // "B2" is written before each failure, so guardado still equal to antes shows the write was
      // rolled back.
      escribe(QStringLiteral("B2"));
      c.falla();
    });
    EXPECT_EQ(r.tipo(), c.tipo);
    EXPECT_EQ(r.titulo(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(r.texto(), QString::fromUtf8(c.texto));
    EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
    EXPECT_EQ(guardado(), antes);
  }
}

TEST_F(UnidadTrabajoTest, UnaUnidadQueRedactaSusFallasNoRedactaSusRechazos) {
  // A Mapeo replaces the unit's wording only for exceptions that are not a Rechazo. A thrown
  // Rechazo still leaves unchanged, as the second check shows.
  const comun::UnidadTrabajo::Mapeo propio = [](const std::exception& e) {
    return Rechazo::Aviso(QStringLiteral("No se pudo: ") + comun::TextoExcepcion(e));
  };
  EXPECT_EQ(rechazoDe(comun::UnidadTrabajo(sesion_, propio), [] { throw std::runtime_error("x"); }).texto(),
            QStringLiteral("No se pudo: x"));
  EXPECT_EQ(rechazoDe(comun::UnidadTrabajo(sesion_, propio), [] { throw Rechazo::Aviso(QStringLiteral("Ya no")); })
                .texto(),
            QStringLiteral("Ya no"));
}

}  // namespace
