// The demo creator lays out a complete ERP folder: the connection file names
// the data folder, the databases open, the company and its users are
// registered, and a second run changes nothing.

#include "erp/creador.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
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
  QTemporaryDir dir_;
};

// The checks that only read share one demo folder.
class DemoCreada : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    r_ = new erp::ResultadoDemo(erp::creaDemo(dir_->path()));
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
