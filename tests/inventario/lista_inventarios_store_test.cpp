// The list of count documents' reads: the status each count shows (worked
// out from its own status and the linked ERP document), the status, period
// and warehouse filters, and the counts whose branch matches no branch row.

#include "lista_inventarios_fixture.h"

#include "inventario/lista_inventarios_store.h"

#include <QSet>

namespace conteo_test {
namespace {

using inventario::CodigoEstatus;
using inventario::FiltroLista;
using inventario::ListaInventariosStore;
using inventario::OrigenEstatus;
using inventario::TextoEstatus;
namespace campo = inventario::campo_lista;

struct CasoEstatus {
  const char* caso;
  const char* propio;
  std::optional<DocErp> erp;
  char codigo;
  const char* texto;
};

const DocErp kAbierto{};
const DocErp kAplicado{QStringLiteral("N"), QStringLiteral("S")};
const DocErp kCancelado{QStringLiteral("S"), QStringLiteral("N")};
const DocErp kCanceladoYAplicado{QStringLiteral("S"), QStringLiteral("S")};
const DocErp kBorrado{QStringLiteral("N"), QStringLiteral("N"), true};

const CasoEstatus kCasos[] = {
    {"pending, never sent", "P", std::nullopt, 'P', "Pendiente"},
    {"sent, its ERP document deleted", "E", kBorrado, 'P', "Pendiente"},
    {"sent, ERP document open", "E", kAbierto, 'E', "Enviado"},
    {"sent, ERP document applied", "E", kAplicado, 'A', "Aplicado"},
    {"sent, ERP document cancelled", "E", kCancelado, 'C', "Cancelado"},
    {"sent, ERP document cancelled after applying", "E", kCanceladoYAplicado, 'C', "Cancelado"},
    {"own C wins over an applied ERP document", "C", kAplicado, 'C', "Cancelado"},
    {"own C without an ERP document", "C", std::nullopt, 'C', "Cancelado"},
    {"a status of its own, ERP document open", "X", kAbierto, 'X', "X"},
};

OrigenEstatus origenDe(const CasoEstatus& c) {
  const bool conDoc = c.erp && !c.erp->borrado;
  return {QString::fromLatin1(c.propio), conDoc, conDoc ? c.erp->cancelado : QString(),
          conDoc ? c.erp->aplicado : QString()};
}

TEST(EstatusConteo, TheStatusComesFromTheCountAndItsErpDocument) {
  for (const CasoEstatus& c : kCasos) {
    const OrigenEstatus o = origenDe(c);
    const QString codigo = CodigoEstatus(o);
    EXPECT_EQ(codigo, QString(QChar(c.codigo))) << c.caso;
    EXPECT_EQ(TextoEstatus(codigo, o.canceladoErp), QString::fromLatin1(c.texto)) << c.caso;
  }
  // A code of its own shows as it is; an ERP document cancelled shows "Cancelado" whatever the code.
  EXPECT_EQ(TextoEstatus(QStringLiteral("X"), QStringLiteral("N")), QStringLiteral("X"));
  EXPECT_EQ(TextoEstatus(QStringLiteral("E"), QStringLiteral("S")), QStringLiteral("Cancelado"));
}

class ListaStoreTest : public ListaFixture {
 protected:
  // "folio=status text" of every row a load with `f` lists, in its order.
  QStringList lista(const FiltroLista& f) {
    datos::MemTable m;
    ListaInventariosStore(sesion_.fbDatabase, sesion_.fbViewTrans).Carga(m, f);
    QStringList r;
    for (int i = 0; i < m.recordCount(); ++i)
      r << m.valueAt(i, campo::Folio_Completo).toString() + u'=' + m.valueAt(i, campo::Estatus).toString();
    return r;
  }
  static FiltroLista conEstatus(QChar e) {
    FiltroLista f;
    f.estatus = e;
    return f;
  }
};

// The statement filters on the status it works out; the rows show the status
// CodigoEstatus works out. Both must agree on every case.
TEST_F(ListaStoreTest, TheStatusFilterListsTheCountsThatShowThatStatus) {
  QStringList todos;
  int n = 0;
  for (const CasoEstatus& c : kCasos) {
    const QString folio = QStringLiteral("F%1").arg(++n, 8, 10, QLatin1Char('0'));
    conteo(folio, QString::fromLatin1(c.propio), QDate(2024, 5, n), c.erp);
    todos << folio + u'=' + QString::fromLatin1(c.texto);
  }
  EXPECT_EQ(lista(conEstatus(inventario::estatus_lista::Todos)), todos);
  for (const char codigo : {'P', 'E', 'A', 'C'}) {
    QStringList esperadas;
    for (int i = 0; i < static_cast<int>(std::size(kCasos)); ++i)
      if (kCasos[i].codigo == codigo) esperadas << todos[i];
    EXPECT_EQ(lista(conEstatus(QChar(codigo))), esperadas) << codigo;
  }
  // The value is a parameter: the statement carries no status letter of its own.
  EXPECT_TRUE(ListaInventariosStore::Sentencia(conEstatus(u'E')).contains(QStringLiteral("estatus = :estatus")));
}

TEST_F(ListaStoreTest, CountsWithoutAMatchingBranchAreListedWithAnEmptyBranch) {
  conteo(QStringLiteral("F00000001"), QStringLiteral("P"), QDate(2024, 5, 1), std::nullopt, kAlmacen, 0);
  conteo(QStringLiteral("F00000002"), QStringLiteral("P"), QDate(2024, 5, 2), std::nullopt, kAlmacen, 777);
  conteo(QStringLiteral("F00000003"), QStringLiteral("P"), QDate(2024, 5, 3), std::nullopt, kAlmacen, QVariant());
  datos::MemTable m;
  ASSERT_EQ(ListaInventariosStore(sesion_.fbDatabase, sesion_.fbViewTrans).Carga(m, {}), 3);
  EXPECT_EQ(m.valueAt(0, campo::Sucursal).toString(), QStringLiteral("Sin sucursal"));
  EXPECT_EQ(m.valueAt(1, campo::Sucursal_Id).toInt(), 777);
  EXPECT_FALSE(m.valueAt(1, campo::Sucursal).isValid());
  // The row as the list shows it.
  EXPECT_EQ(m.valueAt(0, campo::Folio).toString(), QStringLiteral("F1"));
  EXPECT_EQ(m.valueAt(0, campo::Almacen).toString(), QStringLiteral("Almacén general"));
  EXPECT_EQ(m.valueAt(0, campo::Fecha).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
  EXPECT_EQ(m.valueAt(0, campo::Fecha_Documento).toDate(), QDate(2024, 5, 1));
  EXPECT_FALSE(m.valueAt(0, campo::Seleccion).toBool());
}

TEST_F(ListaStoreTest, PeriodAndWarehouseNarrowTheListBothEndsIncluded) {
  for (int dia : {9, 10, 20, 21})
    conteo(QStringLiteral("F%1").arg(dia), QStringLiteral("P"), QDate(2024, 5, dia));
  conteo(QStringLiteral("F15"), QStringLiteral("P"), QDate(2024, 5, 15), std::nullopt, kOtroAlmacen);
  FiltroLista f;
  f.periodo = comun::RangoFechas{QDate(2024, 5, 10), QDate(2024, 5, 20)};
  EXPECT_EQ(lista(f), (QStringList{QStringLiteral("F10=Pendiente"), QStringLiteral("F15=Pendiente"),
                                   QStringLiteral("F20=Pendiente")}));
  f.almacen = kOtroAlmacen;
  EXPECT_EQ(lista(f), QStringList{QStringLiteral("F15=Pendiente")});
}

}  // namespace
}  // namespace conteo_test
