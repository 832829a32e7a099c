// The purchase line and the document's breakdown after a lot or serial
// dialog closes, and after a tracked line is deleted.

#include "compras/discretos.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using compras::FilaDiscreto;

// Builds a row of the document for article `articulo` with `unidades` units and type letter
// `tipo`. Its key is "K" followed by the id, so row 11 has key K11; the remaining fields are left
// empty or zero.
FilaDiscreto fila(std::int64_t id, std::int64_t articulo, double unidades, const char* tipo) {
  return {id, articulo, unidades, QStringLiteral("K%1").arg(id), QString::fromLatin1(tipo), {}, 0, {}};
}

// Article 1 has two lots (2 + 3 units), article 2 two serials.
std::vector<FilaDiscreto> documento() {
  // The two articles' rows are interleaved. This lets the checks show that rows of the other
  // article keep their place and order when one article's rows are replaced or removed.
  return {fila(11, 1, 2, "L"), fila(21, 2, 1, "S"), fila(12, 1, 3, "L"), fila(22, 2, 1, "S")};
}

// Joins the ids of the remaining rows with spaces, so one string comparison checks both which rows
// are left and their order.
QString ids(const std::vector<FilaDiscreto>& d) {
  QStringList r;
  for (const auto& f : d) r << QString::number(f.idNum);
  return r.join(u' ');
}

// Accepted lots replace article 1's rows, and the new rows go after the rows that remain. The
// accepted row with id 0 is expected to be dropped and its 9 units not counted, so the units are
// 1.5 + 4 = 5.5. Cancelled lots leave the rows as they were and give the units already there: 2 +
// 3 = 5, or 0 for an article with none. Cancelled serials give no line at all.
TEST(LineaTrasDialogoTest, LasUnidadesDeLaLineaSonLasDeSusLotesOSusSeries) {
  using Filas = std::optional<std::vector<FilaDiscreto>>;
  struct Caso {
    const char* nombre;
    bool series;
    std::int64_t articulo;
    Filas aceptadas;          // nullopt: cancelled
    std::optional<double> cantidad;  // nullopt: the line is left alone
    int cDetalle;
    const char* quedan;
  };
  const Caso casos[] = {
      {"lotes aceptados", false, 1, std::vector{fila(13, 1, 1.5, "L"), fila(14, 1, 4, "L"), fila(0, 1, 9, "L")}, 5.5,
       1, "21 22 13 14"},
      {"lotes cancelados", false, 1, std::nullopt, 5, 1, "11 21 12 22"},
      {"lotes cancelados sin lotes", false, 3, std::nullopt, 0, 1, "11 21 12 22"},
      {"series aceptadas", true, 2, std::vector{fila(23, 2, 1, "S")}, 1, 1, "11 12 23"},
      {"series aceptadas vacías", true, 2, std::vector<FilaDiscreto>{}, 0, 0, "11 12"},
      {"series canceladas", true, 2, std::nullopt, std::nullopt, 0, "11 21 12 22"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto d = documento();
    // Each case starts from a fresh document. The case's `series` flag picks which of the two
    // functions runs.
    std::optional<compras::LineaTrasDialogo> linea;
    if (c.series) linea = compras::TrasSeries(d, c.articulo, c.aceptadas);
    else linea = compras::TrasLotes(d, c.articulo, c.aceptadas);
    // This is an ASSERT, so a case with a mismatched result stops before the line is dereferenced
    // below.
    ASSERT_EQ(linea.has_value(), c.cantidad.has_value());
    if (linea) {
      EXPECT_DOUBLE_EQ(linea->Cantidad, *c.cantidad);
      EXPECT_EQ(linea->cDetalle, c.cDetalle);
    }
    EXPECT_EQ(ids(d).toStdString(), c.quedan);
  }
}

// Only article 1's rows 11 and 12 go; article 2's rows keep their order.
TEST(LineaTrasDialogoTest, BorrarUnaLineaConDesgloseQuitaSoloLasFilasDeSuArticulo) {
  auto d = documento();
  compras::QuitaDiscretos(d, 1);
  EXPECT_EQ(ids(d).toStdString(), "21 22");
}

}  // namespace
