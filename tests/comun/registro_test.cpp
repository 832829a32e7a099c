// The settings store over KVR_REGISTRO: the folder path, the folder cache,
// reads that create what is missing, and the commits of the shared
// statements that every insert and update makes.

#include "apoyo/erp_temporal.h"
#include "comun/kvr_registro_apoyo.h"
#include "comun/registro.h"
#include "comun/sesion.h"

#include "apoyo/impresion_qt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using erp::Base;

class RegistroTest : public ::testing::Test {
 protected:
  RegistroTest() : erp_(apoyo::ErpTemporal::Opciones{.conDemo = false}) {
    apoyo::CreaKvrRegistro(erp_);
    erp_.conecta(sesion_);
  }

  QStringList filas() const { return apoyo::FilasKvrRegistro(erp_); }

  int registroId(const QString& nombre) const {
    auto v = erp_.valor(Base::Empresa, QStringLiteral("select registro_id from kvr_registro where nombre = :n"),
                        {{QStringLiteral("n"), nombre}});
    return v ? v->aInt() : 0;
  }

  std::int64_t generador() const {
    return erp_.valor(Base::Empresa, QStringLiteral("select gen_id(gen_kvr_registro, 0) from rdb$database"))->aInt64();
  }

  // A statement of a caller's unit of work, left pending on the update transaction.
  void trabajoPendiente() {
    comun::StartUpdate();
    sesion_.Query.setSql(QStringLiteral("update registry set valor = 'P' where nombre = 'METODO_COSTEO'"));
    sesion_.Query.exec();
  }
  bool trabajoConfirmado() const {
    return erp_.valor(Base::Empresa, QStringLiteral("select valor from registry where nombre = 'METODO_COSTEO'"))
               ->aString() == QStringLiteral("P");
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
};

TEST_F(RegistroTest, AReadOfAMissingValueLeavesItsFoldersAndAnEmptyValueBehind) {
  EXPECT_EQ(comun::LeeRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                               QStringLiteral("FiltroEstatusFis")),
            QString());
  EXPECT_EQ(filas(), (QStringList{QStringLiteral("Quolmera|F|-|<null>"), QStringLiteral("Inventarios|F|Quolmera|<null>"),
                                  QStringLiteral("ANA|F|Inventarios|<null>"), QStringLiteral("FiltroEstatusFis|V|ANA|")}));
}

TEST_F(RegistroTest, ReadingItAgainRunsOnlyTheSelectAndCommitsNothing) {
  comun::LeeRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                     QStringLiteral("FiltroEstatusFis"));
  const std::int64_t ids = generador();
  trabajoPendiente();

  EXPECT_EQ(comun::LeeRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                               QStringLiteral("FiltroEstatusFis")),
            QString());
  // No update and no insert ran: either would have committed the pending work.
  EXPECT_TRUE(sesion_.fbUpdateTrans.activa());
  EXPECT_FALSE(trabajoConfirmado());
  EXPECT_EQ(generador(), ids);
  comun::RollbackUpdate();
  EXPECT_EQ(filas().size(), 4);
}

// The program's design: the shared statements commit the update transaction
// after every insert and update, so a settings write inside a unit of work
// commits that unit (the count save relies on it).
TEST_F(RegistroTest, EveryInsertOrUpdateCommitsTheCallersPendingUnitOfWork) {
  struct Caso {
    const char* nombre;
    std::function<void()> accion;
    bool confirma;
  };
  const Caso casos[] = {
      {"write", [] { comun::GuardaRegistroSN(QStringLiteral("ANA"), QStringLiteral("Inventarios"), {}, QStringLiteral("Sonido"), true); }, true},
      {"read that creates", [] { comun::LeeRegistro({}, QStringLiteral("Inventarios"), {}, QStringLiteral("com")); }, true},
      {"read of what exists", [] { comun::LeeRegistro({}, QStringLiteral("Inventarios"), {}, QStringLiteral("com")); }, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    erp_.ejecuta(Base::Empresa, QStringLiteral("update registry set valor = 'C' where nombre = 'METODO_COSTEO'"));
    trabajoPendiente();
    c.accion();
    EXPECT_EQ(trabajoConfirmado(), c.confirma);
    // (After a commit the store's next select starts the transaction again.)
    if (!c.confirma) {
      EXPECT_TRUE(sesion_.fbUpdateTrans.activa());
    }
    comun::RollbackUpdate();
  }
}

TEST_F(RegistroTest, AWriteOverwritesAndTheReadGivesItBack) {
  QString valor = QStringLiteral("A000000007");
  comun::ValorRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QString(), QStringLiteral("Folio Inventario"), valor, false);
  valor = QStringLiteral("A000000008");
  comun::ValorRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QString(), QStringLiteral("Folio Inventario"), valor, false);
  comun::GuardaRegistroSN(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QString(), QStringLiteral("Imprimir"), false);

  // The empty middle folder is skipped: ANA lives right under Quolmera.
  EXPECT_EQ(filas(), (QStringList{QStringLiteral("Quolmera|F|-|<null>"), QStringLiteral("ANA|F|Quolmera|<null>"),
                                  QStringLiteral("Folio Inventario|V|ANA|A000000008"), QStringLiteral("Imprimir|V|ANA|N")}));

  // A read first empties what the caller had in the variable.
  valor = QStringLiteral("basura");
  comun::ValorRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QString(), QStringLiteral("Folio Inventario"), valor, true);
  EXPECT_EQ(valor, QStringLiteral("A000000008"));

  // A null VALOR reads as an empty text.
  erp_.ejecuta(Base::Empresa, QStringLiteral("update kvr_registro set valor = null where nombre = 'Imprimir'"));
  valor = QStringLiteral("basura");
  comun::ValorRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QString(), QStringLiteral("Imprimir"), valor, true);
  EXPECT_EQ(valor, QString());
}

TEST_F(RegistroTest, ACachedPathIssuesNoFolderStatements) {
  comun::GuardaRegistroSN(QStringLiteral("ANA"), QStringLiteral("Harnelo"), QStringLiteral("ComprasHarnelo"), QStringLiteral("orden_tipo"), true);
  const int carpeta = registroId(QStringLiteral("ANA"));
  ASSERT_GT(carpeta, 0);
  // With the folders gone from the table, a write that still looked them up
  // would create them again; the cached path goes straight to the value.
  erp_.ejecuta(Base::Empresa, QStringLiteral("delete from kvr_registro where tipo = 'F'"));

  QString valor = QStringLiteral("folio");
  comun::ValorRegistro(QStringLiteral("ANA"), QStringLiteral("Harnelo"), QStringLiteral("ComprasHarnelo"), QStringLiteral("orden_val"), valor, false);
  // The cache key compares without regard to case.
  valor = QStringLiteral("x");
  comun::ValorRegistro(QStringLiteral("ana"), QStringLiteral("HARNELO"), QStringLiteral("comprasharnelo"), QStringLiteral("otro"), valor, false);

  const QString padre = u'#' + QString::number(carpeta);
  EXPECT_EQ(filas(), (QStringList{QStringLiteral("orden_tipo|V|") + padre + QStringLiteral("|S"),
                                  QStringLiteral("orden_val|V|") + padre + QStringLiteral("|folio"),
                                  QStringLiteral("otro|V|") + padre + QStringLiteral("|x")}));

  // The cache belongs to the run: a new session looks the folders up again.
  comun::Sesion otra;
  erp_.conecta(otra);
  comun::GuardaRegistroSN(QStringLiteral("ANA"), QStringLiteral("Harnelo"), QStringLiteral("ComprasHarnelo"), QStringLiteral("orden_tipo"), false);
  EXPECT_EQ(filas().filter(QStringLiteral("|F|")).size(), 3);
  comun::Sesion::instalar(&sesion_);
}

TEST_F(RegistroTest, ABatchReadGivesWhatOneReadEachGivesAndCreatesOnlyWhatIsMissing) {
  QString valor = QStringLiteral("S");
  comun::ValorRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"), QStringLiteral("CostoManual"), valor, false);
  valor = QStringLiteral("19");
  comun::ValorRegistro({}, QStringLiteral("Inventarios"), {}, QStringLiteral("AlmacenLocalizacion"), valor, false);
  valor = QStringLiteral("A");
  comun::ValorRegistro(QStringLiteral("ANA"), QStringLiteral("Harnelo"), QStringLiteral("Compras"), QStringLiteral("col"), valor, false);
  valor = QStringLiteral("000012");
  comun::ValorRegistro({}, {}, {}, QStringLiteral("InvKVR_DB"), valor, false);
  QString vacio;
  comun::ValorRegistro({}, QStringLiteral("Inventarios"), {}, QStringLiteral("Nulo"), vacio, false);
  erp_.ejecuta(Base::Empresa, QStringLiteral("update kvr_registro set valor = null where nombre = 'Nulo'"));
  const std::vector<comun::ClaveRegistro> claves = {
      {QStringLiteral("Quolmera"), QStringLiteral("Inventarios"), {}, QStringLiteral("CostoManual")},
      {QStringLiteral("Inventarios"), {}, {}, QStringLiteral("AlmacenLocalizacion")},
      {QStringLiteral("Harnelo"), QStringLiteral("Compras"), QStringLiteral("ANA"), QStringLiteral("col")},
      {{}, {}, {}, QStringLiteral("InvKVR_DB")},
      {QStringLiteral("Inventarios"), {}, {}, QStringLiteral("Nulo")},
      {QStringLiteral("Inventarios"), {}, {}, QStringLiteral("Falta")},        // a value not stored yet
      {QStringLiteral("Etiquetas"), {}, {}, QStringLiteral("Precio promo")},  // nor its folder
      {QStringLiteral("Harnelo"), QStringLiteral("Compras"), QStringLiteral("ANA"), QStringLiteral("col")},
  };
  const QStringList antes = filas();
  sesion_.cacheCarpetas.clear();
  EXPECT_EQ(comun::LeeRegistros(claves),
            (QStringList{QStringLiteral("S"), QStringLiteral("19"), QStringLiteral("A"), QStringLiteral("000012"), QString(),
                         QString(), QString(), QStringLiteral("A")}));
  // What a read of each leaves behind: the missing value and folder, nothing else.
  QStringList despues = filas();
  for (const QString& f : antes) despues.removeOne(f);
  EXPECT_EQ(despues, (QStringList{QStringLiteral("Falta|V|Inventarios|"), QStringLiteral("Etiquetas|F|-|<null>"),
                                  QStringLiteral("Precio promo|V|Etiquetas|")}));
  QStringList unaPorUna;
  for (const comun::ClaveRegistro& c : claves) unaPorUna << comun::LeeRegistro(c.c3, c.c1, c.c2, c.nombre);
  EXPECT_EQ(comun::LeeRegistros(claves), unaPorUna);
}

// The reads share one prepared statement of a few places: more top-level
// names than it holds, and then fewer again, each give what reads one by one give.
TEST_F(RegistroTest, ReadsOfManyOrFewTopLevelNamesGiveWhatSingleReadsGive) {
  std::vector<comun::ClaveRegistro> muchas;
  for (int i = 0; i < 11; ++i) {
    QString valor = QString::number(100 + i);
    const QString raiz = QStringLiteral("Raiz%1").arg(i);
    comun::ValorRegistro({}, raiz, {}, QStringLiteral("v"), valor, false);
    muchas.push_back({raiz, {}, {}, QStringLiteral("v")});
  }
  QStringList esperadas;
  for (int i = 0; i < 11; ++i) esperadas << QString::number(100 + i);
  for (const std::size_t n : {std::size_t{11}, std::size_t{2}, std::size_t{9}, std::size_t{1}}) {
    SCOPED_TRACE(n);
    sesion_.cacheCarpetas.clear();
    const std::vector<comun::ClaveRegistro> claves(muchas.begin(), muchas.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(comun::LeeRegistros(claves), esperadas.mid(0, static_cast<qsizetype>(n)));
  }
}

TEST_F(RegistroTest, ARootLevelValueLivesUnderParentZeroAndIsNeverCached) {
  QString valor = QStringLiteral("000012");
  comun::ValorRegistro(QString(), QString(), QString(), QStringLiteral("InvKVR_DB"), valor, false);
  EXPECT_EQ(comun::LeeRegistro(QString(), QString(), QString(), QStringLiteral("InvKVR_DB")), QStringLiteral("000012"));
  EXPECT_EQ(filas(), QStringList{QStringLiteral("InvKVR_DB|V|-|000012")});
  EXPECT_TRUE(sesion_.cacheCarpetas.isEmpty());
}

// "Zoë ő € 日本" was stored as "Zoë ? € ??" without a word.
TEST_F(RegistroTest, AValueWindows1252CannotHoldIsRefusedAndNothingIsWritten) {
  QString valor = QStringLiteral("antes");
  comun::ValorRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QString(), QStringLiteral("Nombre"), valor, false);
  const QStringList antes = filas();
  trabajoPendiente();
  for (const QString& carpeta : {QStringLiteral("Quolmera"), QStringLiteral("Nueva")}) {
    SCOPED_TRACE(carpeta.toStdString());
    valor = QStringLiteral("Zoë ő € 日本");
    try {
      comun::ValorRegistro(QStringLiteral("ANA"), carpeta, QString(), QStringLiteral("Nombre"), valor, false);
      ADD_FAILURE() << "accepted";
    } catch (const fb::Error& e) {
      EXPECT_TRUE(e.texto().contains(QStringLiteral("\"ő\" (U+0151)"))) << e.texto().toStdString();
    }
  }
  EXPECT_EQ(filas(), antes);  // neither the value nor a new folder
  EXPECT_FALSE(trabajoConfirmado());  // no settings statement ran to commit it
  comun::RollbackUpdate();
  valor = QStringLiteral("Zoë €");  // what Windows-1252 holds is stored as it is
  comun::ValorRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QString(), QStringLiteral("Nombre"), valor, false);
  EXPECT_EQ(comun::LeeRegistro(QStringLiteral("ANA"), QStringLiteral("Quolmera"), QString(), QStringLiteral("Nombre")),
            QStringLiteral("Zoë €"));
}

TEST_F(RegistroTest, DatabaseErrorsReachTheCaller) {
  // NOMBRE holds 50 characters.
  EXPECT_THROW(comun::LeeRegistro(QString(), QString(51, u'x'), QString(), QStringLiteral("v")), fb::Error);
  QString valor(101, u'y');  // VALOR holds 100
  EXPECT_THROW(comun::ValorRegistro(QString(), QStringLiteral("Inventarios"), QString(), QStringLiteral("v"), valor, false), fb::Error);
}

}  // namespace
