// The schema installer on the simulated ERP: a first run over a fresh
// company, a second run over an installed one, the stored version that
// stops it, the failures it skips and those it reports, and what an ordinary
// user of the ERP's role may do afterwards.

#include "apoyo/erp_temporal.h"
#include "apoyo/impresion_qt.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "config/forma_tablas.h"
#include "config/instalador.h"
#include "plataforma/sistema/reloj.h"

#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using config::Instalador;
using erp::Base;
using Resultado = Instalador::Resultado;

// Every row of a statement run as SYSDBA, fields joined by "|" (null as "-").
QStringList filas(const apoyo::ErpTemporal& erp, Base base, const QString& sql) {
  // Opens its own connection and transaction per call, so it sees only committed work and never
  // touches the session's transactions.
  fb::Database db;
  db.conectar(erp.parametros(base));
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(sql);
  q.exec();
  QStringList resultado;
  while (q.fetch()) {
    QStringList campos;
    // Null fields print as "-" so that a null and an empty text stay apart.
    for (int i = 0; i < q.numCampos(); ++i)
      campos << (q.campo(i).esNulo() ? QStringLiteral("-") : q.campo(i).aString());
    resultado << campos.join(u'|');
  }
  tr.commit();
  // Committed to end the read transaction before the connection goes out of scope.
  return resultado;
}

// What the installer leaves in the catalogue and in the rows it writes, in a
// fixed order, so that two states can be compared as a whole.
QStringList estado(const apoyo::ErpTemporal& erp) {
  // The catalogue queries cover columns, indexes, constraints, triggers and procedures with their
  // source, KVR generators and every privilege. The rows of the rights and settings tables follow
  // them.
  QStringList todo;
  const char* empresa[] = {
      "select trim(rdb$relation_name), trim(rdb$field_name), trim(rdb$field_source), rdb$null_flag, "
      "rdb$field_position from rdb$relation_fields where rdb$relation_name starting with 'KVR_' "
      "or rdb$relation_name = 'LIBRES_ARTICULOS' order by 1, 2",
      "select trim(rdb$index_name), trim(rdb$relation_name), rdb$unique_flag from rdb$indices "
      "where rdb$relation_name starting with 'KVR_' order by 1",
      "select trim(rdb$constraint_name), trim(rdb$constraint_type), trim(rdb$relation_name) "
      "from rdb$relation_constraints where rdb$relation_name starting with 'KVR_' order by 1",
      "select trim(rdb$trigger_name), trim(rdb$relation_name), rdb$trigger_type, rdb$trigger_sequence, "
      "rdb$trigger_inactive, rdb$trigger_source from rdb$triggers "
      "where rdb$trigger_name starting with 'KVR_' or rdb$trigger_name = 'TR_KVR_REGISTRO' order by 1",
      "select trim(rdb$procedure_name), rdb$procedure_source from rdb$procedures "
      "where rdb$procedure_name starting with 'KVR_' order by 1",
      "select trim(rdb$generator_name) from rdb$generators where rdb$generator_name containing 'KVR_' order by 1",
      "select trim(rdb$user), trim(rdb$grantor), trim(rdb$privilege), rdb$grant_option, trim(rdb$relation_name), "
      "trim(rdb$field_name), rdb$user_type, rdb$object_type from rdb$user_privileges order by 1, 2, 3, 4, 5, 6, 7, 8",
      "select clave, titulo, depende from kvr_menusistema order by clave",
      "select clave, tag, titulo, sistema from kvr_menubotones order by clave, tag",
      "select tag, lugar, titulo from kvr_menubotondef order by tag, lugar",
      "select nombre, tipo, padre_id, valor from kvr_registro order by nombre",
  };
  // Altering a procedure gives its parameters new system-made domains (and
  // their owner's rights) under new RDB$ numbers: the same shape, other names.
  static const QRegularExpression sistema(QStringLiteral("RDB\\$\\d+"));
  for (const char* sql : empresa) {
    // Names the engine made itself are replaced, so "RDB$123" and "RDB$456" both read "RDB$n".
    // Each part is then sorted, since those rows can no longer be ordered by their names.
    QStringList parte = filas(erp, Base::Empresa, QLatin1String(sql)).replaceInStrings(sistema, QStringLiteral("RDB$n"));
    parte.sort();
    todo << parte;
  }
  // The report folders go last in folder_id order, unsorted, so the order in which folders were
  // created is compared too.
  todo << filas(erp, Base::Config, QStringLiteral("select folder_id, name, parent_id from rb_folder order by folder_id"));
  return todo;
}

class Instalacion : public ::testing::Test {
 protected:
  // Each test gets a fresh ERP built with the given options and a session connected to it.
  explicit Instalacion(apoyo::ErpTemporal::Opciones o = {}) : erp_(o) { erp_.conecta(sesion_); }

  Resultado instala(Instalador& instalador) {
    // The log is emptied first, so bitacora_ holds only the lines of this run.
    bitacora_.clear();
    return instalador.ejecuta();
  }
  Resultado instala() {
    // A new installer per call. The overload that takes an installer lets a test alter its scripts
    // first.
    Instalador instalador = nuevo();
    return instala(instalador);
  }
  Instalador nuevo() {
    // Every log line the installer writes is appended to bitacora_ as it comes.
    return Instalador([this](const QString& linea) { bitacora_ << linea; });
  }

  bool existe(const QString& tabla) {
    // One row means the table exists. The name must be given in upper case, as the catalogue
    // stores it.
    return filas(erp_, Base::Empresa,
                 QStringLiteral("select 1 from rdb$relations where rdb$relation_name = '%1'").arg(tabla))
               .size() == 1;
  }
  QStringList version() {
    // Reads only the top-level (padre_id = 0) value. An empty list means no version is recorded.
    return filas(erp_, Base::Empresa,
                 QStringLiteral("select valor from kvr_registro where nombre = 'InvKVR_DB' and padre_id = 0"));
  }
  // The log without the time in front of each line.
  QStringList textos() const {
    QStringList t;
    static const QRegularExpression hora(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d: "));
    // Removes a leading "hh:mm:ss: ", so "09:07:03: Inicia" becomes "Inicia". A line without that
    // prefix is kept whole.
    for (QString l : bitacora_) t << l.remove(hora);
    return t;
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  QStringList bitacora_;
};

// The eight lines of a run with no failure, with times removed: one line per step, a blank line
// and the closing line.
const QStringList kBitacoraLimpia{
    "Inicia",
    " - Se crearon las tablas",
    " - Se insertaron los datos",
    " - Se crearon los índices",
    " - Se crearon los procedimientos",
    " - Se dieron permisos",
    "",
    "* Terminado *",
};

TEST_F(Instalacion, EmpresaSinRegistroQuedaInstaladaConSuVersion) {
  ASSERT_FALSE(existe(QStringLiteral("KVR_REGISTRO")));
  sistema::RelojFijo reloj(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
  // When the run does not complete, the log is printed so the failing statement can be seen.
  ASSERT_EQ(instala(), Resultado::Completo) << bitacora_.join(u'\n').toStdString();

  EXPECT_EQ(bitacora_.first(), QStringLiteral("09:07:03: Inicia"));
  EXPECT_EQ(textos(), kBitacoraLimpia);
  // "000012" is the version that every complete run in these tests records.
  EXPECT_EQ(version(), QStringList{"000012"});

  for (const char* tabla : {"KVR_REGISTRO", "KVR_PERMISOS", "KVR_MENUSISTEMA", "KVR_MENUBOTONES", "KVR_MENUBOTONDEF",
                            "KVR_INVENTARIO_FISICO", "KVR_INVENTARIO_FISICO_DET", "KVR_INVENTARIO_FISICO_COM",
                            "KVR_TEMPORAL", "KVR_CANT_LETRA", "KVR_CONFIG_COLECTORA", "KVR_ETIQUETAS_COLECTORA"})
    EXPECT_TRUE(existe(QLatin1String(tabla))) << tabla;
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select trim(rdb$procedure_name) from rdb$procedures "
                                 "where rdb$procedure_name starting with 'KVR_' and rdb$procedure_name <> "
                                 "'KVR_CMP_ART_UNO' order by 1")),
            (QStringList{"KVR_CALC_DISP_ARTALM", "KVR_COSTO_ART_ALM", "KVR_GET_DSCTO_ART", "KVR_GUARDA_PERMISO",
                         "KVR_LEE_DOCTOCM", "KVR_LEE_DOCTOCM_DET", "KVR_REVISA_FACTURA_PROV"}));
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select trim(rdb$generator_name) from rdb$generators "
                                 "where rdb$generator_name containing 'KVR_' order by 1")),
            (QStringList{"GEN_KVR_REGISTRO", "KVR_INC_ID", "KVR_IND_ID", "KVR_IN_ID"}));
  // Before insert (type 1), position 0, active, on the table each serves.
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select trim(rdb$trigger_name), trim(rdb$relation_name), rdb$trigger_type, "
                                 "rdb$trigger_sequence, rdb$trigger_inactive from rdb$triggers "
                                 "where rdb$trigger_name starting with 'KVR_' or rdb$trigger_name = 'TR_KVR_REGISTRO' "
                                 "order by 1")),
            (QStringList{"KVR_INVC_ID|KVR_INVENTARIO_FISICO_COM|1|0|0", "KVR_INVD_ID|KVR_INVENTARIO_FISICO_DET|1|0|0",
                         "KVR_INV_ID|KVR_INVENTARIO_FISICO|1|0|0", "TR_KVR_REGISTRO|KVR_REGISTRO|1|0|0"}));
  // The column added to the ERP's article table takes the SI_NO_N domain with a default of 'N'.
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select trim(f.rdb$field_source), cast(f.rdb$default_source as varchar(40)) "
                                 "from rdb$relation_fields f where f.rdb$relation_name = 'LIBRES_ARTICULOS' "
                                 "and f.rdb$field_name = 'CAPTURA_NOTAS'")),
            QStringList{"SI_NO_N|DEFAULT 'N'"});
  // KVR_REGISTRO_K1 is unique, while the index behind the foreign key is not.
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select trim(rdb$index_name), rdb$unique_flag from rdb$indices "
                                 "where rdb$index_name in ('KVR_REGISTRO_K1', 'FK_KVR_INVENTARIO_FISICO_DET_1') "
                                 "order by 1")),
            (QStringList{"FK_KVR_INVENTARIO_FISICO_DET_1|0", "KVR_REGISTRO_K1|1"}));

  // Each report folder under the one before it, the ERP's own folders untouched.
  EXPECT_EQ(filas(erp_, Base::Config,
                  QStringLiteral("select f.name, p.name from rb_folder f left join rb_folder p "
                                 "on p.folder_id = f.parent_id order by f.folder_id")),
            (QStringList{"Inventarios|-", "Formas|Inventarios", "Dornalux|-", "Inventarios|Dornalux",
                         "Formas|Inventarios", "Compras|Dornalux", "Formas|Compras"}));
}

TEST_F(Instalacion, FilasDelCatalogoDePermisos) {
  ASSERT_EQ(instala(), Resultado::Completo);
  // Four top-level groups, each with depende 0.
  EXPECT_EQ(filas(erp_, Base::Empresa, QStringLiteral("select clave, titulo, depende from kvr_menusistema order by 1")),
            (QStringList{"2|Sistema|0", "8|Operación|0", "17|Etiquetas|0", "18|Reportes|0"}));
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select clave, tag, titulo, sistema from kvr_menubotones order by 1, 2")),
            (QStringList{"2|2|Permisos del sistema|INV", "2|10|Configuración del sistema|INV", "8|128|Subir a colectora|INV",
                         "8|129|Compras|INV", "8|131|Movimientos|INV", "8|132|Inventarios|INV",
                         "17|90|Imprimir etiquetas|INV", "18|133|Reporte Diferencias|INV"}));
  // Per module: how many rights, numbered 1..n without gaps (bit n - 1 each).
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select tag, count(*), min(lugar), max(lugar) from kvr_menubotondef "
                                 "group by tag order by tag")),
            (QStringList{"2|2|1|2", "10|2|1|2", "90|5|1|5", "128|3|1|3", "129|22|1|22", "131|8|1|8", "132|10|1|10",
                         "133|3|1|3"}));
  // A sample of rights by module and place, each checked for its exact title.
  struct Derecho {
    int modulo, lugar;
    const char* titulo;
  } muestras[] = {
      {2, 1, "Consultar permisos"},  {10, 2, "Modificar"},          {132, 9, "Enviar Inventario"},
      {132, 10, "Agregar art. no contados"}, {133, 2, "Exportar"},   {131, 8, "Cambiar la fecha"},
      {90, 3, "Exportar a hoja de cálculo"}, {129, 12, "Consulta recepción"}, {129, 21, "Eliminar XML"},
      {129, 22, "Consultar artículos"},      {128, 3, "Subir a la colectora"},
  };
  for (const Derecho& d : muestras) {
    SCOPED_TRACE(d.titulo);
    EXPECT_EQ(filas(erp_, Base::Empresa,
                    QStringLiteral("select titulo from kvr_menubotondef where tag = %1 and lugar = %2")
                        .arg(d.modulo)
                        .arg(d.lugar)),
              QStringList{QString::fromUtf8(d.titulo)});
  }
  // Stored as the ERP's Windows programs store text: one byte per letter.
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select octet_length(titulo) from kvr_menusistema where clave = 8")),
            QStringList{"9"});
}

TEST_F(Instalacion, SegundaCorridaDejaEsquemaFilasYCarpetasComoLaPrimera) {
  ASSERT_EQ(instala(), Resultado::Completo);
  // The whole state after a first run, taken before the hand change below.
  const QStringList primera = estado(erp_);
  // A rights row changed by hand gets its text back.
  erp_.ejecuta(Base::Empresa, QStringLiteral("update kvr_menubotondef set titulo = 'Otro' where tag = 2 and lugar = 1"));

  ASSERT_EQ(instala(), Resultado::Completo) << bitacora_.join(u'\n').toStdString();
  // Statements for objects already in place fail, and the installer passes over those failures
  // without a log line.
  EXPECT_EQ(textos(), kBitacoraLimpia) << "objects already in place are skipped without a word";
  const QStringList segunda = estado(erp_);
  // Equal states mean the changed title was written back and nothing was created twice.
  EXPECT_EQ(segunda, primera);
  // Four folders match: the one Dornalux, the Formas under the ERP's own Inventarios, and the
  // Formas under the installer's Inventarios and Compras.
  EXPECT_EQ(filas(erp_, Base::Config,
                  QStringLiteral("select count(*) from rb_folder where name in ('Dornalux', 'Formas')")),
            QStringList{"4"}) << "one Dornalux, the Formas of its counts and purchases, and the ERP's own";
}

TEST_F(Instalacion, SentenciaQueFallaSeAnotaYLaVersionNoSeEscribe) {
  Instalador instalador = nuevo();
  // The index script is replaced by one statement on a table that does not exist, so exactly one
  // statement fails.
  instalador.reemplazaTexto(QStringLiteral("sIndices"),
                            QStringLiteral("CREATE INDEX KVR_IX_PRUEBA ON KVR_NO_EXISTE (A);"));
  ASSERT_EQ(instala(instalador), Resultado::Incompleto);
  EXPECT_EQ(instalador.fallas(), 1);

  const QStringList t = textos();
  // The failing statement is logged without its closing semicolon.
  const int i = t.indexOf(QStringLiteral("Falló la sentencia: CREATE INDEX KVR_IX_PRUEBA ON KVR_NO_EXISTE (A)"));
  ASSERT_GE(i, 0) << t.join(u'\n').toStdString();
  EXPECT_TRUE(t.value(i + 1).contains(QLatin1String("CREATE INDEX KVR_IX_PRUEBA failed"))) << "the server's text follows";
  // The server's text comes right after the statement, and the step's own line still follows it.
  EXPECT_EQ(t.value(i + 2), QStringLiteral(" - Se crearon los índices"));
  // The run went on: procedures, grants and folders are in place.
  EXPECT_TRUE(t.contains(QStringLiteral("* Terminado *")));
  // The last log line says the run did not complete.
  EXPECT_TRUE(t.last().startsWith(QStringLiteral("No se completó la actualización"))) << t.last().toStdString();
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = 'KVR_GET_DSCTO_ART'")),
            QStringList{"1"});
  EXPECT_EQ(filas(erp_, Base::Config, QStringLiteral("select count(*) from rb_folder where name = 'Dornalux'")),
            QStringList{"1"});
  // An incomplete run records no version, so the schema check keeps asking for an update.
  EXPECT_TRUE(version().isEmpty());

  // A clean run afterwards completes and records the version.
  ASSERT_EQ(instala(), Resultado::Completo) << bitacora_.join(u'\n').toStdString();
  EXPECT_EQ(version(), QStringList{"000012"});
}

TEST_F(Instalacion, TablaViejaQueNoAdmiteLosDatosSeAnota) {
  // A rights table left with titles too short for the rows.
  erp_.ejecuta(Base::Empresa, QStringLiteral("CREATE TABLE KVR_MENUSISTEMA (CLAVE INTEGER NOT NULL PRIMARY KEY, "
                                             "TITULO VARCHAR(5), DEPENDE INTEGER)"));
  ASSERT_EQ(instala(), Resultado::Incompleto);
  const QStringList t = textos();
  const QString fallo = QStringLiteral("Falló la sentencia: UPDATE OR INSERT INTO KVR_MENUSISTEMA");
  const auto fallas = std::count_if(t.begin(), t.end(), [&](const QString& l) { return l.startsWith(fallo); });
  // Each of the four rights groups (Sistema, Operación, Etiquetas, Reportes) has a title longer
  // than five characters. Each upsert therefore fails once, for four failures.
  EXPECT_EQ(fallas, 4) << t.join(u'\n').toStdString();
  EXPECT_TRUE(t.join(u'\n').contains(QLatin1String("string right truncation")));
  EXPECT_TRUE(version().isEmpty());
}

// Tables left in place by an earlier or foreign install whose columns do not
// hold what the program writes: each differing column is its own failure and
// the version is not recorded, so the schema check keeps asking.
TEST_F(Instalacion, TablaEnSuLugarConOtraFormaSeAnotaYLaVersionNoSeEscribe) {
  // KVR_PERMISOS is pre-made with USUARIO as CHAR(8) where the script has VARCHAR(31).
  erp_.ejecuta(Base::Empresa, QStringLiteral("CREATE TABLE KVR_PERMISOS (MODULO INTEGER NOT NULL, USUARIO CHAR(8) "
                                             "NOT NULL, ACCESO INTEGER NOT NULL, PRIMARY KEY (MODULO, USUARIO))"));
  // KVR_TEMPORAL is pre-made with CANTIDAD as INTEGER and PRECIO_UNITARIO as VARCHAR(10). Its two
  // decimal columns match the script.
  erp_.ejecuta(Base::Empresa, QStringLiteral("CREATE TABLE KVR_TEMPORAL (ID INTEGER, CANTIDAD INTEGER, "
                                             "DIFERENCIA DECIMAL(15,2), EXISTENCIA DECIMAL(15,2), "
                                             "PRECIO_UNITARIO VARCHAR(10))"));
  ASSERT_EQ(instala(), Resultado::Incompleto);
  const QStringList t = textos();
  QStringList forma;
  for (const QString& l : t)
    if (l.startsWith(QLatin1String("Forma incorrecta: "))) forma << l.mid(18);
  EXPECT_EQ(forma, (QStringList{"La columna KVR_PERMISOS.USUARIO es CHAR(8), debe ser VARCHAR(31)",
                                "La columna KVR_TEMPORAL.CANTIDAD es INTEGER, debe ser DECIMAL(15,2)",
                                "La columna KVR_TEMPORAL.PRECIO_UNITARIO es VARCHAR(10), debe ser FLOAT"}))
      << t.join(u'\n').toStdString();
  // The closing line is second to last, and the incomplete-run notice after it is last.
  EXPECT_EQ(t.indexOf(QStringLiteral("* Terminado *")), t.size() - 2) << "the check belongs to the scripts' run";
  EXPECT_TRUE(version().isEmpty());
  // The missing TOTAL_PRECIO column was still added to the pre-made table.
  EXPECT_EQ(filas(erp_, Base::Empresa, QStringLiteral("select count(*) from rdb$relation_fields where "
                                                      "rdb$relation_name = 'KVR_TEMPORAL' and rdb$field_name = "
                                                      "'TOTAL_PRECIO'")),
            QStringList{"1"}) << "the rest of the scripts still ran";
}

// The expected shape comes from the table script itself: every table it
// creates, every column it adds, constraints left out.
TEST(FormaTablas, ColumnasDelScriptDeTablas) {
  // The expected columns are read from the text of the table script itself, not from the
  // catalogue.
  const QList<config::ColumnaEsperada> columnas = config::ColumnasDelScript(Instalador().texto(QStringLiteral("sTablas")));
  QStringList todas;
  // A column typed by a domain gets a "*" after its type, as in "LIBRES_ARTICULOS.CAPTURA_NOTAS
  // SI_NO_N*".
  for (const auto& c : columnas) todas << c.tabla + u'.' + c.columna + u' ' + c.tipo + (c.dominio ? "*" : "");
  for (const char* esperada : {"KVR_PERMISOS.USUARIO VARCHAR(31)", "KVR_REGISTRO.TIPO CHAR(1)",
                               "KVR_INVENTARIO_FISICO_DET.CANTIDAD DECIMAL(15,2)",
                               "KVR_INVENTARIO_FISICO_DET.EXISTENCIA FLOAT", "KVR_INVENTARIO_FISICO.VACIO CHAR(10)",
                               "KVR_INVENTARIO_FISICO.SUCURSAL INTEGER", "KVR_INVENTARIO_FISICO.F_ALTA TIMESTAMP",
                               "KVR_MENUBOTONES.SISTEMA VARCHAR(10)", "KVR_ETIQUETAS_COLECTORA.CANTIDAD INTEGER",
                               "KVR_TEMPORAL.TOTAL_PRECIO FLOAT", "KVR_TEMPORAL.IMPRESION INTEGER",
                               "KVR_CANT_LETRA.CANTIDAD_LETRA VARCHAR(150)",
                               "LIBRES_ARTICULOS.CAPTURA_NOTAS SI_NO_N*"})
    EXPECT_TRUE(todas.contains(QLatin1String(esperada))) << esperada << "\n" << todas.join(u'\n').toStdString();
  // No constraint clause may have been read as a column.
  EXPECT_EQ(todas.filter(QRegularExpression(QStringLiteral("\\.(CONSTRAINT|PRIMARY|UNIQUE|FOREIGN|CHECK) "))),
            QStringList{});
  EXPECT_EQ(columnas.size(), 78);
}

TEST(FormaTablas, TiposDelSistemaEnLasPalabrasDelScript) {
  struct Caso {
    int tipo, subtipo, precision, escala, largo;
    const char* texto;
  } casos[] = {
      {8, 0, 0, 0, 4, "INTEGER"},          {7, 0, 0, 0, 2, "SMALLINT"},       {16, 2, 15, -2, 8, "DECIMAL(15,2)"},
      {8, 1, 9, -6, 4, "NUMERIC(9,6)"},    {16, 1, 18, -5, 8, "NUMERIC(18,5)"}, {10, 0, 0, 0, 4, "FLOAT"},
      {27, 0, 0, 0, 8, "DOUBLE PRECISION"}, {37, 0, 0, 0, 31, "VARCHAR(31)"},  {14, 0, 0, 0, 8, "CHAR(8)"},
      {35, 0, 0, 0, 8, "TIMESTAMP"},       {12, 0, 0, 0, 4, "DATE"},          {13, 0, 0, 0, 4, "TIME"},
  };
  // Type, subtype, precision, scale and length give the script's words. Type 16 with subtype 2,
  // precision 15 and scale -2 gives DECIMAL(15,2), while subtype 1, precision 18 and scale -5
  // gives NUMERIC(18,5). The scale is stored negative and printed positive, and text types print
  // their length, so 37 with length 31 gives VARCHAR(31).
  for (const Caso& c : casos)
    EXPECT_EQ(config::TipoDeSistema(c.tipo, c.subtipo, c.precision, c.escala, c.largo), QLatin1String(c.texto));
}

// A company as the installer left it.
class EmpresaInstalada : public Instalacion {
 protected:
  // A company with demo data, no branches and the schema already installed.
  EmpresaInstalada() : Instalacion({.conDemo = true, .conSucursales = false, .instalada = true}) {}
};

TEST_F(EmpresaInstalada, SoloUnaVersionMasNuevaDetieneAlInstalador) {
  struct Caso {
    const char* guardada;
    Resultado resultado;
    const char* despues;
  } casos[] = {
      {"000013", Resultado::Incompatible, "000013"},
      {"000012", Resultado::Completo, "000012"},
      {"000011", Resultado::Completo, "000012"},
      {"", Resultado::Completo, "000012"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardada);
    // The cases run in turn on the same company, and each first sets the stored version.
    erp_.ejecuta(Base::Empresa,
                 QStringLiteral("update kvr_registro set valor = '%1' where nombre = 'InvKVR_DB'").arg(c.guardada));
    // The two rights rows of module 2 are removed first. A run that goes on puts both back, while
    // a refused run leaves none.
    erp_.ejecuta(Base::Empresa, QStringLiteral("delete from kvr_menubotondef where tag = 2"));
    // Only a stored version above the program's is refused. "000011" and an empty value run to
    // completion and are rewritten as "000012", while "000013" stays as it was.
    EXPECT_EQ(instala(), c.resultado);
    EXPECT_EQ(version(), QStringList{QLatin1String(c.despues)});
    const bool corrio = c.resultado != Resultado::Incompatible;
    // A refused run writes nothing at all to the log.
    EXPECT_EQ(bitacora_.isEmpty(), !corrio);
    EXPECT_EQ(filas(erp_, Base::Empresa, QStringLiteral("select count(*) from kvr_menubotondef where tag = 2")),
              QStringList{corrio ? "2" : "0"});
  }
}

TEST_F(Instalacion, VersionMasNuevaEnUnaBaseSinNadaMasNoCreaNada) {
  const QString tablas = QStringLiteral("select trim(rdb$relation_name) from rdb$relations order by 1");
  QStringList antes = filas(erp_, Base::Empresa, tablas);
  // Only the settings table exists, created by hand with a newer version in it.
  erp_.ejecuta(Base::Empresa, QStringLiteral(
      "CREATE TABLE KVR_REGISTRO (REGISTRO_ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(50) NOT NULL, "
      "TIPO CHAR(1) NOT NULL, PADRE_ID INTEGER NOT NULL, VALOR VARCHAR(100));"
      "INSERT INTO KVR_REGISTRO VALUES (1, 'InvKVR_DB', 'V', 0, '000013')"));
  EXPECT_EQ(instala(), Resultado::Incompatible);
  EXPECT_TRUE(bitacora_.isEmpty());
  antes << QStringLiteral("KVR_REGISTRO");
  antes.sort();
  // KVR_REGISTRO is the only table added, and no report folder was created.
  EXPECT_EQ(filas(erp_, Base::Empresa, tablas), antes) << "nothing but the settings table";
  EXPECT_EQ(filas(erp_, Base::Config, QStringLiteral("select count(*) from rb_folder where name = 'Dornalux'")),
            QStringList{"0"});
  EXPECT_EQ(version(), QStringList{"000013"});
}

// The failures that only mean "already there", told apart from the rest by
// what the engine answers to the real statement.
TEST_F(EmpresaInstalada, SoloLoQueYaExisteSeCallaAlRepetir) {
  struct Caso {
    const char* sentencia;
    bool yaExiste;
  } casos[] = {
      {"CREATE TABLE KVR_TEMPORAL (ID INTEGER)", true},
      {"CREATE SEQUENCE KVR_IN_ID", true},
      {"CREATE GENERATOR GEN_KVR_REGISTRO", true},
      {"CREATE UNIQUE INDEX KVR_REGISTRO_K1 ON KVR_REGISTRO (PADRE_ID, NOMBRE)", true},
      {"ALTER TABLE KVR_TEMPORAL ADD TOTAL_PRECIO FLOAT", true},
      {"ALTER TABLE LIBRES_ARTICULOS ADD CAPTURA_NOTAS SI_NO_N", true},
      {"ALTER TABLE KVR_INVENTARIO_FISICO_DET ADD CONSTRAINT FK_KVR_INVENTARIO_FISICO_DET_1 "
       "FOREIGN KEY (KVR_IN_ID) REFERENCES KVR_INVENTARIO_FISICO (KVR_IN_ID)",
       true},
      {"CREATE TABLE KVR_NUEVA (A INTEGER, A INTEGER)", false},
      {"ALTER TABLE KVR_NO_EXISTE ADD A INTEGER", false},
      {"ALTER TABLE KVR_TEMPORAL ADD B TIPO_QUE_NO_EXISTE", false},
      {"CREATE INDEX KVR_IX_PRUEBA ON KVR_NO_EXISTE (A)", false},
      {"GRANT SELECT ON KVR_NO_EXISTE TO USUARIO_MICROSIP", false},
      {"INSERT INTO KVR_PERMISOS (MODULO, USUARIO, ACCESO) VALUES (NULL, 'X', 1)", false},
      {"INSERT INTO KVR_REGISTRO (REGISTRO_ID, NOMBRE, TIPO, PADRE_ID) VALUES (0, 'InvKVR_DB', 'V', 0)", false},
      {"CREATE TABLA KVR_X (A INTEGER)", false},
  };
  fb::Database db;
  db.conectar(erp_.parametros(Base::Empresa));
  fb::Transaction tr(db);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sentencia);
    fb::Query q(db, tr);
    q.setParamCheck(false);
    q.setSql(QLatin1String(c.sentencia));
    try {
      q.exec();
      // Reached only if the statement went through, which this case counts as a test failure.
      tr.commit();
      ADD_FAILURE() << "the statement was meant to fail";
    } catch (const fb::Error& e) {
      // Rolled back so the same transaction can take the next case.
      tr.rollback();
      // yaExiste must answer true only for the "already there" errors, judged from the real error
      // each statement raises.
      EXPECT_EQ(Instalador::yaExiste(e), c.yaExiste) << e.texto().toStdString();
    }
  }
}

// After the installer, a user who logs on with the ERP's role: the engine
// checks that user's grants, embedded or not.
class UsuarioDelRol : public Instalacion {
 protected:
  // Every test here starts from a complete install. The session is then disconnected, and db_
  // connects as the ERP's ordinary user.
  void SetUp() override {
    ASSERT_EQ(instala(), Resultado::Completo);
    sesion_.desconectar();
    db_.conectar(erp_.parametros(Base::Empresa, QLatin1String(apoyo::ErpTemporal::kUsuario)));
  }
  void corre(const QString& sql) {
    fb::Query q(db_, tr_);
    q.setSql(sql);
    q.exec();
    // Every row is fetched before the commit, so a refusal raised while rows are being read also
    // reaches the caller.
    while (q.fetch()) {
    }
    tr_.commit();
  }
  // The engine's text when it refuses `sql`; empty when the statement went through.
  QString rechazo(const QString& sql) {
    // An empty text means the statement went through. On a refusal the transaction is rolled back
    // so the next statement can use it.
    try {
      corre(sql);
      return {};
    } catch (const fb::Error& e) {
      tr_.rollback();
      return e.texto();
    }
  }

  fb::Database db_;
  fb::Transaction tr_{db_};
};

TEST_F(UsuarioDelRol, LeeLasTablasYCorreLosProcedimientosDelPrograma) {
  // kUsuario connects as CAJERO.
  ASSERT_EQ(db_.usuarioConectado(), QStringLiteral("CAJERO"));
  for (const char* tabla : {"KVR_REGISTRO", "KVR_PERMISOS", "KVR_MENUSISTEMA", "KVR_MENUBOTONES", "KVR_MENUBOTONDEF",
                            "KVR_INVENTARIO_FISICO", "KVR_INVENTARIO_FISICO_DET", "KVR_INVENTARIO_FISICO_COM",
                            "KVR_TEMPORAL", "KVR_CANT_LETRA", "KVR_CONFIG_COLECTORA", "KVR_ETIQUETAS_COLECTORA"}) {
    SCOPED_TRACE(tabla);
    // A plain count on each program table must be allowed to the user.
    EXPECT_NO_THROW(corre(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabla))));
  }
  for (const char* sql : {"execute procedure KVR_CALC_DISP_ARTALM(1, 19)", "execute procedure KVR_COSTO_ART_ALM(1, 19)",
                          "select * from KVR_GET_DSCTO_ART(0, 1, current_date, current_time, 0)",
                          "select * from KVR_LEE_DOCTOCM('C1', 'C')", "select * from KVR_LEE_DOCTOCM_DET(1)",
                          "select * from KVR_REVISA_FACTURA_PROV('C1', 1, 0)"}) {
    SCOPED_TRACE(sql);
    EXPECT_NO_THROW(corre(QLatin1String(sql)));
  }
  EXPECT_NO_THROW(corre(QStringLiteral("select captura_notas from libres_articulos")));
}

TEST_F(UsuarioDelRol, EscribeAjustesYConteosConLosIdsDeSusSecuencias) {
  for (const char* sql : {"insert into kvr_inventario_fisico (kvr_in_id, folio) values (-1, 'C1')",
                          "insert into kvr_inventario_fisico_det (kvr_ind_id, articulo_id, almacen_id) values (-1, 1, 19)",
                          "insert into kvr_inventario_fisico_com (kvr_inc_id, articulo_id, almacen_id) values (-1, 1, 19)"}) {
    SCOPED_TRACE(sql);
    // Inserts with -1 ids into the three count tables must be allowed to the user.
    EXPECT_NO_THROW(corre(QLatin1String(sql)));
  }
  // A settings read that misses its value creates folders and value rows.
  db_.desconectar();
  // db_ is closed, and a session is connected as the same user for LeeRegistro.
  comun::Sesion cajero;
  erp_.conecta(cajero, QLatin1String(apoyo::ErpTemporal::kUsuario));
  EXPECT_NO_THROW(comun::LeeRegistro(QStringLiteral("CAJERO"), QStringLiteral("Inventarios"), QString(),
                                     QStringLiteral("Prueba")));
  // The missing value created three rows: the folders Inventarios and CAJERO, and the value
  // Prueba.
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select count(*) from kvr_registro where nombre in ('Inventarios', 'CAJERO', 'Prueba')")),
            QStringList{"3"});
}

// The rights words: read by every user, never written by one who may not
// edit rights, neither directly nor through the procedure that writes them.
TEST_F(UsuarioDelRol, LosPermisosSeLeenPeroNoLosEscribeQuienNoPuedeModificarlos) {
  // The rights row is written through the administrator's connection, since the user may not write
  // it.
  erp_.ejecuta(Base::Empresa, QStringLiteral("insert into kvr_permisos (modulo, usuario, acceso) values (132, 'CAJERO', 1)"));
  EXPECT_NO_THROW(corre(QStringLiteral("select modulo, acceso from kvr_permisos where usuario = 'CAJERO'")));
  struct Caso {
    const char* sentencia;
    const char* rechazo;
  } casos[] = {
      {"update kvr_permisos set acceso = -1 where usuario = 'CAJERO'", "no permission"},
      {"insert into kvr_permisos (modulo, usuario, acceso) values (2, 'CAJERO', 3)", "no permission"},
      {"update or insert into kvr_permisos (modulo, usuario, acceso) values (132, 'CAJERO', 3) matching (modulo, usuario)",
       "no permission"},
      {"delete from kvr_permisos", "no permission"},
      {"execute procedure kvr_guarda_permiso(132, 'CAJERO', -1)", "KVR_SIN_DERECHO_PERMISOS"},
  };
  for (const Caso& c : casos) {
    const QString texto = rechazo(QLatin1String(c.sentencia));
    EXPECT_TRUE(texto.contains(QLatin1String(c.rechazo))) << c.sentencia << ": " << texto.toStdString();
  }
  // After every refusal, the administrator's row still reads module 132 with access 1.
  EXPECT_EQ(filas(erp_, Base::Empresa, QStringLiteral("select modulo || '|' || acceso from kvr_permisos")),
            QStringList{"132|1"});
}

// A company installed when the role could write the rights words loses that
// grant when the installer runs again.
TEST_F(UsuarioDelRol, RepetirLaInstalacionQuitaLaEscrituraDeLosPermisosAlRol) {
  db_.desconectar();
  // Gives the role every right on the rights table before the installer runs again.
  erp_.ejecuta(Base::Empresa, QStringLiteral("GRANT ALL ON KVR_PERMISOS TO USUARIO_MICROSIP"));
  erp_.conecta(sesion_);
  ASSERT_EQ(instala(), Resultado::Completo) << bitacora_.join(u'\n').toStdString();
  sesion_.desconectar();
  db_.conectar(erp_.parametros(Base::Empresa, QLatin1String(apoyo::ErpTemporal::kUsuario)));
  EXPECT_TRUE(rechazo(QStringLiteral("update kvr_permisos set acceso = -1")).contains(QLatin1String("no permission")))
      << "the role still writes the rights words";
  // After the new run the role keeps only the select privilege, shown as "S".
  EXPECT_EQ(filas(erp_, Base::Empresa,
                  QStringLiteral("select trim(rdb$privilege) from rdb$user_privileges "
                                 "where rdb$relation_name = 'KVR_PERMISOS' and rdb$user = 'USUARIO_MICROSIP'")),
            QStringList{"S"});
}

TEST_F(UsuarioDelRol, LasSolicitudesDeEtiquetasSoloSeLeen) {
  EXPECT_NO_THROW(corre(QStringLiteral("select clave, cantidad from kvr_etiquetas_colectora")));
  try {
    // An insert into the label requests must be refused with "no permission".
    corre(QStringLiteral("insert into kvr_etiquetas_colectora (clave, cantidad) values ('A', 1)"));
    ADD_FAILURE() << "the role may only read the label requests";
  } catch (const fb::Error& e) {
    tr_.rollback();
    EXPECT_TRUE(e.texto().contains(QLatin1String("no permission"))) << e.texto().toStdString();
  }
}

}  // namespace
