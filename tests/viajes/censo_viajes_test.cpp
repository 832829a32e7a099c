// The round trips each main user action pays to reach the server, counted
// by a relay between the program and the Firebird server on loopback. Each
// action runs at two sizes, N and 4N lines: the larger run may cost fewer
// than 3N/100 round trips more than the smaller (a statement per hundred
// lines or more, never one per line), so a per-line loop on any of these
// paths fails here whatever the machine's load. Both counts are printed.
// The test command starts the server; a run without it says so and skips.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/hoja_conteo.h"
#include "apoyo/libro_prueba.h"
#include "apoyo/relevo_tcp.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "compras/acciones_compra_store.h"
#include "compras/cmp_detalle_store.h"
#include "compras/discretos.h"
#include "compras/guarda_compra_store.h"
#include "compras/importa_excel.h"
#include "compras/lineas_compra.h"
#include "compras/numseries.h"
#include "compras/panel_lineas.h"
#include "comun/imp_excel.h"
#include "shell/configuracion.h"
#include "etiquetas/fuentes_store.h"
#include "inventario/captura_clave.h"
#include "inventario/carga_conteo.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "inventario/herramientas_conteo_store.h"
#include "inventario/movimiento_store.h"
#include "inventario/archivo_colectora.h"
#include "inventario/rep_diferencias_store.h"
#include "plataforma/informes/reporte.h"
#include "plataforma/sistema/reloj.h"
#include "shell/tmform.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kN = 250;
constexpr int kArticulos = 5 * kN;
// The article lines of the label sources: the first N articles, and the next 4N.
constexpr int kLineaChica = 8001;
constexpr int kLineaGrande = 8002;
constexpr int kAlmacen = 19;
constexpr int kProveedor = 9100;
const QDateTime kCaptura(QDate(2024, 5, 10), QTime(9, 0));

class CensoViajesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto servidor = apoyo::ServidorFb::delEntorno();
    if (!servidor) return;
    apoyo::aseguraAplicacion();
    erp_ = new apoyo::ErpEnServidor(*servidor);
    // Articles "ART i" with the key "K i", a supplier and the purchase series.
    erp_->ejecuta(erp::Base::Empresa, QStringLiteral(
        "SET TERM ^;\n"
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE A INTEGER; BEGIN\n"
        "  WHILE (I <= %1) DO BEGIN\n"
        "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ART ' || :I, 'PZA')\n"
        "      RETURNING ARTICULO_ID INTO :A;\n"
        "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'K' || :I, :A, 17);\n"
        "    I = I + 1;\n"
        "  END\n"
        "END^\n"
        "SET TERM ;^\n"
        "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS, MONEDA_ID, COND_PAGO_ID) VALUES (%2, 'Proveedor', 'N', 1, 36);\n"
        "INSERT INTO FOLIOS_COMPRAS (FOLIO_COMPRAS_ID, TIPO_DOCTO, SERIE, CONSECUTIVO) VALUES (-1, 'C', 'A', 1);\n"
        "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, ES_PREDET) VALUES (%3, 'Chica', 'N');\n"
        "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, ES_PREDET) VALUES (%4, 'Grande', 'N');\n"
        "UPDATE ARTICULOS SET LINEA_ARTICULO_ID = IIF(CAST(SUBSTRING(NOMBRE FROM 5) AS INTEGER) <= %5, %3, %4)\n"
        "  WHERE NOMBRE STARTING WITH 'ART ';")
        .arg(kArticulos).arg(kProveedor).arg(kLineaChica).arg(kLineaGrande).arg(kN));
    relevo_ = new apoyo::RelevoTcp(3050);
  }
  static void TearDownTestSuite() {
    delete relevo_;
    relevo_ = nullptr;
    delete erp_;
    erp_ = nullptr;
  }

  void SetUp() override {
    if (!erp_)
      GTEST_SKIP() << "QUOLMERA_FB_SERVIDOR y QUOLMERA_FB_CLAVE no están definidas: "
                      "scripts/test arranca el servidor Firebird y las define";
    erp_->conecta(sesion_, relevo_->puerto());
    // The counts' folio series starts once for the whole suite: each test's counts follow the last.
    const QString q1 = QStringLiteral("Quolmera"), q2 = QStringLiteral("Inventarios"), f = QStringLiteral("Folio Inventario");
    if (comun::LeeRegistro({}, q1, q2, f).isEmpty()) {
      QString folio = QStringLiteral("F00000001");
      comun::ValorRegistro({}, q1, q2, f, folio, false);
    }
    articulos_.clear();
    fb::Query q(sesion_.fbDatabase, sesion_.fbViewTrans);
    q.setSql(QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE STARTING WITH 'ART ' ORDER BY ARTICULO_ID"));
    q.exec();
    while (q.fetch()) articulos_.push_back(q.campo(0).aInt());
    sesion_.fbViewTrans.commit();
  }
  void TearDown() override {
    if (erp_) comun::Sesion::instalar(nullptr);
  }

  // The round trips of `trabajo`.
  static long viajes(const std::function<void()>& trabajo) {
    const long antes = relevo_->viajes();
    trabajo();
    return relevo_->viajes() - antes;
  }

  // `prepara(n)` makes what the action works on for n lines (not counted);
  // `accion` is the counted work on it.
  static constexpr int kHolgura = 3;

  template <class T>
  void censa(const char* accion, const std::function<T(int)>& prepara, const std::function<void(T&)>& trabajo) {
    // A first run of the small size, not counted: what a session does once
    // (settings written on first use, folders looked up) is no line's cost.
    {
      T dato = prepara(kN);
      trabajo(dato);
    }
    long cuenta[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const int n = i == 0 ? kN : 4 * kN;
      T dato = prepara(n);
      cuenta[i] = viajes([&] { trabajo(dato); });
    }
    std::printf("  %-44s N=%d: %3ld viajes   4N=%d: %3ld viajes\n", accion, kN, cuenta[0], 4 * kN, cuenta[1]);
    // Fewer than 3N/100 more (one round trip per batch of 100 lines), plus
    // the two or three that the client's deferred packets move from one run
    // to the next whatever the size. A round trip per line, or per batch of
    // ten, is still far above.
    EXPECT_LT(100 * (cuenta[1] - cuenta[0]), 3 * kN + 100 * kHolgura)
        << accion << ": " << cuenta[0] << " viajes con " << kN << " líneas, " << cuenta[1] << " con " << 4 * kN;
  }

  std::vector<inventario::LineaConteo> lineasConteo(int n) const {
    std::vector<inventario::LineaConteo> r;
    for (int i = 0; i < n; ++i) {
      inventario::LineaConteo l;
      l.ID_Articulo = articulos_.at(static_cast<std::size_t>(i));
      l.Clave = QStringLiteral("K%1").arg(i + 1);
      l.Cantidad = 1 + i % 7;
      l.Fecha_Hora = kCaptura.addSecs(i);
      l.Fecha = l.Fecha_Hora.date();
      r.push_back(l);
    }
    return r;
  }
  inventario::DocumentoConteo conteo(int n) {
    inventario::DocumentoConteo d;
    d.Almacen_ID = kAlmacen;
    d.FechaDocumento = kCaptura.date();
    d.FechaCreacion = kCaptura;
    d.Descripcion = QStringLiteral("Conteo del censo");
    d.Editado = true;
    inventario::ConteoStore(sesion_).GuardarInventario(d, lineasConteo(n));
    return d;
  }

  std::vector<inventario::LineaMovimiento> lineasMovimiento(int n) const {
    std::vector<inventario::LineaMovimiento> r;
    for (int i = 0; i < n; ++i)
      r.push_back({.ID = 0, .ID_Articulo = articulos_.at(static_cast<std::size_t>(i)),
                   .Clave = QStringLiteral("K%1").arg(i + 1), .Nombre = QStringLiteral("ART %1").arg(i + 1),
                   .Unidad = QStringLiteral("PZA"), .Cantidad = 2, .Existencia = 0, .Costo = 0});
    return r;
  }
  static inventario::DocumentoMovimiento salida() {
    inventario::DocumentoMovimiento d;
    d.Almacen_ID = kAlmacen;
    d.Concepto_ID = 29;  // "Consumo", an exit with an automatic folio
    d.Concepto = QStringLiteral("Consumo");
    d.Naturaleza = QStringLiteral("S");
    d.Fecha = kCaptura.date();
    d.Descripcion = QStringLiteral("Movimiento del censo");
    d.Editado = true;
    return d;
  }
  inventario::DocumentoMovimiento movimiento(int n) {
    inventario::DocumentoMovimiento d = salida();
    inventario::MovimientoStore store(sesion_);
    store.DecideSucursal(d);
    store.GuardarInventario(d, lineasMovimiento(n), {});
    return d;
  }

  compras::CompraPorGuardar compra(int n) const {
    compras::CompraPorGuardar c;
    c.tipo = compras::TipoDocumento::Compra;
    c.serie = QStringLiteral("A");
    c.fecha = kCaptura.date();
    c.proveedor = kProveedor;
    c.almacen = kAlmacen;
    c.moneda = 1;
    c.estatus = compras::EstatusCompra::Normal;
    c.condPago = 36;
    for (int i = 0; i < n; ++i) {
      compras::LineaCompra l;
      l.ID = articulos_.at(static_cast<std::size_t>(i));
      l.Clave = QStringLiteral("K%1").arg(i + 1);
      l.Articulo = QStringLiteral("ART %1").arg(i + 1);
      l.Partida = i + 1;
      l.Cantidad = 3;
      l.Unidad = QStringLiteral("PZA");
      l.Contenido = 1;
      l.Importe = valores::Dinero::dePesos(12);
      c.lineas.push_back(l);
    }
    return c;
  }
  // A purchase of n lines saved, as the editor holds it after loading it.
  compras::CompraPorGuardar compraGuardada(int n) {
    compras::CompraPorGuardar c = compra(n);
    const compras::CompraGuardada g = compras::GuardaCompraStore(sesion_).Guarda(c);
    c.nuevo = false;
    c.id = g.id;
    c.folio = g.folio;
    const auto lineas = compras::CmpDetalleStore(sesion_).Lineas(g.id, false, 1);
    for (std::size_t i = 0; i < c.lineas.size() && i < lineas.lineas.size(); ++i)
      c.lineas[i].Id_det = lineas.lineas[i].Id_det;
    sesion_.CommitUpdate();
    return c;
  }

  static inline apoyo::ErpEnServidor* erp_ = nullptr;
  static inline apoyo::RelevoTcp* relevo_ = nullptr;
  apoyo::DialogosGuion guion_;
  comun::Sesion sesion_;
  std::vector<int> articulos_;
};

TEST_F(CensoViajesTest, ConteoGuardarAbrirEnviarYCancelar) {
  sistema::RelojFijo reloj(kCaptura.addSecs(3 * 3600));
  censa<int>("conteo: guardar", [](int n) { return n; }, [&](int& n) { conteo(n); });
  censa<inventario::DocumentoConteo>("conteo: abrir uno pendiente", [&](int n) { return conteo(n); },
                                     [&](inventario::DocumentoConteo& d) {
                                       inventario::CapturaClave existencias(sesion_);
                                       inventario::CargaConteo carga(sesion_, existencias);
                                       EXPECT_FALSE(carga.LineasPropias({d.ID_Elegido}, false).empty());
                                       carga.Escritorio(d.ID_Elegido);
                                       sesion_.CommitUpdate();
                                     });
  censa<inventario::DocumentoConteo>("conteo: enviar", [&](int n) { return conteo(n); },
                                     [&](inventario::DocumentoConteo& d) {
                                       inventario::EnvioConteo(sesion_).InsertarInventario(d);
                                     });
  censa<inventario::DocumentoConteo>("conteo: abrir uno enviado",
                                     [&](int n) {
                                       inventario::DocumentoConteo d = conteo(n);
                                       inventario::EnvioConteo(sesion_).InsertarInventario(d);
                                       return d;
                                     },
                                     [&](inventario::DocumentoConteo& d) {
                                       inventario::CapturaClave existencias(sesion_);
                                       inventario::CargaConteo carga(sesion_, existencias);
                                       EXPECT_FALSE(carga.LineasErp(d.ID_Elegido, kAlmacen, false).empty());
                                       sesion_.CommitUpdate();
                                     });
  censa<inventario::DocumentoConteo>("conteo: cancelar", [&](int n) { return conteo(n); },
                                     [&](inventario::DocumentoConteo& d) { inventario::ConteoStore(sesion_).Cancelar(d); });
}

// The count sheet the program ships, as the print dialog prints it: the
// template read from the settings database, then the report's statements.
TEST_F(CensoViajesTest, ConteoImprimir) {
  sistema::RelojFijo reloj(kCaptura.addSecs(3 * 3600));
  QTemporaryDir dir;
  censa<inventario::DocumentoConteo>("conteo: imprimir", [&](int n) { return conteo(n); },
                                     [&](inventario::DocumentoConteo& d) {
                                       const std::optional<QByteArray> xml = apoyo::HojaDeConteo(sesion_);
                                       ASSERT_TRUE(xml);
                                       informes::Reporte r;
                                       r.setConexion(sesion_.fbDatabase, sesion_.fbViewTrans);
                                       r.cargaPlantilla(*xml);
                                       r.vinculaDocumento(d.ID_Elegido);
                                       r.exportaPdf(dir.filePath(QStringLiteral("conteo.pdf")));
                                       EXPECT_GT(r.numPaginas(), 0);
                                       sesion_.fbViewTrans.commit();
                                     });
}

// The collector's article file: a line per key of every article. The run of
// n lines gives the first n articles a bar code each, beside their keys.
TEST_F(CensoViajesTest, ArchivoDeLaColectora) {
  const auto codigos = [&](int n) {
    erp_->ejecuta(erp::Base::Empresa, QStringLiteral(
        "DELETE FROM CLAVES_ARTICULOS WHERE ROL_CLAVE_ART_ID = 18;\n"
        "INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, ROL_CLAVE_ART_ID)\n"
        "  SELECT -1, 'B' || SUBSTRING(NOMBRE FROM 5), ARTICULO_ID, 18 FROM ARTICULOS\n"
        "  WHERE NOMBRE STARTING WITH 'ART ' AND CAST(SUBSTRING(NOMBRE FROM 5) AS INTEGER) <= %1;").arg(n));
    return n;
  };
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("ART.TXT"));
  censa<int>("colectora: archivo de artículos", codigos, [&](int& n) {
    inventario::GeneraArchivoColectora(sesion_.fbDatabase, sesion_.fbViewTrans, 42, ruta, [](const QString&) {});
    sesion_.fbViewTrans.commit();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_GE(f.readAll().count("\r\n"), kArticulos + n);
  });
  codigos(0);
}

TEST_F(CensoViajesTest, ReporteDeDiferencias) {
  sistema::RelojFijo reloj(kCaptura.addSecs(3 * 3600));
  censa<int>("diferencias: actualizar un documento",
             [&](int n) {
               inventario::DocumentoConteo d = conteo(n);
               inventario::EnvioConteo(sesion_).InsertarInventario(d);
               return d.ID_INV_MICROSIP;
             },
             [&](int& erp) {
               inventario::RepDiferenciasStore store(sesion_);
               inventario::FiltroDiferencias filtro;
               filtro.almacen = kAlmacen;
               for (const auto& doc : store.Documentos(filtro))
                 if (doc.id == erp) EXPECT_FALSE(store.Lineas(doc, filtro, kCaptura.date()).empty());
               sesion_.CommitUpdate();
             });
}

TEST_F(CensoViajesTest, FuentesDeEtiquetasPorLineaConExistencia) {
  censa<int>("etiquetas: artículos de una línea", [](int n) { return n == kN ? kLineaChica : kLineaGrande; },
             [&](int& linea) {
               etiquetas::Criterio c;
               c.porLinea = true;
               c.linea = linea;
               c.porAlmacen = true;
               c.almacen = kAlmacen;
               c.rol = 17;
               const auto filas =
                   etiquetas::FuentesEtiquetasStore(sesion_.fbDatabase, sesion_.fbViewTrans).ArticulosPorCriterio(c);
               EXPECT_EQ(filas.size(), static_cast<std::size_t>(linea == kLineaChica ? kN : 4 * kN));
               sesion_.fbViewTrans.commit();
             });
}

TEST_F(CensoViajesTest, AgregarArticulosNoContados) {
  // The articles beyond the first n are counted already: n candidates.
  censa<QSet<int>>("conteo: agregar art. no contados",
                   [&](int n) {
                     QSet<int> presentes;
                     for (std::size_t i = static_cast<std::size_t>(n); i < articulos_.size(); ++i)
                       presentes.insert(articulos_[i]);
                     return presentes;
                   },
                   [&](QSet<int>& presentes) {
                     const auto r = inventario::HerramientasConteoStore(sesion_).NoContados(
                         {inventario::FiltroNoContados::Todos, -1}, kAlmacen, presentes, false);
                     EXPECT_GE(r.size(), static_cast<std::size_t>(articulos_.size() - presentes.size()));
                     sesion_.CommitUpdate();
                   });
}

TEST_F(CensoViajesTest, MovimientoGuardarAbrirYCancelar) {
  censa<int>("movimiento: guardar", [](int n) { return n; }, [&](int& n) { movimiento(n); });
  censa<inventario::DocumentoMovimiento>(
      "movimiento: abrir", [&](int n) { return movimiento(n); },
      [&](inventario::DocumentoMovimiento& d) {
        inventario::CapturaClave existencias(sesion_);
        const auto lineas = inventario::MovimientoStore(sesion_).LineasConExistencia(d.ID_Elegido, kAlmacen, existencias);
        EXPECT_FALSE(lineas.empty());
        sesion_.CommitUpdate();
      });
  censa<inventario::DocumentoMovimiento>("movimiento: cancelar", [&](int n) { return movimiento(n); },
                                         [&](inventario::DocumentoMovimiento& d) {
                                           inventario::MovimientoStore(sesion_).Cancelar(d, kCaptura);
                                         });
}

TEST_F(CensoViajesTest, CompraGuardarGuardarDeNuevoAbrirYCancelar) {
  censa<compras::CompraPorGuardar>("compra: guardar", [&](int n) { return compra(n); },
                                   [&](compras::CompraPorGuardar& c) { compras::GuardaCompraStore(sesion_).Guarda(c); });
  censa<compras::CompraPorGuardar>("compra: guardar de nuevo", [&](int n) { return compraGuardada(n); },
                                   [&](compras::CompraPorGuardar& c) { compras::GuardaCompraStore(sesion_).Guarda(c); });
  censa<compras::CompraPorGuardar>("compra: abrir", [&](int n) { return compraGuardada(n); },
                                   [&](compras::CompraPorGuardar& c) {
                                     compras::CmpDetalleStore lectura(sesion_);
                                     const auto doc = lectura.Lee(c.folio, compras::TipoDocumento::Compra, false);
                                     ASSERT_TRUE(doc);
                                     EXPECT_EQ(doc->lineas.lineas.size(), c.lineas.size());
                                     sesion_.CommitUpdate();
                                   });
  censa<compras::CompraPorGuardar>("compra: cancelar", [&](int n) { return compraGuardada(n); },
                                   [&](compras::CompraPorGuardar& c) { compras::AccionesCompraStore(sesion_).Cancela(c.id); });
}

// The Excel import of purchase lines: a workbook of n rows, the odd ones
// naming their article, the even ones giving only its key, into a new
// purchase. Its rows are looked up and their articles read ahead a
// thousand to a statement: under 0.01 round trips a line.
TEST_F(CensoViajesTest, CompraImportarDeExcel) {
  QTemporaryDir dir;
  const auto libro = [&](int n) {
    QByteArray filas = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Clave</t></is></c></row>";
    for (int i = 1; i <= n; ++i) {
      const QByteArray r = QByteArray::number(i + 1);
      const QByteArray texto = i % 2 ? "ART " + QByteArray::number(i) : "K" + QByteArray::number(i);
      filas += "<row r=\"" + r + "\"><c r=\"" + (i % 2 ? "B" : "A") + r + "\" t=\"inlineStr\"><is><t>" + texto +
               "</t></is></c><c r=\"C" + r + "\"><v>" + QByteArray::number(1 + i % 5) + "</v></c><c r=\"D" + r +
               "\"><v>" + QByteArray::number(i) + "</v></c></row>";
    }
    const QString ruta = dir.filePath(QStringLiteral("lineas%1.xlsx").arg(n));
    apoyo::EscribeZip(ruta, apoyo::PaqueteLibro(apoyo::HojaXml(filas)));
    return std::make_pair(ruta, n);
  };
  compras::LineasCompraStore store(sesion_);
  compras::EncabezadoCompra enc;
  enc.CveProv = kProveedor;
  enc.vMonedas = QStringLiteral("1");
  QWidget ventana;
  auto* panel = new compras::PanelLineas(store, enc, &ventana);
  panel->setEditando(true);
  compras::ImportaExcelCompra importa(sesion_, enc, *panel);
  comun::ColumnasElegidas columnas;
  columnas.clave = 1;
  columnas.nombre = 2;
  columnas.unidades = 3;
  columnas.extra = QStringLiteral("D");
  const auto importaLibro = [&](std::pair<QString, int>& l) {
    panel->lineas().nuevo();
    EXPECT_EQ(importa.Importa(l.first, columnas), l.second);
    sesion_.fbViewTrans.commit();
  };
  censa<std::pair<QString, int>>("compra: importar de Excel", libro, importaLibro);
  auto mil = libro(1000);
  EXPECT_LT(viajes([&] { importaLibro(mil); }), 10);
}

// A key scanned into a purchase is a user action of its own and reaches the
// server once: the key is looked up and its article's reads made in one
// statement, as many round trips in a document of 4N lines as in one of N,
// with the supplier-link check (the supplier sells the scanned articles)
// and without.
TEST_F(CensoViajesTest, CompraUnaClaveEscaneada) {
  constexpr int kClaves = 5;
  // The supplier's prices of the articles each size scans.
  QStringList precios;
  for (const int n : {kN, 4 * kN})
    for (int i = 0; i <= kClaves; ++i)
      precios << QStringLiteral("INSERT INTO PRECIOS_COMPRA (PRECIO_COMPRA_ID, ARTICULO_ID, PROVEEDOR_ID, "
                                "PRECIO_UNITARIO, MONEDA_ID) VALUES (-1, %1, %2, 10, 1);")
                     .arg(articulos_.at(static_cast<std::size_t>(n + i)))
                     .arg(kProveedor);
  erp_->ejecuta(erp::Base::Empresa, precios.join(u'\n'));
  compras::LineasCompraStore store(sesion_);
  compras::EncabezadoCompra enc;
  enc.editando = true;
  enc.CveProv = kProveedor;
  enc.vMonedas = QStringLiteral("1");
  compras::LineasCompra lineas(store, enc);
  const auto escanea = [&](int articulo) {
    if (lineas.conArticulo(lineas.filas() - 1)) lineas.agregaBlanca();
    return lineas.tomaClave(lineas.filas() - 1, QStringLiteral("K%1").arg(articulo), true);
  };
  for (const bool ligar : {false, true}) {
    enc.LigarProveedor = ligar;
    for (const int n : {kN, 4 * kN}) {
      lineas.carga(compra(n).lineas);
      // The first key prepares the editor's statement once, and is not counted.
      EXPECT_GE(escanea(n + 1), 0);
      long total = 0;
      for (int i = 1; i <= kClaves; ++i) {
        const long cuenta = viajes([&] { EXPECT_GE(escanea(n + 1 + i), 0); });
        EXPECT_EQ(cuenta, 1) << "clave " << i << " de " << kClaves << " en una compra de " << n << " líneas"
                             << (ligar ? ", ligada al proveedor" : "");
        total += cuenta;
      }
      EXPECT_EQ(lineas.totales().Partidas, n + 1 + kClaves);
      std::printf("  %-44s %d líneas: %ld viajes en %d claves\n",
                  ligar ? "compra: una clave escaneada, ligada" : "compra: una clave escaneada", n, total, kClaves);
    }
  }
  sesion_.fbViewTrans.commit();
  erp_->ejecuta(erp::Base::Empresa, QStringLiteral("DELETE FROM PRECIOS_COMPRA WHERE PROVEEDOR_ID = %1").arg(kProveedor));
}

// The serial dialog: accepting its serials goes in one statement, new or
// known, and a serial typed that the dialog read with the article's keys
// costs none.
TEST_F(CensoViajesTest, SeriesAceptarYTeclear) {
  const std::int64_t articulo = articulos_.front();
  static int tanda = 0;
  const auto nuevas = [](int n) {
    ++tanda;
    std::vector<QString> v;
    for (int i = 0; i < n; ++i) v.push_back(QStringLiteral("CS%1-%2").arg(tanda).arg(i));
    return v;
  };
  const auto acepta = [&](std::vector<QString>& v) { compras::DiscretosStore(sesion_).ObtenerSeries(articulo, v); };
  censa<std::vector<QString>>("series: aceptar nuevas", nuevas, acepta);
  censa<std::vector<QString>>("series: aceptar conocidas",
                              [&](int n) {
                                auto v = nuevas(n);
                                acepta(v);
                                return v;
                              },
                              acepta);
  // Under 0.01 a serial.
  auto mil = nuevas(1000);
  EXPECT_LT(viajes([&] { acepta(mil); }), 10);
  EXPECT_LT(viajes([&] { acepta(mil); }), 10);

  compras::DiscretosStore store(sesion_);
  compras::ListaSeries lista(store, articulo, kAlmacen);
  lista.conoce(store.SeriesArticulo(articulo, kAlmacen));
  lista.aseguraBlanca();
  EXPECT_EQ(viajes([&] { EXPECT_FALSE(lista.tomaClave(0, mil[500])); }), 0);
  sesion_.fbViewTrans.commit();
}

TEST_F(CensoViajesTest, LaVentanaDeConfiguracionAbreEnMenosDeDiezViajes) {
  // A first open writes the settings a new company lacks; the store then
  // holds them all, as at any store after its first day.
  std::unique_ptr<shell::TfConfig> ventana(shell::TMForm::Crea<shell::TfConfig>());
  ventana->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
  ventana.reset();
  sesion_.cacheCarpetas.clear();  // a new run of the program
  const long cuenta = viajes([&] {
    ventana.reset(shell::TMForm::Crea<shell::TfConfig>());
    ventana->Acceso = 0x2;
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
  });
  std::printf("  %-44s %ld viajes\n", "configuración: abrir la ventana", cuenta);
  EXPECT_LT(cuenta, 10);
}

}  // namespace
