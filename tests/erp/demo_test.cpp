// The demo creator lays out a complete ERP folder: the connection file names
// the data folder, the databases open, the company and its users are
// registered, and a second run changes nothing.

#include "apoyo/dialogos_guion.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "shell/configuracion.h"
#include "demo/prepara_demo.h"
#include "erp/creador.h"
#include "shell/lanzador.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <optional>

namespace {

// The text of every element below ProgramData/LocalMachine/Software/
// Microsip/Conexiones/<conexion>, by name.
std::map<QString, QString> leeConexion(const QString& archivo, const QString& conexion) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&f);
  QStringList ruta;
  std::map<QString, QString> campos;
  const QStringList esperada{QStringLiteral("ProgramData"), QStringLiteral("LocalMachine"),
                             QStringLiteral("Software"),    QStringLiteral("Microsip"),
                             QStringLiteral("Conexiones"),  conexion};
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (ruta == esperada) campos[xml.name().toString()] = xml.readElementText();
      else ruta << xml.name().toString();
    } else if (xml.isEndElement()) {
      ruta.removeLast();
    }
  }
  return xml.hasError() ? std::map<QString, QString>{} : campos;
}

std::optional<fb::Campo> valor(const QString& ruta, const QString& sql, const QString& usuario = erp::kAdministrador) {
  fb::Database db;
  db.conectar(erp::parametros(ruta, usuario));
  fb::Transaction tr(db);
  return fb::valorUnico(db, tr, sql);
}

class Demo : public ::testing::Test {
 protected:
  // The demo's installer writes into the program data folder: the test's own.
  // Its databases are thrown away: no forced writes (the shared demo below
  // keeps them, as the user's demo does).
  Demo() {
    qputenv("PROGRAMDATA", programa_.path().toUtf8());
    erp::escriturasForzadas(false);
  }
  ~Demo() override {
    qunsetenv("PROGRAMDATA");
    erp::escriturasForzadas(true);
  }
  QTemporaryDir dir_;
  QTemporaryDir programa_;
};

// The checks that only read share one demo folder.
class DemoCreada : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    erp::escriturasForzadas(false);  // a throwaway copy of the demo
    r_ = new erp::ResultadoDemo(erp::creaDemo(dir_->path()));
    erp::escriturasForzadas(true);
  }
  static void TearDownTestSuite() {
    delete r_;
    delete dir_;
  }
  static QTemporaryDir* dir_;
  static erp::ResultadoDemo* r_;
};
QTemporaryDir* DemoCreada::dir_ = nullptr;
erp::ResultadoDemo* DemoCreada::r_ = nullptr;

TEST_F(DemoCreada, ArchivoDeConexionesNombraLaCarpetaDeDatos) {
  const erp::ResultadoDemo& r = *r_;
  EXPECT_TRUE(r.creoDatos);
  EXPECT_TRUE(r.creoConexiones);
  EXPECT_EQ(r.archivoConexiones, QDir(dir_->path()).filePath(QStringLiteral("ProgramData/Microsip/ProgramData.xml")));

  const auto conexion = leeConexion(r.archivoConexiones, QStringLiteral("Demo"));
  ASSERT_EQ(conexion.size(), 3u);
  EXPECT_EQ(conexion.at(QStringLiteral("Nombre_del_servidor")), QString());
  EXPECT_EQ(conexion.at(QStringLiteral("Protocolo")), QStringLiteral("0"));
  const QString datos = conexion.at(QStringLiteral("Directorio_de_datos"));
  EXPECT_EQ(datos, QDir(dir_->path()).filePath(QStringLiteral("datos")) + u'/');
  // The program appends these names to the data folder.
  for (const char* archivo : {"System/Config.fdb", "System/Metadatos.fdb", "Demo.fdb"})
    EXPECT_TRUE(QFileInfo::exists(datos + QLatin1String(archivo))) << archivo;
}

TEST_F(DemoCreada, EmpresaUsuariosYVersionRegistrados) {
  const erp::CarpetaErp carpeta(r_->carpetaDatos);
  EXPECT_EQ(carpeta.empresas(), QStringList{QStringLiteral("Demo")});
  EXPECT_EQ(valor(carpeta.rutaConfig(),
                  QStringLiteral("select e.nombre_corto from empresas e join empresas_usuarios u on "
                                 "u.empresa_id = e.empresa_id join usuarios s on s.usuario_id = u.usuario_id "
                                 "where s.nombre = 'CAJERO' and s.acceso_empresas = 'L'"))
                ->aString(),
            QStringLiteral("Demo"));
  EXPECT_EQ(valor(carpeta.rutaMetadatos(),
                  QStringLiteral("select max(v.version_sis) from versiones_sis v join sistemas s on "
                                 "s.sistema_id = v.sistema_id where s.nombre = 'Microsip - Administración'"))
                ->aString(),
            QStringLiteral("72004"));
  // The ordinary user reaches the company through the role.
  EXPECT_EQ(valor(carpeta.rutaEmpresa(QStringLiteral("Demo")),
                  QStringLiteral("select valor from registry where nombre = 'Nombre'"), QStringLiteral("CAJERO"))
                ->aString(),
            QStringLiteral("Demostración, S.A. de C.V."));
}

// A user's demo company is a real database: what the demo creator makes
// (with the switch as the program leaves it) writes every commit to disk
// before it answers; only the tests' throwaway databases go without.
TEST(CreaBase, EscribeAlDiscoEnCadaConfirmacionSalvoEnLasPruebas) {
  QTemporaryDir dir;
  for (bool forzadas : {true, false}) {
    erp::escriturasForzadas(forzadas);
    const QString ruta = QDir(dir.path()).filePath(forzadas ? QStringLiteral("si.fdb") : QStringLiteral("no.fdb"));
    erp::creaBase(erp::Base::Metadatos, ruta);
    EXPECT_EQ(valor(ruta, QStringLiteral("select mon$forced_writes from mon$database"))->aInt(), forzadas ? 1 : 0);
  }
  erp::escriturasForzadas(true);
}

// A station of the demo as a process of its own (estacion_demo): it
// attaches the company database as the logon does and holds it until its
// input closes. `compartido`: with the engine configuration scripts/demo
// gives every instance; without it, as another program that opens the
// file with the engine's default, exclusive, mode.
class Estacion {
 public:
  Estacion(const QString& empresa, const QString& bloqueos, bool compartido) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("FIREBIRD"));
    if (compartido) entorno.insert(QStringLiteral("FIREBIRD"), QStringLiteral(QM_MOTOR_DEMO));
    entorno.insert(QStringLiteral("FIREBIRD_LOCK"), bloqueos);
    proceso_.setProcessEnvironment(entorno);
    proceso_.start(QStringLiteral(QM_ESTACION_DEMO), {empresa});
  }
  ~Estacion() {
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(20000)) proceso_.kill();
  }
  // Its first line: "conectado", or the message the logon showed.
  QString primeraLinea() {
    while (!proceso_.canReadLine() && proceso_.state() != QProcess::NotRunning) proceso_.waitForReadyRead(200);
    return QString::fromUtf8(proceso_.readLine()).trimmed();
  }
  // Lets go of the database; what it read then.
  QString termina() {
    proceso_.closeWriteChannel();
    proceso_.waitForFinished(20000);
    return QString::fromUtf8(proceso_.readAllStandardOutput()).trimmed();
  }

 private:
  QProcess proceso_;
};

// Two stations on one machine: both instances log on to the demo company
// and work on it at once.
TEST_F(DemoCreada, DosEstacionesTrabajanALaVezEnLaEmpresaDemo) {
  const QString empresa = erp::CarpetaErp(r_->carpetaDatos).rutaEmpresa(QStringLiteral("Demo"));
  QTemporaryDir bloqueos;
  Estacion primera(empresa, bloqueos.path(), true);
  ASSERT_EQ(primera.primeraLinea(), QStringLiteral("conectado"));
  Estacion segunda(empresa, bloqueos.path(), true);
  ASSERT_EQ(segunda.primeraLinea(), QStringLiteral("conectado"));
  EXPECT_TRUE(segunda.termina().startsWith(QStringLiteral("articulos ")));
  EXPECT_TRUE(primera.termina().startsWith(QStringLiteral("articulos ")));
}

// A database that another program holds for itself: the logon says so in Spanish.
TEST_F(DemoCreada, UnaBaseTomadaPorOtroProgramaSeExplicaEnEspanol) {
  const QString empresa = erp::CarpetaErp(r_->carpetaDatos).rutaEmpresa(QStringLiteral("Demo"));
  QTemporaryDir bloqueosAjenos, bloqueos;
  Estacion ajena(empresa, bloqueosAjenos.path(), false);
  ASSERT_EQ(ajena.primeraLinea(), QStringLiteral("conectado"));
  Estacion estacion(empresa, bloqueos.path(), true);
  EXPECT_EQ(estacion.primeraLinea(),
            QStringLiteral("La base de datos %1 está abierta por otro programa que no permite compartirla. "
                           "Cierre ese programa e intente de nuevo.")
                .arg(empresa));
}

TEST_F(DemoCreada, CatalogoConClavesDeDosRolesYExistencias) {
  const QString empresa = erp::CarpetaErp(r_->carpetaDatos).rutaEmpresa(QStringLiteral("Demo"));
  const int articulos = valor(empresa, QStringLiteral("select count(*) from articulos"))->aInt();
  EXPECT_GE(articulos, 200);
  // Every stored article has one principal key and one barcode whose EAN-13
  // check digit is right.
  EXPECT_EQ(valor(empresa, QStringLiteral("select count(*) from articulos a where a.es_almacenable = 'S' and "
                                          "(select count(*) from claves_articulos c where c.articulo_id = "
                                          "a.articulo_id and c.rol_clave_art_id = 17) <> 1"))
                ->aInt(),
            0);
  fb::Database db;
  db.conectar(erp::parametros(empresa));
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("select clave_articulo from claves_articulos where rol_clave_art_id = 18"));
  q.exec();
  int codigos = 0;
  while (q.fetch()) {
    const QString ean = q.campo(0).aString();
    ASSERT_EQ(ean.size(), 13) << ean.toStdString();
    int suma = 0;
    for (int i = 0; i < 12; ++i) suma += ean.at(i).digitValue() * (i % 2 ? 3 : 1);
    EXPECT_EQ((10 - suma % 10) % 10, ean.at(12).digitValue()) << ean.toStdString();
    ++codigos;
  }
  EXPECT_GE(codigos, 200);
  EXPECT_GT(fb::valorUnico(db, tr, QStringLiteral("select count(*) from claves_articulos c cross join "
                                                  "exival_art(c.articulo_id, 19, current_date, 'N') e "
                                                  "where c.rol_clave_art_id = 17 and e.existencia > 0"))
                ->aInt(),
            200);
}

TEST_F(Demo, SegundaVezNoCambiaNada) {
  const erp::ResultadoDemo primera = erp::creaDemo(dir_.path());
  const QString empresa = erp::CarpetaErp(primera.carpetaDatos).rutaEmpresa(QStringLiteral("Demo"));
  erp::ejecutaScript(erp::parametros(empresa), QStringLiteral("update registry set valor = 'Cambiada' "
                                                              "where nombre = 'Nombre'"));
  const erp::ResultadoDemo segunda = erp::creaDemo(dir_.path());
  EXPECT_FALSE(segunda.creoDatos);
  EXPECT_FALSE(segunda.creoConexiones);
  EXPECT_EQ(valor(empresa, QStringLiteral("select valor from registry where nombre = 'Nombre'"))->aString(),
            QStringLiteral("Cambiada"));
}

TEST_F(Demo, CarpetaDeDatosAjenaNoSeToca) {
  QDir(dir_.path()).mkpath(QStringLiteral("datos"));
  QFile ajeno(QDir(dir_.path()).filePath(QStringLiteral("datos/notas.txt")));
  ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
  ajeno.write("del usuario");
  ajeno.close();
  EXPECT_THROW(erp::creaDemo(dir_.path()), std::runtime_error);
  EXPECT_TRUE(QFileInfo::exists(ajeno.fileName()));
  EXPECT_FALSE(QFileInfo::exists(QDir(dir_.path()).filePath(QStringLiteral("datos/Demo.fdb"))));
  // Nothing half built is left beside it.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("datos")});
}

// The demo prepared as scripts/demo prepares it: the count opens at once on
// the company, and the list has one count in each state.
class DemoPreparada : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    datos_ = new QString(erp::creaDemo(dir_->path()).carpetaDatos);
    // As scripts/demo: the program data folder is the demo's own.
    qputenv("PROGRAMDATA", QDir(dir_->path()).filePath(QStringLiteral("ProgramData")).toUtf8());
    r_ = new demo::ResultadoPreparacion(demo::PreparaDemo(*datos_));
  }
  static void TearDownTestSuite() {
    qunsetenv("PROGRAMDATA");
    delete r_;
    delete datos_;
    delete dir_;
  }
  static QString empresa() { return erp::CarpetaErp(*datos_).rutaEmpresa(QStringLiteral("Demo")); }
  static QStringList filas(const QString& sql) {
    fb::Database db;
    db.conectar(erp::parametros(empresa()));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(sql);
    q.exec();
    QStringList r;
    while (q.fetch()) {
      QStringList campos;
      for (int i = 0; i < q.numCampos(); ++i) campos << (q.campo(i).esNulo() ? QStringLiteral("-") : q.campo(i).aString());
      r << campos.join(u'|');
    }
    return r;
  }
  static QTemporaryDir* dir_;
  static QString* datos_;
  static demo::ResultadoPreparacion* r_;
};
QTemporaryDir* DemoPreparada::dir_ = nullptr;
QString* DemoPreparada::datos_ = nullptr;
demo::ResultadoPreparacion* DemoPreparada::r_ = nullptr;

// The purchase editor opens on the demo with the series the demo's folio rows have.
TEST_F(DemoPreparada, LasComprasTienenSeriesYAlmacen) {
  EXPECT_EQ(filas(QStringLiteral("select v.nombre, v.valor from kvr_registro v join kvr_registro f on "
                                 "f.registro_id = v.padre_id where f.nombre = 'ComprasHarnelo' and f.padre_id = 0 "
                                 "and v.nombre in ('serie', 'serieOC', 'serieR', 'almacen') order by v.nombre")),
            (QStringList{"almacen|19", "serie|A", "serieOC|OC", "serieR|RM"}));
}

// The label window opens from the ribbon (the labels' key has its role, the
// principal key) and prints prices of the general list with the shipped
// templates of the program data folder.
TEST_F(DemoPreparada, LasEtiquetasTienenElRolDeSuClaveYSusFormas) {
  EXPECT_EQ(filas(QStringLiteral("select v.nombre, v.valor from kvr_registro v join kvr_registro f on "
                                 "f.registro_id = v.padre_id where f.nombre = 'Inventarios' and f.padre_id = 0 "
                                 "and v.nombre in ('Rol_clave_etiquetas', 'moneda1', 'listaprecios1') "
                                 "order by v.nombre")),
            (QStringList{"Rol_clave_etiquetas|17", "listaprecios1|42", "moneda1|1"}));
  const QDir formas(QDir(dir_->path()).filePath(QStringLiteral("ProgramData/Dornalux/Formatos")));
  EXPECT_EQ(formas.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("Anaquel.fr3"), QStringLiteral("Precio.fr3")}));
}

// Purchases have a document in each state the list shows: the order partly
// received by its reception, a cancelled order, a reception invoiced by the
// purchase made from it, a purchase whose payables document has a credit;
// CAJERO works in module 129.
TEST_F(DemoPreparada, LasComprasTienenUnDocumentoEnCadaEstado) {
  EXPECT_EQ(r_->compras, 5);
  EXPECT_EQ(filas(QStringLiteral("select d.tipo_docto, d.folio, d.estatus, d.aplicado, (select count(*) from "
                                 "doctos_cm_det l where l.docto_cm_id = d.docto_cm_id) from doctos_cm d "
                                 "order by d.tipo_docto, d.folio")),
            (QStringList{"C|A00000001|N|S|2", "C|A00000002|N|S|1", "O|OC0000001|P|S|3", "O|OC0000002|C|S|1",
                         "R|RM0000001|P|S|2", "R|RM0000002|F|S|2"}));
  EXPECT_EQ(filas(QStringLiteral("select t.clave_articulo, cast(t.unidades as integer), "
                                 "cast(t.unidades_rec_dev as integer) from doctos_cm_det t join doctos_cm d "
                                 "on d.docto_cm_id = t.docto_cm_id where d.folio = 'OC0000001' order by 1")),
            (QStringList{"A0001|10|4", "A0002|10|10", "A0003|10|0"}));
  EXPECT_EQ(filas(QStringLiteral("select f.folio, d.folio, (select count(*) from doctos_cm_ligas_det x "
                                 "where x.docto_cm_liga_id = l.docto_cm_liga_id) from doctos_cm_ligas l "
                                 "join doctos_cm f on f.docto_cm_id = l.docto_cm_fte_id "
                                 "join doctos_cm d on d.docto_cm_id = l.docto_cm_dest_id order by 1")),
            (QStringList{"OC0000001|RM0000001|2", "RM0000002|A00000001|2"}));
  EXPECT_EQ(filas(QStringLiteral("select d.folio, i.tipo_impte, i.cancelado from importes_doctos_cp i "
                                 "join doctos_entre_sis e on e.docto_dest_id = i.docto_cp_acr_id "
                                 "and e.clave_sis_fte = 'CM' and e.clave_sis_dest = 'CP' "
                                 "join doctos_cm d on d.docto_cm_id = e.docto_fte_id")),
            QStringList{"A00000002|R|N"});
  EXPECT_EQ(filas(QStringLiteral("select serie, consecutivo from folios_compras where serie in ('OC', 'RM', 'A') "
                                 "order by serie")),
            (QStringList{"A|3", "OC|3", "RM|3"}));
  const QStringList cajero = filas(QStringLiteral("select acceso from kvr_permisos where modulo = 129 and usuario = 'CAJERO'"));
  ASSERT_EQ(cajero.size(), 1);
  const std::uint32_t acceso = cajero.front().toUInt();
  for (std::uint32_t ver : {0x2u, 0x40u, 0x800u, 0x4u, 0x80u, 0x1000u}) EXPECT_EQ(acceso & ver, ver) << ver;
  EXPECT_EQ(acceso & (0x10u | 0x200u | 0x4000u), 0u) << "cancelling is a supervisor's";
}

TEST_F(DemoPreparada, ElConteoAbreSinOtroPaso) {
  EXPECT_TRUE(r_->instalo);
  EXPECT_EQ(r_->conteos, 4);
  EXPECT_EQ(r_->folio, QStringLiteral("F00000005"));
  EXPECT_EQ(filas(QStringLiteral("select valor from kvr_registro where nombre = 'InvKVR_DB' and padre_id = 0")),
            QStringList{"000012"});

  // The launcher's checks before the count list, on a session of the demo.
  const erp::CarpetaErp carpeta(*datos_);
  comun::Sesion sesion;
  sesion.fbConfig.conectar(erp::parametros(carpeta.rutaConfig()));
  sesion.fbMetadatos.conectar(erp::parametros(carpeta.rutaMetadatos()));
  sesion.fbDatabase.conectar(erp::parametros(empresa()));
  comun::Sesion::instalar(&sesion);
  EXPECT_TRUE(sesion.RefrescaFolioAutomatico());
  const QString rechazo = shell::RechazoModulo(132, sesion.FolioAutomatico, [](const QString& c1, const QString& c2,
                                                                            const QString& nombre) {
    return comun::LeeRegistro(QString(), c1, c2, nombre);
  });
  EXPECT_EQ(rechazo, QString());
  sesion.RollbackUpdate();
  comun::Sesion::instalar(nullptr);
}

// The demo's settings window saves as it opens: the demo fills every value
// that the save requires.
TEST_F(DemoPreparada, LaConfiguracionSeGuardaSinLlenarNada) {
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  const erp::CarpetaErp carpeta(*datos_);
  comun::Sesion sesion;
  sesion.fbConfig.conectar(erp::parametros(carpeta.rutaConfig()));
  sesion.fbMetadatos.conectar(erp::parametros(carpeta.rutaMetadatos()));
  sesion.fbDatabase.conectar(erp::parametros(empresa()));
  comun::Sesion::instalar(&sesion);
  {
    std::unique_ptr<shell::TfConfig> ventana(shell::TMForm::Crea<shell::TfConfig>());
    ventana->Acceso = 0x2;
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    ventana->bEdit->click();
    ventana->bSave->click();
    EXPECT_EQ(guion.textos(), QStringList{});
    EXPECT_FALSE(ventana->isVisible());
  }
  sesion.RollbackUpdate();
  comun::Sesion::instalar(nullptr);
}

TEST_F(DemoPreparada, UnConteoEnCadaEstadoConSusDocumentosDelErp) {
  EXPECT_EQ(filas(QStringLiteral("select i.folio, i.estatus, coalesce(d.aplicado, '-'), coalesce(d.cancelado, '-'), "
                                 "(select count(*) from kvr_inventario_fisico_det l where l.kvr_in_id = i.kvr_in_id) "
                                 "from kvr_inventario_fisico i left join doctos_invfis d "
                                 "on d.docto_invfis_id = i.docto_invfis_id order by i.folio")),
            (QStringList{"F00000001|P|-|-|5", "F00000002|E|N|N|4", "F00000003|E|S|N|3", "F00000004|C|-|-|2"}));
  // A sent count's ERP document holds its counted units, line by line.
  EXPECT_EQ(filas(QStringLiteral("select l.kvr_in_id, l.articulo_id, l.articulo_clave, l.cantidad "
                                 "from kvr_inventario_fisico_det l join kvr_inventario_fisico i "
                                 "on i.kvr_in_id = l.kvr_in_id where i.docto_invfis_id is not null "
                                 "order by 1, 2")),
            filas(QStringLiteral("select i.kvr_in_id, d.articulo_id, d.clave_articulo, cast(d.unidades as decimal(15,2)) "
                                 "from doctos_invfis_det d join kvr_inventario_fisico i "
                                 "on i.docto_invfis_id = d.docto_invfis_id order by 1, 2")));
  // The two ERP documents took the ERP's folios 7 and 8; the next is 9.
  EXPECT_EQ(filas(QStringLiteral("select folio from doctos_invfis order by folio")),
            (QStringList{"000000007", "000000008"}));
  EXPECT_EQ(filas(QStringLiteral("select valor from registry where nombre = 'SIG_FOLIO_INVFIS'")),
            QStringList{"000000009"});
  // Every counted article can be scanned by its barcode too.
  EXPECT_EQ(filas(QStringLiteral("select count(distinct l.articulo_id) from kvr_inventario_fisico_det l where not "
                                 "exists (select 1 from claves_articulos c where c.articulo_id = l.articulo_id "
                                 "and c.rol_clave_art_id = 18)")),
            QStringList{"0"});
}

// The differences report has the sent count's ERP document to show, and
// the templates to print it.
TEST_F(DemoPreparada, ElReporteDeDiferenciasTieneQueMostrarYConQueImprimir) {
  EXPECT_EQ(filas(QStringLiteral("select d.folio, count(*) from doctos_invfis d join doctos_invfis_det l "
                                 "on l.docto_invfis_id = d.docto_invfis_id where d.aplicado = 'N' "
                                 "and d.cancelado <> 'S' group by d.folio")),
            QStringList{"000000007|4"});
  fb::Database db;
  db.conectar(erp::parametros(erp::CarpetaErp(*datos_).rutaConfig()));
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("select i.name from rb_item i join rb_folder f on f.folder_id = i.folder_id "
                          "join rb_folder p on p.folder_id = f.parent_id where f.name = 'Formas' "
                          "and p.name = 'Inventarios' and p.parent_id > 0 order by i.name"));
  q.exec();
  QStringList nombres;
  while (q.fetch()) nombres << q.campo(0).aString();
  EXPECT_TRUE(nombres.contains(QStringLiteral("General"))) << nombres.join(u',').toStdString();
  EXPECT_TRUE(nombres.contains(QStringLiteral("Solo faltante")));
}

TEST_F(Demo, PrepararDeNuevoNoCambiaNada) {
  const QString datos = erp::creaDemo(dir_.path()).carpetaDatos;
  demo::PreparaDemo(datos);
  const QString empresa = erp::CarpetaErp(datos).rutaEmpresa(QStringLiteral("Demo"));
  erp::ejecutaScript(erp::parametros(empresa), QStringLiteral("update kvr_registro set valor = 'F00000042' "
                                                              "where nombre = 'Folio Inventario'"));
  const demo::ResultadoPreparacion segunda = demo::PreparaDemo(datos);
  EXPECT_FALSE(segunda.instalo);
  EXPECT_EQ(segunda.conteos, 0);
  EXPECT_EQ(segunda.compras, 0);
  EXPECT_EQ(segunda.folio, QStringLiteral("F00000042")) << "a folio already set is kept";
  EXPECT_EQ(valor(empresa, QStringLiteral("select count(*) from kvr_inventario_fisico"))->aInt(), 4);
  EXPECT_EQ(valor(empresa, QStringLiteral("select count(*) from doctos_invfis"))->aInt(), 2);
  EXPECT_EQ(valor(empresa, QStringLiteral("select count(*) from doctos_cm"))->aInt(), 6);
}

TEST(Conexiones, VariasConexionesYNombresQueNoPuedenSerElementos) {
  QTemporaryDir dir;
  const QString archivo = erp::archivoConexiones(dir.path());
  erp::escribeConexiones(archivo, {erp::Conexion{QStringLiteral("Local"), {}, QStringLiteral("/datos/a"), 0},
                                   erp::Conexion{QStringLiteral("Red_2"), QStringLiteral("servidor"),
                                                 QStringLiteral("C:\\Microsip datos\\"), 1}});
  EXPECT_EQ(leeConexion(archivo, QStringLiteral("Local")).at(QStringLiteral("Directorio_de_datos")),
            QStringLiteral("/datos/a/"));
  const auto red = leeConexion(archivo, QStringLiteral("Red_2"));
  EXPECT_EQ(red.at(QStringLiteral("Nombre_del_servidor")), QStringLiteral("servidor"));
  EXPECT_EQ(red.at(QStringLiteral("Directorio_de_datos")), QStringLiteral("C:\\Microsip datos\\"));
  EXPECT_EQ(red.at(QStringLiteral("Protocolo")), QStringLiteral("1"));

  for (const char* nombre : {"Con blanco", "a<b", "1inicio", ""}) {
    SCOPED_TRACE(nombre);
    EXPECT_THROW(erp::escribeConexiones(archivo, {erp::Conexion{QLatin1String(nombre), {}, QStringLiteral("/x"), 0}}),
                 std::runtime_error);
  }
  EXPECT_EQ(leeConexion(archivo, QStringLiteral("Local")).size(), 3u) << "a refused list leaves the file as it was";
}

TEST(CarpetaErp, NombresQueSalenDeLaCarpetaSeRechazan) {
  QTemporaryDir dir;
  const erp::CarpetaErp carpeta(dir.path());
  carpeta.creaSistema();
  for (const char* corto : {"../Fuera", "a/b", ".oculta", ""}) {
    SCOPED_TRACE(corto);
    EXPECT_THROW(carpeta.agregaEmpresa(erp::Empresa{QLatin1String(corto), {}, false}), std::runtime_error);
  }
  EXPECT_THROW(carpeta.agregaUsuario(erp::Usuario{QStringLiteral("x; drop table usuarios"), {}, {}}), fb::Error);
  EXPECT_TRUE(carpeta.empresas().isEmpty());
}

}  // namespace
