// The rows of the lot and serial dialogs against a fresh company: what a
// typed or picked key does to the list, the footers, and the acceptance
// that stores the new keys or, refused, leaves every row as it was.

#include "compras/lotes.h"
#include "compras/numseries.h"
#include "discretos_fixture.h"
#include "plataforma/sistema/reloj.h"

namespace {

using namespace discretos_test;
using compras::FilaDiscreto;
using compras::ListaLotes;
using compras::ListaSeries;

const QDate kHoy(2026, 12, 16);

class ListasTest : public DiscretosTest {
 protected:
  sistema::RelojFijo reloj_{kHoy};
  // "Clave=Id@fecha" of each row, "-" for no id.
  static QString resumen(const ListaLotes& l) {
    QStringList r;
    for (const auto& f : l.filas())
      r << QStringLiteral("%1=%2@%3")
               .arg(f.Clave, f.Id ? QString::number(*f.Id) : QStringLiteral("-"), f.fechacad.toString(Qt::ISODate));
    return r.join(u' ');
  }
  static QString resumen(const ListaSeries& l) {
    QStringList r;
    for (const auto& f : l.filas())
      r << QStringLiteral("%1=%2#%3").arg(f.Clave, f.Id ? QString::number(*f.Id) : QStringLiteral("-"),
                                          f.Cons ? QString::number(*f.Cons) : QStringLiteral("-"));
    return r.join(u' ');
  }
};

TEST_F(ListasTest, UnLoteEnExistenciaTraeSuFechaUnoSinExistenciaAquiEsNuevoYAlAceptarSeReusa) {
  ListaLotes lista(store_, kArticulo, kAqui);
  lista.aseguraBlanca();
  EXPECT_FALSE(lista.tomaClave(0, QStringLiteral("L-001")));
  lista.tomaUnidades(0, 2.123456);
  EXPECT_FALSE(lista.tomaClave(1, QStringLiteral("L-002")));  // known, emptied here
  lista.tomaUnidades(1, 3);
  EXPECT_FALSE(lista.tomaClave(2, QStringLiteral("N-1")));
  const auto repetido = lista.tomaClave(2, QStringLiteral("L-001"));
  ASSERT_TRUE(repetido);
  EXPECT_EQ(repetido->texto(), QStringLiteral("El lote ya está en la lista"));
  EXPECT_EQ(resumen(lista), QStringLiteral("L-001=8001@2027-01-31 L-002=0@2026-12-16 =-@2026-12-16"));
  EXPECT_FALSE(lista.tomaClave(2, QStringLiteral("N-1")));
  lista.tomaCaducidad(2, QDate(2028, 6, 30));
  lista.tomaUnidades(2, 1);
  EXPECT_EQ(lista.pieLotes(), QStringLiteral("3 lotes"));
  EXPECT_DOUBLE_EQ(lista.unidades(), 2.1235 + 3 + 1);
  EXPECT_EQ(lista.filas().size(), 4u);  // and a blank row to type on

  const auto antes = discretos().size();
  ASSERT_TRUE(lista.acepta());
  EXPECT_EQ(discretos().size(), antes + 1);  // only N-1 is new
  QStringList d;
  for (const FilaDiscreto& f : lista.desglose())
    d << QStringLiteral("%1|%2|%3|%4|%5").arg(f.clave).arg(f.unidades).arg(f.tipo).arg(f.cons).arg(
        f.idNum == 8001 || f.idNum == 8002 ? QString::number(f.idNum) : QStringLiteral("nuevo"));
  EXPECT_EQ(d, QStringList({QStringLiteral("L-001|2.1235|L|1|8001"), QStringLiteral("L-002|3|L|2|8002"),
                            QStringLiteral("N-1|1|L|3|nuevo")}));
  // The new lot is stored with its typed expiry; the known ones keep theirs.
  EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE, FECHA FROM ARTICULOS_DISCRETOS WHERE CLAVE IN ('L-002', 'N-1') ORDER BY 1")),
            QStringList({QStringLiteral("L-002|2027-02-28"), QStringLiteral("N-1|2028-06-30")}));
}

TEST_F(ListasTest, UnLoteRechazadoAlAceptarNoGuardaNingunoNiDaIds) {
  rechazaInsercion(QStringLiteral("N-2"));
  ListaLotes lista(store_, kArticulo, kAqui);
  lista.aseguraBlanca();
  for (const char* c : {"N-1", "N-2", "N-3"}) {
    const int fila = static_cast<int>(lista.filas().size()) - 1;
    EXPECT_FALSE(lista.tomaClave(fila, QString::fromLatin1(c)));
    lista.tomaUnidades(fila, 1);
  }
  const auto antes = discretos();
  const QString filas = resumen(lista);
  std::optional<comun::Rechazo> r = rechazo([&] { lista.acepta(); });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->tipo(), comun::Rechazo::Tipo::Error);
  EXPECT_EQ(discretos(), antes);
  EXPECT_EQ(resumen(lista), filas);
  EXPECT_TRUE(lista.desglose().empty());

  permite();
  ASSERT_TRUE(lista.acepta());
  EXPECT_EQ(lista.desglose().size(), 3u);
  EXPECT_EQ(discretos().size(), antes.size() + 3);
}

TEST_F(ListasTest, LasUnidadesVaciasSeBorranYUnaListaVaciadaConservaUnaFilaEnBlanco) {
  ListaLotes lista(store_, kArticulo, kAqui);
  lista.carga({{8001, kArticulo, 2, QStringLiteral("L-001"), QStringLiteral("L"), QDate(2027, 1, 31), 4, 620},
               {8021, kOtroArticulo, 1, QStringLiteral("L-009"), QStringLiteral("L"), {}, 5, 621}});
  EXPECT_EQ(lista.Cons(), 1);
  EXPECT_EQ(lista.pieLotes(), QStringLiteral("1 lote"));
  lista.tomaUnidades(0, std::nullopt);
  EXPECT_DOUBLE_EQ(lista.unidades(), 0);
  lista.borra(0);
  EXPECT_EQ(lista.filas().size(), 1u);
  EXPECT_EQ(lista.pieLotes(), QStringLiteral("0 lotes"));
  EXPECT_TRUE(lista.acepta());  // a blank row is a row
  EXPECT_TRUE(lista.desglose().empty());
  ListaLotes vacia(store_, kArticulo, kAqui);
  EXPECT_FALSE(vacia.acepta());
}

// The same answers whether the list asks the server for each serial or
// judges it by the article's keys read when the dialog opened (a key they
// lack, X-1 and X-9, is still looked up).
class SeriesTest : public ListasTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SeriesTest, UnaSerieEnExistenciaAquiSeRechazaTecleadaOElegidaYLasDemasSeAceptan) {
  ListaSeries lista(store_, kArticulo, kAqui);
  if (GetParam()) lista.conoce(store_.SeriesArticulo(kArticulo, kAqui));
  lista.aseguraBlanca();
  struct Caso {
    const char* clave;
    bool elegida;     // picked with F4
    const char* aviso;  // "" accepted
  };
  const Caso casos[] = {
      {"S-1", false, "La serie ya se encuentra asignada al artículo."},
      {"S-1", true, "La serie ya se encuentra asignada al artículo."},
      {"L-001", true, "La serie no existe"},
      {"X-9", true, "La serie no existe"},
      {"S-2", false, ""},  // known in the other warehouse
      {"S-2", true, "El número de serie ya está en la lista"},
      {"S-3", true, ""},   // sold here, received again
      {"X-1", false, ""},  // unknown: stored at acceptance
      {"X-1", false, "El número de serie ya está en la lista"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.clave) + (c.elegida ? " F4" : ""));
    lista.aseguraBlanca();
    const int fila = static_cast<int>(lista.filas().size()) - 1;
    const QString clave = QString::fromLatin1(c.clave);
    const auto r = c.elegida ? lista.eligeSerie(fila, clave) : lista.tomaClave(fila, clave);
    EXPECT_EQ(r ? r->texto() : QString(), QString::fromUtf8(c.aviso));
    if (r) {
      EXPECT_EQ(r->tipo(), comun::Rechazo::Tipo::Aviso);
    }
  }
  EXPECT_EQ(lista.pieSeries(), QStringLiteral("3 números de serie"));
  const auto antes = catalogo();
  lista.acepta();
  QStringList d;
  for (const FilaDiscreto& f : lista.desglose()) d << QStringLiteral("%1=%2").arg(f.clave).arg(f.idNum);
  EXPECT_EQ(d, QStringList({QStringLiteral("S-2=8012"), QStringLiteral("S-3=8013"),
                            QStringLiteral("X-1=%1").arg(antes + 1)}));
  EXPECT_EQ(filas(QStringLiteral("SELECT TIPO, FECHA FROM ARTICULOS_DISCRETOS WHERE CLAVE = 'X-1'")),
            QStringList{QStringLiteral("S|-")});
}

INSTANTIATE_TEST_SUITE_P(PorServidorOConocidas, SeriesTest, ::testing::Bool());

TEST_F(ListasTest, LasSeriesCargadasFijanElConsecutivoYUnaListaSinSeriesSeAceptaVacia) {
  ListaSeries lista(store_, kArticulo, kAqui);
  lista.carga({{8012, kArticulo, 1, QStringLiteral("S-2"), QStringLiteral("S"), {}, 7, 630}});
  lista.aseguraBlanca();
  EXPECT_EQ(resumen(lista), QStringLiteral("S-2=8012#7 =-#8"));
  EXPECT_EQ(lista.pieSeries(), QStringLiteral("1 número de serie"));
  lista.borra(0);
  lista.borra(0);
  EXPECT_EQ(lista.filas().size(), 1u);  // an emptied list keeps a blank row
  lista.acepta();
  EXPECT_TRUE(lista.desglose().empty());
}

}  // namespace
