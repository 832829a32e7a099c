// Taking the next purchase folio of a series: taken folios skipped, the
// series left at the folio used plus one, nothing stored without a series,
// and never one folio for two stations.

#include "apoyo/erp_temporal.h"
#include "comun/folios_compras.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using comun::Rechazo;
using erp::Base;

class FoliosCompras : public ::testing::Test {
 protected:
  FoliosCompras() { erp_.conecta(sesion_); }
  ~FoliosCompras() override { comun::Sesion::instalar(nullptr); }

  // Committed, as set-up the test starts from.
  void ejecuta(const QString& sql, const std::vector<std::pair<QString, fb::Valor>>& binds = {}) {
    comun::UnidadTrabajo(sesion_).corre([&] {
      fb::Query q(sesion_.fbDatabase, sesion_.fbUpdateTrans);
      q.setSql(sql);
      for (const auto& [n, v] : binds) q.bind(n, v);
      q.exec();
    });
  }
  void serie(const QString& tipo, const QString& s, int consecutivo) {
    ejecuta(QStringLiteral("delete from folios_compras where tipo_docto = :t and serie = :s"),
            {{QStringLiteral("t"), tipo}, {QStringLiteral("s"), s}});
    ejecuta(QStringLiteral("insert into folios_compras (folio_compras_id, tipo_docto, serie, consecutivo) "
                           "values (-1, :t, :s, :c)"),
            {{QStringLiteral("t"), tipo}, {QStringLiteral("s"), s}, {QStringLiteral("c"), consecutivo}});
  }
  void documento(const QString& tipo, const QString& folio) {
    ejecuta(QStringLiteral("insert into doctos_cm (docto_cm_id, tipo_docto, folio, fecha, proveedor_id, almacen_id, "
                           "moneda_id, estatus) values (gen_id(id_doctos, 1), :t, :f, current_date, 511, 19, 1, 'N')"),
            {{QStringLiteral("t"), tipo}, {QStringLiteral("f"), folio}});
  }
  // What another station reads: only what was committed.
  int consecutivo(const QString& tipo, const QString& s) {
    const auto v = erp_.valor(Base::Empresa,
                              QStringLiteral("select consecutivo from folios_compras where tipo_docto = :t and "
                                             "serie = :s"),
                              {{QStringLiteral("t"), tipo}, {QStringLiteral("s"), s}});
    return v ? v->aInt() : -1;
  }
  comun::FolioTomado toma(comun::Sesion& s, const QString& tipo, const QString& serie) {
    return comun::UnidadTrabajo(s).corre([&] { return comun::TomaFolioCompra(s, tipo, serie); });
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
};

TEST_F(FoliosCompras, TomaElSiguienteLibreYDejaLaSerieEnElUsadoMasUno) {
  struct Caso {
    const char* tipo;
    const char* serie;
    int consecutivo;
    std::vector<std::pair<const char*, const char*>> tomados;  // (type, folio) already stored
    const char* folio;
    int siguiente;
  } casos[] = {
      {"C", "A", 15, {}, "A00000015", 16},
      {"C", "@", 15, {}, "000000015", 16},
      {"O", "ABC", 15, {}, "ABC000015", 16},
      {"C", "B", 15, {{"C", "B00000015"}, {"C", "B00000016"}, {"C", "B00000018"}}, "B00000017", 18},
      {"R", "D", 7, {{"C", "D00000007"}, {"O", "D00000007"}}, "D00000007", 8},  // other types' folios are free
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.folio);
    serie(c.tipo, c.serie, c.consecutivo);
    for (const auto& [tipo, folio] : c.tomados) documento(tipo, folio);
    const comun::FolioTomado f = toma(sesion_, c.tipo, c.serie);
    EXPECT_EQ(f.folio, QLatin1String(c.folio));
    EXPECT_EQ(f.numero + 1, c.siguiente);
    EXPECT_EQ(consecutivo(c.tipo, c.serie), c.siguiente);
  }
}

// Without a series row the unit ends in the text the user reads, and nothing it wrote stays.
TEST_F(FoliosCompras, SinSerieRechazaYNoGuardaNada) {
  serie(QStringLiteral("C"), QStringLiteral("A"), 15);
  try {
    comun::UnidadTrabajo(sesion_).corre([&] {
      comun::TomaFolioCompra(sesion_, QStringLiteral("C"), QStringLiteral("A"));
      comun::TomaFolioCompra(sesion_, QStringLiteral("O"), QStringLiteral("ZZ"));
    });
    FAIL() << "the unit completed";
  } catch (const Rechazo& r) {
    EXPECT_EQ(r.tipo(), Rechazo::Tipo::Error);
    EXPECT_EQ(r.texto(), QStringLiteral("Favor de especificar las series de compras en la configuración."));
    EXPECT_EQ(r.titulo(), QStringLiteral("Error"));
  }
  EXPECT_EQ(consecutivo(QStringLiteral("C"), QStringLiteral("A")), 15);
}

// A second station taking from the series while the first one's unit is open is refused at once;
// once the first commits, the second gets the next folio.
TEST_F(FoliosCompras, DosEstacionesNuncaCompartenUnFolio) {
  serie(QStringLiteral("C"), QStringLiteral("A"), 15);
  comun::Sesion otra;
  erp_.conecta(otra);
  comun::Sesion::instalar(&sesion_);
  sesion_.fbUpdateTrans.start();
  const comun::FolioTomado primera = comun::TomaFolioCompra(sesion_, QStringLiteral("C"), QStringLiteral("A"));
  EXPECT_EQ(primera.folio, QStringLiteral("A00000015"));
  try {
    toma(otra, QStringLiteral("C"), QStringLiteral("A"));
    ADD_FAILURE() << "the second station took a folio";
  } catch (const Rechazo& r) {
    EXPECT_EQ(r.tipo(), Rechazo::Tipo::ErrorDatos) << r.texto().toStdString();
  }
  sesion_.fbUpdateTrans.commit();
  EXPECT_EQ(toma(otra, QStringLiteral("C"), QStringLiteral("A")).folio, QStringLiteral("A00000016"));
  EXPECT_EQ(consecutivo(QStringLiteral("C"), QStringLiteral("A")), 17);
}

}  // namespace
