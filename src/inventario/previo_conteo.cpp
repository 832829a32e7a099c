/*
 * Builds the count preview dialog and fills it from the send's plan. CreaVistaLineas lays a
 * caption over a grid and a memory table with the count lines' fields, leaving the grid unbound.
 * TPrevio adds whole-number Entradas, Salidas and Total fields, shows seven of the fields and
 * formats their figures through FormatoCifra. Previsualiza runs the send's checks, asks
 * HerramientasConteoStore for the plan under a wait cursor, loads it with carga and then shows the
 * dialog modally, also after a failure.
 */
#include "inventario/previo_conteo.h"

#include "comun/mensaje.h"
#include "inventario/acciones_conteo.h"
#include "inventario/herramientas_conteo_store.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/rejilla.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace inventario {
namespace {

// Decimals for Existencia, Entradas, Salidas and Total (columns 3 to 6), trimmed of trailing
// zeros; Cantidad always gets two fixed decimals.
constexpr int kDecimalesErp = 5;

}  // namespace

// Formats in fixed notation with the C locale, so the decimal point is always '.'. Unless fijos,
// trailing zeros and then a bare point are cut: 12.50000 gives "12.5" and 3.00000 gives "3".
QString FormatoCifra(double v, int decimales, bool fijos) {
  QLocale c = QLocale::c();
  c.setNumberOptions({});  // the C locale leaves the thousands out unless told
  QString t = c.toString(v, 'f', decimales);
  if (!fijos && t.contains(u'.')) {
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
  }
  // A tiny negative value such as -0.000001 at 5 decimals becomes "-0.00000", is trimmed to "-0"
  // and is shown as "0".
  return t == u"-0" ? QStringLiteral("0") : t;
}

// The label, the table and the grid are parented to the dialog and are destroyed with it. The
// caller binds the grid to mDetalle and chooses its columns.
VistaLineas CreaVistaLineas(QDialog& dialogo, const QString& texto, bool fechaHoraTexto) {
  using datos::TipoCampo;
  auto* v = new QVBoxLayout(&dialogo);
  VistaLineas r;
  r.Panel1 = new QLabel(texto, &dialogo);
  r.Panel1->setObjectName(QStringLiteral("Panel1"));
  v->addWidget(r.Panel1);
  datos::MemTable& t = *(r.mDetalle = new datos::MemTable(&dialogo));
  t.setObjectName(QStringLiteral("mDetalle"));
  t.addField(QStringLiteral("ID"), TipoCampo::Integer);
  t.addField(QStringLiteral("ID_Inventario"), TipoCampo::Integer);
  t.addField(QStringLiteral("ID_Articulo"), TipoCampo::Integer);
  t.addField(QStringLiteral("Clave"), TipoCampo::String, 20);
  t.addField(QStringLiteral("Nombre"), TipoCampo::String, 200);
  t.addField(QStringLiteral("U_Medida"), TipoCampo::String, 20);
  t.addField(QStringLiteral("Cantidad"), TipoCampo::Float);
  t.addField(QStringLiteral("Existencia"), TipoCampo::Float);
  t.addField(QStringLiteral("Fecha"), TipoCampo::String, 20);
  t.addField(QStringLiteral("Fecha_Hora"), fechaHoraTexto ? TipoCampo::String : TipoCampo::DateTime, 30);
  t.addField(QStringLiteral("Folio"), TipoCampo::String, 20);
  t.addField(QStringLiteral("Usuario"), TipoCampo::String, 20);
  t.addField(QStringLiteral("Partida"), TipoCampo::Integer);
  t.addField(QStringLiteral("ID_Almacen"), TipoCampo::Integer);
  r.cxGrid1 = new vista::Rejilla(&dialogo);
  r.cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  // Stretch 1 gives the grid all the height the caption does not take.
  v->addWidget(r.cxGrid1, 1);
  return r;
}

TPrevio::TPrevio(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Previo"));
  setWindowTitle(QStringLiteral("Previsualización"));
  setFixedSize(1098, 354);
  const VistaLineas v = CreaVistaLineas(
      *this,
      QStringLiteral("Esta pantalla le muestra un previo al envio a Microsip, Se agrupan los mismos artículos en una "
                     "sola partida sumando sus conteos individuales, \n"
                     "mostrando tambien sus entradas y salidas desde el momento de su captura hasta este momento y el "
                     "resultado total de como se vera en el inventario fisico en \n"
                     "Microsip posterior al recalculo de entradas y salidas. Es ideal para hacer los cambios nesesarios "
                     "antes de enviar el Inventario."),
      false);
  Panel1 = v.Panel1;
  cxGrid1 = v.cxGrid1;
  mDetalle = v.mDetalle;
  // Entries, exits and the total are whole-number fields: a fraction put
  // into them is rounded (half away from zero) to whole units.
  for (const char* campo : {"Entradas", "Salidas", "Total"})
    mDetalle->addField(QString::fromLatin1(campo), datos::TipoCampo::Integer);
  // Only these seven fields become columns, in this order (0 Clave to 6 Total); the width fix and
  // the cell-text callback below count on these positions.
  cxGrid1->setTabla(mDetalle, {{QStringLiteral("Clave"), QStringLiteral("Clave")},
                               {QStringLiteral("Nombre"), QStringLiteral("Nombre")},
                               {QStringLiteral("Cantidad"), QStringLiteral("Cantidad")},
                               {QStringLiteral("Existencia"), QStringLiteral("Existencia")},
                               {QStringLiteral("Entradas"), QStringLiteral("Entradas")},
                               {QStringLiteral("Salidas"), QStringLiteral("Salidas")},
                               {QStringLiteral("Total"), QStringLiteral("Total (Tal cual se vera en Microsip)")}});
  cxGrid1->setAnchos({100, 420, 90, 90, 90, 90, 190});
  // The total's caption is long: its column takes the room it needs from the
  // name's, so the columns still fill the window's fixed width.
  const int falta = std::max(0, cxGrid1->anchoTitulo(6) - cxGrid1->columnWidth(6));
  cxGrid1->setColumnWidth(1, cxGrid1->columnWidth(1) - falta);
  cxGrid1->setColumnWidth(6, cxGrid1->columnWidth(6) + falta);
  // Clave, Nombre and empty cells keep the grid's own text. Other cells are formatted from the raw
  // EditRole value: a Cantidad of 3 shows "3.00", an Existencia of 2.5 shows "2.5".
  cxGrid1->setTextoCelda([](const QModelIndex& i, const QString& mostrado) {
    if (i.column() < 2 || !i.data(Qt::EditRole).isValid()) return mostrado;
    const double cifra = i.data(Qt::EditRole).toDouble();
    return i.column() == 2 ? FormatoCifra(cifra, 2, true) : FormatoCifra(cifra, kDecimalesErp);
  });
}

// Builds every row first and appends them in one call. Fields not set here stay as empty
// QVariants, and those cells show the grid's own text.
void TPrevio::carga(const std::vector<PartidaPlan>& plan) {
  std::vector<datos::Fila> filas;
  filas.reserve(plan.size());
  const int n = mDetalle->fieldCount();
  for (const PartidaPlan& p : plan) {
    // Each row is sized to the table's full field count, so fieldIndex positions can be written
    // directly.
    datos::Fila f(static_cast<std::size_t>(n));
    const auto pon = [&](const char* campo, const QVariant& valor) {
      f[static_cast<std::size_t>(mDetalle->fieldIndex(QString::fromLatin1(campo)))] = valor;
    };
    pon("ID_Articulo", p.articulo);
    pon("Clave", p.clave);
    pon("Nombre", p.nombre);
    pon("Cantidad", p.cantidad);
    // std::round rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. Cantidad and
    // Existencia keep their fractions.
    pon("Total", std::round(p.unidades));
    pon("Entradas", std::round(p.entradas));
    pon("Salidas", std::round(p.salidas));
    pon("Existencia", p.existencia);
    filas.push_back(std::move(f));
  }
  mDetalle->appendRecords(std::move(filas));
  // Appending leaves the last row current; the preview opens on the first.
  mDetalle->first();
}

void Previsualiza(comun::Sesion& sesion, const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas,
                  QWidget* padre, const std::function<void()>& vaciaBusqueda) {
  // When RevisaEnvio refuses, nothing is built and no dialog opens.
  if (!AccionesConteo::RevisaEnvio(doc, lineas)) return;
  TPrevio previo(padre);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (vaciaBusqueda) vaciaBusqueda();
  try {
    // If the plan cannot be computed, carga is never reached and the dialog opens with an empty
    // grid.
    previo.carga(HerramientasConteoStore(sesion).Previsualizacion(doc, lineas));
  } catch (const std::exception& e) {
    // The store rolled back already: nothing of the preview stays pending
    // while the message is up.
    const comun::AvisoError aviso = comun::TextoErrorDatos(e, TextosConteo(false));
    comun::Mensaje(aviso.texto, aviso.titulo, comun::caja::error);
  }
  // The cursor is restored before the modal loop, so the open dialog does not keep the wait
  // cursor.
  QApplication::restoreOverrideCursor();
  vista::Dialogos::actual().modal(previo);
}

}  // namespace inventario
