// The inventory stores' reads outside a unit of work go on the view
// transaction: none starts the update transaction, and each still sees what
// a unit has just committed (a count saved and sent, a movement written).

#include "conteo_fixture.h"

#include "apoyo/lecturas_vista.h"
#include "inventario/almacenes_inventario.h"
#include "inventario/captura_clave.h"
#include "inventario/carga_conteo.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "inventario/herramientas_conteo_store.h"
#include "inventario/movimiento_store.h"
#include "inventario/rep_diferencias_store.h"
#include "inventario/reporte_diferencias.h"


namespace {

using namespace conteo_test;

// Builds the data several units leave behind (a movement of A, a saved count, a count sent to the
// ERP and an entry movement saved through `MovimientoStore`), then hands each inventory read to
// `ExigeLecturasEnVista` by name.
TEST_F(ConteoFixture, LasLecturasDeInventarioNoTocanLaTransaccionDeActualizacion) {
  const int a = articulo(QStringLiteral("A"));
  const int b = articulo(QStringLiteral("B"));
  // Four units of A moved in the day before the capture date.
  movimiento(a, QStringLiteral("E"), 4, kCaptura.addDays(-1));
  inventario::DocumentoConteo conteo = guardado({linea(a, QStringLiteral("A"), 3), linea(b, QStringLiteral("B"), 2)});
  // A second count, of five units of A, that is sent right away.
  inventario::DocumentoConteo enviado = guardado({linea(a, QStringLiteral("A"), 5)});
  // On failure the rejection text is printed.
  ASSERT_TRUE(hecho([&] { inventario::EnvioConteo(sesion_).InsertarInventario(enviado); })) << textoRechazo().toStdString();
  inventario::DocumentoMovimiento mov = nuevaEntrada();
  inventario::MovimientoStore movimientos(sesion_);
  ASSERT_TRUE(hecho([&] {
    // A movement with a single line: two units of A.
    movimientos.GuardarInventario(mov, {{.ID_Articulo = a, .Clave = QStringLiteral("A"), .Cantidad = 2}}, {});
  })) << textoRechazo().toStdString();

  inventario::CapturaClave captura(sesion_);
  // The count loader is built on the same key capture used above.
  inventario::CargaConteo carga(sesion_, captura);
  inventario::HerramientasConteoStore herramientas(sesion_);
  inventario::RepDiferenciasStore diferencias(sesion_);
  // Each read and whether it found what the units left.
  apoyo::ExigeLecturasEnVista(sesion_, {
      {"clave capturada",
       [&] { return captura.captureKey(QStringLiteral("A"), {.almacen = kAlmacen, .editando = true}).agregado(); }},
      {"líneas de un conteo", [&] { return carga.LineasPropias({conteo.ID_Elegido}, false).size() == 2; }},
      {"líneas enviadas al ERP", [&] { return carga.LineasErp(enviado.ID_Elegido, kAlmacen, false).size() == 1; }},
      {"conteo de escritorio", [&] { return carga.Escritorio(conteo.ID_Elegido); }},
      {"captura guardada", [&] { return herramientas.TomaOriginal(conteo.ID_Elegido, false).size() == 2; }},
      {"artículos no contados", [&] { return !herramientas.NoContados({}, kAlmacen, {a}, false).empty(); }},
      {"líneas de artículos", [&] { herramientas.Lineas(); return true; }},
      {"sucursales", [&] { inventario::ListaSucursales(sesion_); return true; }},
      {"líneas de un movimiento", [&] { return movimientos.LeeLineas(mov.ID_Elegido).size() == 1; }},
      {"movimiento cancelado", [&] { return !movimientos.EstaCancelado(mov.ID_Elegido); }},
      {"conceptos", [&] { return !movimientos.Conceptos(QStringLiteral("E")).empty(); }},
      {"costo de un artículo", [&] { movimientos.CostoArticulo(a, kAlmacen); return true; }},
      {"ajustes del ERP", [&] { movimientos.AceptaSinExistencia(); movimientos.MetodoCosteo(); return true; }},
      {"reporte de diferencias",
       [&] {
         // Built here so that its load happens inside the named read.
         inventario::ReporteDiferencias reporte;
         // Loads for the send date with no filter; the read passes only when `Carga` returns false
         // and exactly one line was loaded.
         return !reporte.Carga(diferencias, {}, kEnvio.date()) && reporte.lineas.size() == 1;
       }},
  });
}

}  // namespace
