#include "compras/importa_excel.h"

#include "compras/importa_excel_store.h"
#include "compras/lineas_compra.h"
#include "compras/panel_lineas.h"
#include "comun/generales.h"
#include "comun/imp_excel.h"
#include "comun/mensaje.h"
#include "plataforma/fb/fb.h"
#include "plataforma/sistema/libro_excel.h"
#include "plataforma/valores/dinero.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/rejilla_lineas.h"

namespace compras {

QString texto::Importados(int n) {
  if (n >= 2) return QStringLiteral("Se importaron %1 partidas").arg(n);
  if (n == 1) return QStringLiteral("Se importó un artículo");
  return QStringLiteral("No se importaron artículos");
}

QString texto::NoAbrioLibro(const QString& error) { return QStringLiteral("No fue posible abrir el archivo: ") + error; }

QString texto::LeidoEnParte(const QString& error, int importados) {
  const QString cuantas = importados == 1 ? QStringLiteral("Se importó un artículo")
                                          : QStringLiteral("Se importaron %1 partidas").arg(importados);
  return QStringLiteral("No fue posible leer todo el archivo: ") + error + QStringLiteral("\r\n") + cuantas +
         QStringLiteral(" de los renglones anteriores al error.");
}

namespace {

// The cells of a row in the order the reader is asked for them.
enum Celda { kClave, kNombre, kUnidades, kCosto };

// The cost box is not checked by the dialog: letters that are no column of
// Excel fail only when a cost is read, that is after the first line is added.
int ColumnaCosto(const QString& letras) {
  const int c = comun::ColumnaExcel(letras);
  return c <= sistema::kMaxColumnasExcel ? c : 0;
}

QString TextoDe(const std::exception& e) {
  if (const auto* l = dynamic_cast<const sistema::ErrorLibro*>(&e)) return l->texto();
  if (const auto* f = dynamic_cast<const fb::Error*>(&e)) return f->texto();
  return QString::fromUtf8(e.what());
}

// The reader refused the workbook after rows of it had added lines, which stay.
class LeidoEnParte : public std::runtime_error {
 public:
  LeidoEnParte(const QString& error, int importados)
      : std::runtime_error(error.toStdString()), error_(error), importados_(importados) {}
  QString texto() const { return texto::LeidoEnParte(error_, importados_); }

 private:
  QString error_;
  int importados_;
};

// What the import changes on the panel while it runs, put back however it
// ends: the grid on its first line with its display resumed, the
// quick-capture toggle as the user had it.
class Restaura {
 public:
  explicit Restaura(PanelLineas& panel) : panel_(panel), captura_(panel.capturaRapida()) {
    panel_.setCapturaRapida(true);
    panel_.rejilla()->setUpdatesEnabled(false);
  }
  ~Restaura() {
    LineasCompra& lineas = panel_.lineas();
    if (lineas.filas() > 0) {
      panel_.rejilla()->setCurrentIndex(lineas.index(0, LineasCompra::Clave));
      lineas.setActual(0);
    }
    panel_.rejilla()->setUpdatesEnabled(true);
    panel_.setCapturaRapida(captura_);
  }
  Restaura(const Restaura&) = delete;
  Restaura& operator=(const Restaura&) = delete;

 private:
  PanelLineas& panel_;
  bool captura_;
};

}  // namespace

ImportaExcelCompra::ImportaExcelCompra(comun::Sesion& sesion, EncabezadoCompra& encabezado, PanelLineas& panel)
    : sesion_(sesion), enc_(encabezado), panel_(panel) {}

bool ImportaExcelCompra::rechaza() {
  QString t;
  if (!enc_.editando) t = texto::kImportaNoEdicion;
  else if (enc_.CveProv == 0) t = texto::kImportaSinProveedor;
  else if (enc_.moneda() == -1) t = texto::kImportaSinMoneda;
  if (t.isEmpty()) return false;
  comun::Mensaje(t, texto::kAviso, comun::caja::informacion);
  if (t == texto::kImportaSinProveedor && limpiaProveedor) limpiaProveedor();
  return true;
}

QString ImportaExcelCompra::pideArchivo() {
  return vista::Dialogos::actual().abrirArchivo({QString(), QString(), QString(), {texto::kFiltroExcel}});
}

int ImportaExcelCompra::Importar() {
  if (rechaza()) return 0;
  const QString ruta = pideArchivo();
  if (ruta.isEmpty()) return 0;
  std::optional<comun::ColumnasElegidas> columnas;
  {
    comun::TfImpExcelOrdenes dialogo(panel_.window());
    columnas = comun::PideColumnasExcel(dialogo);
  }
  return columnas ? Importa(ruta, *columnas) : 0;
}

int ImportaExcelCompra::Importa(const QString& ruta, const comun::ColumnasElegidas& columnas) {
  int importados = 0;
  QString error;
  {
    Restaura restaura(panel_);
    try {
      importados = ImportaLibro(ruta, columnas);
    } catch (const LeidoEnParte& e) {
      error = e.texto();
    } catch (const std::exception& e) {
      error = texto::NoAbrioLibro(TextoDe(e));
    }
    // Also after an error: the lines added before it stay, and totals left
    // behind them would be saved with the document.
    panel_.lineas().CalculaTotales();
  }
  if (error.isEmpty()) comun::Mensaje(texto::Importados(importados), texto::kAviso, comun::caja::informacion);
  else comun::Mensaje(error, QStringLiteral("Error"), comun::caja::error);
  return error.isEmpty() ? importados : 0;
}

namespace {

// A row kept until its batch is looked up: what the row gave, copied, since
// the reader reuses its row.
struct Pendiente {
  double unidades = 0;
  ImportaExcelStore::Busqueda busqueda;
  valores::Dinero costo;
};

}  // namespace

int ImportaExcelCompra::ImportaLibro(const QString& ruta, const comun::ColumnasElegidas& c) {
  const int columnaCosto = ColumnaCosto(c.extra);
  std::vector<int> columnas{c.clave, c.nombre, c.unidades};
  if (columnaCosto > 0) columnas.push_back(columnaCosto);
  sistema::LectorLibro lector(ruta, std::move(columnas), c.renglon);
  ImportaExcelStore store(sesion_);
  LineasCompra& lineas = panel_.lineas();
  // The lines' read-ahead lives as long as the import; later additions read afresh.
  OlvidoPrecarga olvido{lineas.store()};
  int importados = 0;
  // Rows are looked up and their articles read a batch at a time: a round
  // trip per row would make a workbook at a distance wait minutes.
  std::vector<Pendiente> lote;
  const auto agrega = [&] {
    std::vector<ImportaExcelStore::Busqueda> busquedas;
    busquedas.reserve(lote.size());
    for (const Pendiente& p : lote) busquedas.push_back(p.busqueda);
    const std::vector<int> ids = store.Busca(busquedas);
    lineas.store().Precarga(ids, enc_.CveProv, enc_.moneda(), enc_.UsarCostoCompras, enc_.LigarProveedor);
    for (std::size_t i = 0; i < lote.size(); ++i) {
      if (ids[i] < 1 || !lineas.AgregaArt(ids[i], lote[i].unidades, QString(), QString())) continue;
      if (columnaCosto == 0)
        throw sistema::ErrorLibro(QStringLiteral("«%1» no es una columna de Excel (columna de costo).").arg(c.extra));
      // The line just made is the current one; the article's first line would
      // be an earlier one when the workbook names the article twice.
      lineas.asignaImporte(lineas.actual(), lote[i].costo);
      ++importados;
    }
    lote.clear();
  };
  double unidades = 0;  // a cell that is not a number keeps the row before's
  for (;;) {
    const sistema::RenglonLibro* r = nullptr;
    try {
      r = lector.siguiente();
    } catch (const std::exception& e) {
      // The rows read before the fault are imported, as they would be one
      // by one, and the message then says so.
      agrega();
      if (importados == 0) throw;
      throw LeidoEnParte(TextoDe(e), importados);
    }
    if (!r) break;
    if (const auto u = r->celdas[kUnidades].comoNumero()) unidades = *u;
    if (unidades <= 0) continue;
    Pendiente p;
    p.unidades = unidades;
    p.busqueda = {r->celdas[kNombre].comoTexto().trimmed(), r->celdas[kClave].comoTexto().trimmed()};
    if (columnaCosto > 0) p.costo = valores::Dinero::deDouble(r->celdas[kCosto].comoNumero().value_or(0));
    lote.push_back(std::move(p));
    if (static_cast<int>(lote.size()) == ImportaExcelStore::kPorLote) agrega();
  }
  agrega();
  return importados;
}

}  // namespace compras
