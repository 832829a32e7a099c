#include "demo/prepara_demo.h"

#include "comun/esquema.h"
#include "comun/folios.h"
#include "comun/registro.h"
#include "comun/revision.h"
#include "comun/sesion.h"
#include "config/instalador.h"
#include "erp/creador.h"
#include "plataforma/informes/almacen_plantillas.h"
#include "plataforma/sistema/reloj.h"

#include <QFile>

#include <stdexcept>
#include <vector>

// The shipped templates are resources of the configuration library.
static void registraRecursosConfig() { Q_INIT_RESOURCE(config); }

namespace demo {
namespace {

const QString kCarpeta = QStringLiteral("Quolmera");
const QString kInventarios = QStringLiteral("Inventarios");
const QString kFolioLocal = QStringLiteral("Folio Inventario");
const QString kFolioInicial = QStringLiteral("F00000001");
constexpr int kAlmacenGeneral = 19;
constexpr int kMatriz = 451;  // the demo's head office, which holds the general warehouse

// The branch a count of this company is stored with, as the count window
// stores it: the head office only when the ERP has branches; an ERP without
// them stores 0 ("Sin sucursal" in the list).
int sucursalDeConteo() {
  return comun::ExisteCampo(QStringLiteral("DOCTOS_PV"), QStringLiteral("SUCURSAL_ID")) ? kMatriz : 0;
}

struct Articulo {
  int id = 0;
  QString clave;
};

// How each demo count ends up: its status in the program and, for a sent
// one, whether the ERP applied its document.
struct Conteo {
  const char* descripcion;
  const char* estatus;
  bool conDocumento;
  bool aplicado;
  int primero, cuantos;  // which of the chosen articles it counts
};

const Conteo kConteos[] = {
    {"Conteo de anaqueles A (pendiente)", "P", false, false, 0, 5},
    {"Conteo de anaqueles B (enviado)", "E", true, false, 5, 4},
    {"Conteo de bodega (aplicado)", "E", true, true, 9, 3},
    {"Conteo repetido (cancelado)", "C", false, false, 0, 2},
};

// Sessions are process-wide: the one in force before is put back.
class SesionDemo {
 public:
  explicit SesionDemo(const QString& carpetaDatos)
      : previa_(comun::Sesion::hayActual() ? &comun::Sesion::actual() : nullptr), usuario_(comun::UsuarioActual()) {
    const erp::CarpetaErp carpeta(carpetaDatos);
    sesion_.fbConfig.conectar(erp::parametros(carpeta.rutaConfig()));
    sesion_.fbMetadatos.conectar(erp::parametros(carpeta.rutaMetadatos()));
    sesion_.fbDatabase.conectar(erp::parametros(carpeta.rutaEmpresa(QLatin1String(erp::kEmpresaDemo))));
    sesion_.Usuario = QLatin1String(erp::kAdministrador);
    comun::UsuarioActual() = sesion_.Usuario;
    comun::Sesion::instalar(&sesion_);
  }
  ~SesionDemo() {
    sesion_.desconectar();
    comun::Sesion::instalar(previa_);
    comun::UsuarioActual() = usuario_;
  }
  SesionDemo(const SesionDemo&) = delete;
  SesionDemo& operator=(const SesionDemo&) = delete;

  comun::Sesion& operator*() { return sesion_; }

 private:
  comun::Sesion sesion_;
  comun::Sesion* previa_;
  QString usuario_;
};

bool esquemaAlDia() {
  if (!comun::ExisteTabla(QStringLiteral("KVR_REGISTRO"))) return false;
  return comun::LeeRegistro(QString(), QString(), QString(), QStringLiteral("InvKVR_DB")) == comun::kVersionEsquema;
}

std::vector<Articulo> articulosParaContar(comun::Sesion& s) {
  fb::Query q(s.fbDatabase, s.fbUpdateTrans);
  q.setSql(QStringLiteral("SELECT FIRST 12 A.ARTICULO_ID, C.CLAVE_ARTICULO\n"
                          "FROM ARTICULOS A\n"
                          "  JOIN CLAVES_ARTICULOS C ON C.ARTICULO_ID = A.ARTICULO_ID AND C.ROL_CLAVE_ART_ID = 17\n"
                          "WHERE A.ES_ALMACENABLE = 'S' AND A.ESTATUS = 'A' AND A.SEGUIMIENTO = 'N'\n"
                          "ORDER BY C.CLAVE_ARTICULO"));
  q.exec();
  std::vector<Articulo> r;
  while (q.fetch()) r.push_back({q.campo(0).aInt(), q.campo(1).aString()});
  if (r.size() < 12) throw std::runtime_error("la empresa de demostración no tiene artículos suficientes");
  return r;
}

int cuentaConteos(comun::Sesion& s) {
  fb::Query q(s.fbDatabase, s.fbUpdateTrans);
  q.setSql(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO"));
  return q.unaFila()->campos.at(0).aInt();
}

// The ERP's next physical-inventory folio, taken and moved on by one.
QString tomaFolioErp(comun::Sesion& s) {
  fb::Query q(s.fbDatabase, s.fbUpdateTrans);
  q.setSql(QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS' WITH LOCK"));
  const auto fila = q.unaFila();
  if (!fila) throw std::runtime_error("la empresa de demostración no tiene SIG_FOLIO_INVFIS");
  const QString folio = (*fila)[0].aString();
  q.setSql(QStringLiteral("UPDATE REGISTRY SET VALOR = :v WHERE NOMBRE = 'SIG_FOLIO_INVFIS'"));
  q.bind(QStringLiteral("v"), comun::SiguienteFolio(folio, 9));
  q.exec();
  return folio;
}

int documentoErp(comun::Sesion& s, const Conteo& c, const QDateTime& momento) {
  fb::Query q(s.fbDatabase, s.fbUpdateTrans);
  q.setSql(QStringLiteral(
      "INSERT INTO DOCTOS_INVFIS (DOCTO_INVFIS_ID, ALMACEN_ID, FOLIO, FECHA, CANCELADO, APLICADO, DESCRIPCION,\n"
      "  USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF)\n"
      "VALUES (-1, :almacen, :folio, :fecha, 'N', :aplicado, :descripcion, :usuario, :momento, :usuario, :momento)\n"
      "RETURNING DOCTO_INVFIS_ID"));
  q.bind(QStringLiteral("almacen"), kAlmacenGeneral);
  q.bind(QStringLiteral("folio"), tomaFolioErp(s));
  q.bind(QStringLiteral("fecha"), momento.date());
  q.bind(QStringLiteral("aplicado"), c.aplicado ? QStringLiteral("S") : QStringLiteral("N"));
  q.bind(QStringLiteral("descripcion"), QString::fromUtf8(c.descripcion));
  q.bind(QStringLiteral("usuario"), s.Usuario);
  q.bind(QStringLiteral("momento"), momento);
  return q.unaFila()->campos.at(0).aInt();
}

// One count with its lines (and its ERP document when it was sent); the
// units of a line are its position in the count plus one.
void guardaConteo(comun::Sesion& s, const Conteo& c, const QString& folio, const std::vector<Articulo>& articulos,
                  const QDateTime& momento, int sucursal) {
  const int docErp = c.conDocumento ? documentoErp(s, c, momento) : 0;
  fb::Query q(s.fbDatabase, s.fbUpdateTrans);
  q.setSql(QStringLiteral(
      "INSERT INTO KVR_INVENTARIO_FISICO (KVR_IN_ID, FOLIO, ESTATUS, ALMACEN_ID, DESCRIPCION, FECHA, FECHA_CREACION,\n"
      "  FECHA_ENVIO, VACIO, U_CAPTURA, F_CANCELA, U_CANCELA, DOCTO_INVFIS_ID, ESCRITORIO, SUCURSAL)\n"
      "VALUES (-1, :folio, :estatus, :almacen, :descripcion, :fecha, :momento, :momento, 'N', :usuario,\n"
      "  :cancela, :ucancela, :erp, 'S', :sucursal)\n"
      "RETURNING KVR_IN_ID"));
  const bool cancelado = QLatin1String(c.estatus) == QLatin1String("C");
  q.bind(QStringLiteral("folio"), folio);
  q.bind(QStringLiteral("estatus"), QLatin1String(c.estatus));
  q.bind(QStringLiteral("almacen"), kAlmacenGeneral);
  q.bind(QStringLiteral("descripcion"), QString::fromUtf8(c.descripcion));
  q.bind(QStringLiteral("fecha"), momento.date());
  q.bind(QStringLiteral("momento"), momento);
  q.bind(QStringLiteral("usuario"), s.Usuario);
  q.bind(QStringLiteral("cancela"), cancelado ? fb::Valor(momento.addSecs(600)) : fb::Valor(fb::nulo));
  q.bind(QStringLiteral("ucancela"), cancelado ? fb::Valor(s.Usuario) : fb::Valor(fb::nulo));
  q.bind(QStringLiteral("erp"), docErp > 0 ? fb::Valor(docErp) : fb::Valor(fb::nulo));
  q.bind(QStringLiteral("sucursal"), sucursal);
  const int id = q.unaFila()->campos.at(0).aInt();

  fb::Query linea(s.fbDatabase, s.fbUpdateTrans);
  linea.setSql(QStringLiteral(
      "INSERT INTO KVR_INVENTARIO_FISICO_DET (KVR_IND_ID, KVR_IN_ID, ARTICULO_ID, ALMACEN_ID, ARTICULO_CLAVE,\n"
      "  CANTIDAD, F_CAPTURA, U_CAPTURA, FECHA, FOLIO)\n"
      "VALUES (-1, :documento, :articulo, :almacen, :clave, :cantidad, :captura, :usuario, :fecha, :folio)"));
  fb::Query lineaErp(s.fbDatabase, s.fbUpdateTrans);
  lineaErp.setSql(QStringLiteral(
      "INSERT INTO DOCTOS_INVFIS_DET (DOCTO_INVFIS_DET_ID, DOCTO_INVFIS_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES)\n"
      "VALUES (-1, :documento, :clave, :articulo, :unidades)"));
  for (int i = 0; i < c.cuantos; ++i) {
    const Articulo& a = articulos.at(static_cast<std::size_t>(c.primero + i));
    linea.bind(QStringLiteral("documento"), id);
    linea.bind(QStringLiteral("articulo"), a.id);
    linea.bind(QStringLiteral("almacen"), kAlmacenGeneral);
    linea.bind(QStringLiteral("clave"), a.clave);
    linea.bind(QStringLiteral("cantidad"), double(i + 1));
    linea.bind(QStringLiteral("captura"), momento.addSecs(-60 * (c.cuantos - i)));
    linea.bind(QStringLiteral("usuario"), s.Usuario);
    linea.bind(QStringLiteral("fecha"), momento.date());
    linea.bind(QStringLiteral("folio"), folio);
    linea.exec();
    if (docErp <= 0) continue;
    lineaErp.bind(QStringLiteral("documento"), docErp);
    lineaErp.bind(QStringLiteral("clave"), a.clave);
    lineaErp.bind(QStringLiteral("articulo"), a.id);
    lineaErp.bind(QStringLiteral("unidades"), double(i + 1));
    lineaErp.exec();
  }
}

// The four counts in one unit of work; the folio's settings write comes
// last, as in the count save, and its automatic commit ends the unit.
int guardaConteos(comun::Sesion& s) {
  s.StartUpdate();
  try {
    if (cuentaConteos(s) > 0) {
      s.CommitUpdate();
      return 0;
    }
    const std::vector<Articulo> articulos = articulosParaContar(s);
    QString folio = kFolioInicial;
    const QDateTime hoy(sistema::Hoy(), QTime(9, 0));
    const int sucursal = sucursalDeConteo();
    int n = 0;
    for (const Conteo& c : kConteos) {
      guardaConteo(s, c, folio, articulos, hoy.addSecs(3600 * n++), sucursal);
      folio = comun::SiguienteFolio(folio, 9);
    }
    comun::ValorRegistro(QString(), kCarpeta, kInventarios, kFolioLocal, folio, false);
    s.CommitUpdate();
    return n;
  } catch (...) {
    s.RollbackUpdate();
    throw;
  }
}

// The demo's ERP numbers physical inventories itself, as the count needs.
void folioAutomaticoErp(comun::Sesion& s) {
  s.StartUpdate();
  fb::Query q(s.fbDatabase, s.fbUpdateTrans);
  q.setSql(QStringLiteral("UPDATE REGISTRY SET VALOR = 'S' WHERE NOMBRE = 'FOLIO_AUTOM_INVFIS'"));
  q.exec();
  s.CommitUpdate();
}

// The differences report's templates in their folder when it lacks them,
// so that the demo prints the report; an existing template is never replaced.
void plantillasDiferencias(comun::Sesion& s) {
  registraRecursosConfig();
  s.StartConfig();
  try {
    informes::AlmacenPlantillas almacen(s.fbConfig, s.fbConfigTrans);
    const auto carpeta =
        almacen.carpeta({QStringLiteral("Dornalux"), QStringLiteral("Inventarios"), QStringLiteral("Formas")});
    if (carpeta) {
      QStringList hay;
      for (const informes::EntradaPlantilla& e : almacen.lista(*carpeta)) hay << e.nombre;
      for (const QString nombre : {QStringLiteral("General"), QStringLiteral("Solo faltante")}) {
        QFile f(QStringLiteral(":/config/plantillas/Dornalux/Inventarios/Formas/%1.xml").arg(nombre));
        if (hay.contains(nombre) || !f.open(QIODevice::ReadOnly)) continue;
        almacen.guarda(*carpeta, nombre, f.readAll());
      }
    }
    s.CommitConfig();
  } catch (...) {
    s.RollbackConfig();
    throw;
  }
}

// The settings under the root folder `carpeta`, each written only while
// empty so that the configuration window's choice stays.
void ajustaSiFaltan(const QString& carpeta, std::initializer_list<std::pair<const char*, const char*>> ajustes) {
  for (const auto& [nombre, valor] : ajustes) {
    if (!comun::LeeRegistro(QString(), carpeta, QString(), QString::fromLatin1(nombre)).isEmpty()) continue;
    QString v = QString::fromLatin1(valor);
    comun::ValorRegistro(QString(), carpeta, QString(), QString::fromLatin1(nombre), v, false);
  }
}

// The purchase settings the demo's folio series and warehouse need.
void ajustesCompras() {
  ajustaSiFaltan(QStringLiteral("ComprasHarnelo"), {{"serie", "A"}, {"serieOC", "OC"}, {"serieR", "RM"}, {"almacen", "19"}});
}

// The label window refuses to open until a role is chosen for the labels'
// key, and the shipped templates print a price: the demo's labels carry the
// principal key and the price list "Precio de lista" in pesos.
void ajustesEtiquetas() {
  ajustaSiFaltan(kInventarios, {{"Rol_clave_etiquetas", "17"}, {"moneda1", "1"}, {"listaprecios1", "42"}});
}

// The settings window saves only with a price list for each collector and
// the warehouse whose location labels print: the demo's "Precio de lista"
// and its general warehouse.
void ajustesConfiguracion() {
  ajustaSiFaltan(kInventarios, {{"PrecioArticulosColectora", "42"},
                                {"PrecioArticulosUnitech", "42"},
                                {"AlmacenLocalizacion", "19"}});
}

// --- purchase documents ------------------------------------------------------------

// A line of a demo purchase document: the article's key and its units, at
// the supplier's purchase price.
struct LineaCompra {
  const char* clave;
  double unidades;
};

// Each document is written as a save writes it: the header not applied, its
// lines and its links to its source, then the totals and the header applied,
// which settles the source's status in the ERP.
class DocumentosCompra {
 public:
  explicit DocumentosCompra(comun::Sesion& s) : s_(s) {}

  int documento(char tipo, const QString& folio, int dias, const QString& descripcion,
                const std::vector<LineaCompra>& lineas, int fuente = 0) {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral(
        "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, SUBTIPO_DOCTO, FOLIO, FECHA, CLAVE_PROV, PROVEEDOR_ID,\n"
        "  FOLIO_PROV, ALMACEN_ID, MONEDA_ID, TIPO_CAMBIO, TIPO_DSCTO, DSCTO_PCTJE, DSCTO_IMPORTE, ESTATUS, APLICADO,\n"
        "  DESCRIPCION, FORMA_EMITIDA, CONTABILIZADO, ACREDITAR_CXP, SISTEMA_ORIGEN, COND_PAGO_ID, CARGAR_SUN,\n"
        "  ENVIADO, TIENE_CFD, USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF)\n"
        "VALUES (-1, :tipo, 'N', :folio, :fecha, 'FERNOR', 511, :factura, 19, 1, 1, 'P', 0, 0, :estatus, 'N',\n"
        "  :descripcion, 'N', 'N', 'S', 'CM', 502, 'S', 'N', 'N', :usuario, :momento, :usuario, :momento)\n"
        "RETURNING DOCTO_CM_ID"));
    const QDateTime momento(sistema::Hoy().addDays(-dias), QTime(10, 30));
    q.bind(QStringLiteral("tipo"), QString(QChar::fromLatin1(tipo)));
    q.bind(QStringLiteral("folio"), folio);
    q.bind(QStringLiteral("fecha"), momento.date());
    q.bind(QStringLiteral("factura"), tipo == 'C' ? fb::Valor(QStringLiteral("B") + folio.right(4)) : fb::Valor(fb::nulo));
    q.bind(QStringLiteral("estatus"), tipo == 'C' ? QStringLiteral("N") : QStringLiteral("P"));
    q.bind(QStringLiteral("descripcion"), descripcion);
    q.bind(QStringLiteral("usuario"), s_.Usuario);
    q.bind(QStringLiteral("momento"), momento);
    const int id = q.unaFila()->campos.at(0).aInt();

    fb::Query linea(s_.fbDatabase, s_.fbUpdateTrans);
    linea.setSql(QStringLiteral(
        "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES,\n"
        "  UNIDADES_REC_DEV, UNIDADES_A_REC, UMED, CONTENIDO_UMED, PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO,\n"
        "  POSICION)\n"
        "SELECT -1, :documento, K.CLAVE_ARTICULO, K.ARTICULO_ID, CAST(:unidades AS NUMERIC(18,5)), 0, 0, 'PZA', 1,\n"
        "  C.PRECIO_UNITARIO, C.PCTJE_DSCTO,\n"
        "  ROUND(CAST(:unidades AS DOUBLE PRECISION) * C.PRECIO_UNITARIO * (100 - C.PCTJE_DSCTO) / 100, 2),\n"
        "  CAST(:posicion AS INTEGER)\n"
        "FROM CLAVES_ARTICULOS K JOIN PRECIOS_COMPRA C ON C.ARTICULO_ID = K.ARTICULO_ID AND C.PROVEEDOR_ID = 511\n"
        "WHERE K.CLAVE_ARTICULO = :clave"));
    int posicion = 0;
    for (const LineaCompra& l : lineas) {
      linea.bind(QStringLiteral("documento"), id);
      linea.bind(QStringLiteral("unidades"), l.unidades);
      linea.bind(QStringLiteral("posicion"), ++posicion);
      linea.bind(QStringLiteral("clave"), QLatin1String(l.clave));
      linea.exec();
    }
    if (fuente > 0) liga(fuente, id);
    aplica(id);
    return id;
  }

  int porFolio(char tipo, const QString& folio) {
    const auto v = fb::valorUnico(s_.fbDatabase, s_.fbUpdateTrans,
                                  QStringLiteral("SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE TIPO_DOCTO = :t AND FOLIO = :f"),
                                  {{QStringLiteral("t"), QString(QChar::fromLatin1(tipo))}, {QStringLiteral("f"), folio}});
    return v ? v->aInt() : 0;
  }

  // The document's payables document, and a credit note applied to it.
  void acredita(int compra, double importe) {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral("INSERT INTO DOCTOS_CP (DOCTO_CP_ID, PROVEEDOR_ID, FOLIO, FECHA, IMPORTE, CANCELADO,\n"
                            "  SISTEMA_ORIGEN) VALUES (-1, 511, :folio, :fecha, :importe, 'N', :origen)\n"
                            "RETURNING DOCTO_CP_ID"));
    auto cargo = [&](const QString& folio, double monto, const QString& origen) {
      q.bind(QStringLiteral("folio"), folio);
      q.bind(QStringLiteral("fecha"), sistema::Hoy());
      q.bind(QStringLiteral("importe"), monto);
      q.bind(QStringLiteral("origen"), origen);
      return q.unaFila()->campos.at(0).aInt();
    };
    const int cxp = cargo(QStringLiteral("B0002"), importe, QStringLiteral("CM"));
    const int nota = cargo(QStringLiteral("NC0000001"), 100, QStringLiteral("CP"));
    fb::Query e(s_.fbDatabase, s_.fbUpdateTrans);
    e.setSql(QStringLiteral("INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID,\n"
                            "  CLAVE_SIS_DEST, DOCTO_DEST_ID) VALUES (-1, 'CM', :compra, 'CP', :cxp)"));
    e.bind(QStringLiteral("compra"), compra);
    e.bind(QStringLiteral("cxp"), cxp);
    e.exec();
    e.setSql(QStringLiteral("INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID,\n"
                            "  TIPO_IMPTE, IMPORTE, CANCELADO) VALUES (GEN_ID(ID_DOCTOS, 1), :nota, :cxp, 'R', 100, 'N')"));
    e.bind(QStringLiteral("nota"), nota);
    e.bind(QStringLiteral("cxp"), cxp);
    e.exec();
  }

  void cancela(int id) {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral("UPDATE DOCTOS_CM SET ESTATUS = 'C' WHERE DOCTO_CM_ID = :id"));
    q.bind(QStringLiteral("id"), id);
    q.exec();
  }

  double total(int id) {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral("SELECT TOTAL FROM CALC_TOTALES_DOCTO_CM(:id, 'S')"));
    q.bind(QStringLiteral("id"), id);
    return q.unaFila()->campos.at(0).aDouble();
  }

  // The series' next numbers past the folios the demo took.
  void siguientesFolios() {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral("UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = 3 WHERE SERIE IN ('OC', 'RM', 'A')"));
    q.exec();
  }

 private:
  // Every destination line is linked to the source's line of its article.
  void liga(int fuente, int destino) {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral("INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID)\n"
                            "VALUES (-1, :fuente, :destino) RETURNING DOCTO_CM_LIGA_ID"));
    q.bind(QStringLiteral("fuente"), fuente);
    q.bind(QStringLiteral("destino"), destino);
    const int id = q.unaFila()->campos.at(0).aInt();
    q.setSql(QStringLiteral(
        "INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID)\n"
        "SELECT :liga, F.DOCTO_CM_DET_ID, D.DOCTO_CM_DET_ID FROM DOCTOS_CM_DET D\n"
        "  JOIN DOCTOS_CM_DET F ON F.DOCTO_CM_ID = :fuente AND F.ARTICULO_ID = D.ARTICULO_ID\n"
        "WHERE D.DOCTO_CM_ID = :destino"));
    q.bind(QStringLiteral("liga"), id);
    q.bind(QStringLiteral("fuente"), fuente);
    q.bind(QStringLiteral("destino"), destino);
    q.exec();
  }

  void aplica(int id) {
    fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
    q.setSql(QStringLiteral("SELECT TOTAL FROM CALC_TOTALES_DOCTO_CM(:id, 'N')"));
    q.bind(QStringLiteral("id"), id);
    q.unaFila();
    q.setSql(QStringLiteral("UPDATE DOCTOS_CM SET APLICADO = 'S' WHERE DOCTO_CM_ID = :id"));
    q.bind(QStringLiteral("id"), id);
    q.exec();
  }

  comun::Sesion& s_;
};

// Beside the pending order OC0000001 of the ERP's demo rows: a part of it
// received (RM0000001: 4 of the 10 hammers A0001 and all of A0002), a
// cancelled order, a reception invoiced by the purchase made from it, and a
// purchase whose payables document has a credit applied. Only in a company
// without them; the number of documents stored.
int guardaCompras(comun::Sesion& s) {
  s.StartUpdate();
  try {
    DocumentosCompra d(s);
    const int orden = d.porFolio('O', QStringLiteral("OC0000001"));
    if (orden == 0 || d.porFolio('R', QStringLiteral("RM0000001")) != 0) {
      s.CommitUpdate();
      return 0;
    }
    d.documento('R', QStringLiteral("RM0000001"), 5, QStringLiteral("Primera entrega de martillos"),
                {{"A0001", 4}, {"A0002", 10}}, orden);
    d.cancela(d.documento('O', QStringLiteral("OC0000002"), 4, QStringLiteral("Pedido duplicado"), {{"A0003", 5}}));
    const int recepcion = d.documento('R', QStringLiteral("RM0000002"), 3, QStringLiteral("Entrega sin pedido"),
                                      {{"A0004", 6}, {"A0005", 2}});
    d.documento('C', QStringLiteral("A00000001"), 2, QStringLiteral("Factura de la entrega sin pedido"),
                {{"A0004", 6}, {"A0005", 2}}, recepcion);
    const int acreditada = d.documento('C', QStringLiteral("A00000002"), 1, QStringLiteral("Compra con nota de crédito"),
                                       {{"A0006", 3}});
    d.acredita(acreditada, d.total(acreditada));
    d.siguientesFolios();
    s.CommitUpdate();
    return 5;
  } catch (...) {
    s.RollbackUpdate();
    throw;
  }
}

// CAJERO works in purchases: sees, begins, changes, prints and makes every
// type from another, but cancels none (a supervisor authorises that). The
// rights row is written only while CAJERO has none.
void derechosCompras(comun::Sesion& s) {
  constexpr std::uint32_t kCajero = 0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x40 | 0x80 | 0x100 | 0x400 | 0x800 | 0x1000 |
                                    0x2000 | 0x8000 | 0x10000 | 0x20000 | 0x200000;
  s.StartUpdate();
  try {
    fb::Query q(s.fbDatabase, s.fbUpdateTrans);
    q.setSql(QStringLiteral("INSERT INTO KVR_PERMISOS (MODULO, USUARIO, ACCESO)\n"
                            "SELECT 129, :usuario, :acceso FROM RDB$DATABASE\n"
                            "WHERE NOT EXISTS (SELECT 1 FROM KVR_PERMISOS WHERE MODULO = 129 AND USUARIO = :usuario)"));
    q.bind(QStringLiteral("usuario"), QLatin1String(erp::kUsuarioDemo));
    q.bind(QStringLiteral("acceso"), static_cast<std::int32_t>(kCajero));
    q.exec();
    s.CommitUpdate();
  } catch (...) {
    s.RollbackUpdate();
    throw;
  }
}

}  // namespace

ResultadoPreparacion PreparaDemo(const QString& carpetaDatos) {
  ResultadoPreparacion r;
  SesionDemo sesion(carpetaDatos);
  comun::Sesion& s = *sesion;
  if (!esquemaAlDia()) {
    config::Instalador instalador([&r](const QString& linea) { r.bitacora << linea; });
    if (instalador.ejecuta() != config::Instalador::Resultado::Completo)
      throw std::runtime_error(("el instalador no completó el esquema:\n" + r.bitacora.join(u'\n')).toStdString());
    r.instalo = true;
  }
  folioAutomaticoErp(s);
  r.conteos = guardaConteos(s);
  plantillasDiferencias(s);
  ajustesCompras();
  ajustesEtiquetas();
  ajustesConfiguracion();
  r.compras = guardaCompras(s);
  derechosCompras(s);
  r.folio = comun::LeeRegistro(QString(), kCarpeta, kInventarios, kFolioLocal);
  if (r.folio.isEmpty()) {
    // Counts made before without a folio (by hand): the next one takes the first folio.
    QString folio = kFolioInicial;
    comun::ValorRegistro(QString(), kCarpeta, kInventarios, kFolioLocal, folio, false);
    r.folio = folio;
  }
  return r;
}

}  // namespace demo
