/*
 * Builds the "Agregar artículos" criteria dialog, presets it from the INI section and three
 * catalogue lists, and on OK checks the chosen lookups and writes the choices back. The
 * constructor builds the widgets, gives the three memtables their catalogue fields and then reads
 * the remembered values. That order is required because leeRecordados sets those widgets and fills
 * the combos from those tables. bOkClick stores the chosen ids in IDlinea, IDalmacen and IDclasi
 * and sets cargarart. criterio later turns the ticked boxes, the dates and those ids into one
 * Criterio.
 */
#include "etiquetas/add_articulos.h"

#include "comun/entorno.h"
#include "comun/mensaje.h"
#include "plataforma/sistema/ini.h"
#include "plataforma/sistema/reloj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace etiquetas {

namespace {

const QString kSeccion = QStringLiteral("Inventarios");
const QString kAviso = QStringLiteral("Aviso del sistema");
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

// Each widget gets its object name from the given text, so it can be found by that name.
QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto) {
  auto* c = new QCheckBox(texto, padre);
  c->setObjectName(QLatin1String(nombre));
  return c;
}

QComboBox* combo(QWidget* padre, const char* nombre, const QString& vacio) {
  auto* c = new QComboBox(padre);
  c->setObjectName(QLatin1String(nombre));
  // The placeholder shows whenever the current index is -1, which is how llena and IdCombo express
  // "none chosen".
  c->setPlaceholderText(vacio);
  c->setMinimumWidth(300);
  return c;
}

QDateEdit* fecha(QWidget* padre, const char* nombre) {
  auto* d = new QDateEdit(padre);
  d->setObjectName(QLatin1String(nombre));
  d->setCalendarPopup(true);
  d->setDisplayFormat(kFormatoFecha);
  return d;
}

// The INI's Booleans and integers as the profile routines read them.
bool booleano(const sistema::ArchivoIni& ini, const QString& nombre, bool omision) {
  // Any integer parses: "0" is false and any other number true, so " 2 " gives true; empty or
  // non-numeric text gives omision.
  bool ok = false;
  const int v = ini.leeTexto(kSeccion, nombre).trimmed().toInt(&ok);
  return ok ? v != 0 : omision;
}
int entero(const sistema::ArchivoIni& ini, const QString& nombre) {
  bool ok = false;
  // Missing or non-numeric text gives 0, which llena treats as nothing remembered.
  const int v = ini.leeTexto(kSeccion, nombre).trimmed().toInt(&ok);
  return ok ? v : 0;
}
QDate dia(const sistema::ArchivoIni& ini, const QString& nombre, const QDate& omision) {
  const QString t = ini.leeTexto(kSeccion, nombre).trimmed();
  // The dialog's own dd/MM/yyyy format, the one bOkClick writes, is tried first, then ISO; text
  // that matches neither gives omision.
  for (const QString& formato : {kFormatoFecha, QStringLiteral("yyyy-MM-dd")}) {
    const QDate d = QDate::fromString(t, formato);
    if (d.isValid()) return d;
  }
  return omision;
}

// Fills a lookup combo from its list and shows the remembered id when it is
// above 0 and in the list; otherwise the combo shows its empty text.
void llena(QComboBox* c, const datos::MemTable& m, int recordado) {
  // Both columns are looked up by name once; each row adds its name as the item text and its ID as
  // the item data, which IdCombo reads back.
  const int id = m.fieldIndex(QStringLiteral("ID")), nombre = m.fieldIndex(QStringLiteral("Nombre"));
  for (int r = 0; r < m.recordCount(); ++r) c->addItem(m.valueAt(r, nombre).toString(), m.valueAt(r, id));
  // findData gives -1 for an id that is not in the list, so a stale remembered id also leaves the
  // empty text.
  c->setCurrentIndex(recordado > 0 ? c->findData(recordado) : -1);
}

}  // namespace

int IdCombo(const QComboBox* c) { return c->currentIndex() < 0 ? 0 : c->currentData().toInt(); }

TfAddArticulos::TfAddArticulos(FuentesEtiquetasStore& store, QWidget* parent) : QDialog(parent), store_(store) {
  setObjectName(QStringLiteral("fAddArticulos"));
  setWindowTitle(QStringLiteral("Agregar artículos"));
  construye();
  // This must come before leeRecordados, because CargaCatalogo fills these tables and llena reads
  // their ID and Nombre fields.
  for (datos::MemTable* m : {&mLineas, &mAlm, &mCla}) FuentesEtiquetasStore::CreaCamposCatalogo(*m);
  leeRecordados();
}

void TfAddArticulos::construye() {
  rUltimos = casilla(this, "rUltimos", QStringLiteral("Que hayan cambiado de &Precio en el periodo"));
  // This is the default before the INI is read; leeRecordados overrides it from RB_ultimos.
  rUltimos->setChecked(true);
  dtpFecIni = fecha(this, "dtpFecIni");
  dtpFecFin = fecha(this, "dtpFecFin");
  rLinea = casilla(this, "rLinea", QStringLiteral("Todos los de la &Línea"));
  cLinea = combo(this, "cLinea", QStringLiteral(" <Selecicone una linea >"));
  rAlmacen = casilla(this, "rAlmacen", QStringLiteral("Los que tengan &Existencia en el almacén"));
  cAlmacen = combo(this, "cAlmacen", QStringLiteral("  <Seleccione un almacen>"));
  rClasificadores = casilla(this, "rClasificadores", QStringLiteral("&Clasificadores"));
  cClasific = combo(this, "cClasific", QStringLiteral("  <Seleccione un clasificador>"));
  rTodos = casilla(this, "rTodos", QStringLiteral("&Todos"));
  bOk = new QPushButton(QStringLiteral("&Aceptar"), this);
  bOk->setObjectName(QStringLiteral("bOk"));
  bOk->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

  auto* rejilla = new QGridLayout;
  auto* fechas = new QHBoxLayout;
  fechas->addWidget(dtpFecIni);
  fechas->addWidget(new QLabel(QStringLiteral("hasta:"), this));
  fechas->addWidget(dtpFecFin);
  fechas->addStretch(1);
  rejilla->addWidget(rUltimos, 0, 0, 1, 2);
  rejilla->addLayout(fechas, 1, 1);
  int fila = 2;
  // Each criterion box spans both columns, and its combo sits one row lower in column 1, indented
  // by column 0's minimum width. Rows 2 to 7 are taken this way, so rTodos lands on row 8.
  for (auto [casillaCriterio, lista] : {std::pair{rLinea, cLinea}, {rAlmacen, cAlmacen}, {rClasificadores, cClasific}}) {
    rejilla->addWidget(casillaCriterio, fila, 0, 1, 2);
    rejilla->addWidget(lista, fila + 1, 1);
    fila += 2;
  }
  rejilla->addWidget(rTodos, fila, 0, 1, 2);
  rejilla->setColumnMinimumWidth(0, 20);
  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  botones->addWidget(bOk);
  botones->addWidget(BitBtn2);
  auto* capa = new QVBoxLayout(this);
  capa->addLayout(rejilla);
  capa->addSpacing(8);
  capa->addLayout(botones);
  // The size is fixed from the finished layout, so the dialog cannot be resized.
  setFixedSize(sizeHint());

  connect(rTodos, &QCheckBox::toggled, this, [this](bool marcado) {
    if (!marcado) return;
    for (QCheckBox* c : {rUltimos, rLinea, rAlmacen, rClasificadores}) c->setChecked(false);
  });
  connect(bOk, &QPushButton::clicked, this, &TfAddArticulos::bOkClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfAddArticulos::leeRecordados() {
  // The INI path is computed before the file is opened, as bOkClick also does before writing.
  comun::CalculaArchivoIni();
  const sistema::ArchivoIni ini(comun::ArchivoIni());
  const QDate hoy = sistema::Hoy();
  QDate inicio = dia(ini, QStringLiteral("Finicio"), hoy);
  QDate fin = dia(ini, QStringLiteral("FFinal"), hoy);
  // A period remembered from long ago starts today again, and never ends before it starts.
  if (inicio < hoy.addDays(-365)) inicio = hoy;
  // For example, a start remembered 400 days ago becomes today, and an end that is now earlier
  // than that start becomes today as well.
  if (fin < inicio) fin = inicio;
  dtpFecIni->setDate(inicio);
  dtpFecFin->setDate(fin);
  // When a key is missing, only the price-change box starts ticked.
  rUltimos->setChecked(booleano(ini, QStringLiteral("RB_ultimos"), true));
  rLinea->setChecked(booleano(ini, QStringLiteral("RB_lineas"), false));
  rAlmacen->setChecked(booleano(ini, QStringLiteral("RB_almacenes"), false));
  rTodos->setChecked(booleano(ini, QStringLiteral("RB_todos"), false));

  // The catalogues are loaded before llena runs, so the remembered ids can be found among their
  // rows.
  store_.CargaCatalogo(FuentesEtiquetasStore::Catalogo::Lineas, mLineas);
  store_.CargaCatalogo(FuentesEtiquetasStore::Catalogo::Clasificadores, mCla);
  store_.CargaCatalogo(FuentesEtiquetasStore::Catalogo::Almacenes, mAlm);
  llena(cLinea, mLineas, entero(ini, QStringLiteral("linea")));
  llena(cClasific, mCla, entero(ini, QStringLiteral("Clasificador")));
  llena(cAlmacen, mAlm, entero(ini, QStringLiteral("almacen")));
}

void TfAddArticulos::bOkClick() {
  // This starts true, and any ticked criterion whose combo shows nothing sets it back to false.
  cargarart = true;
  struct Revision {
    QCheckBox* casilla;
    QComboBox* lista;
    int* id;
    QString falta;
  };
  const Revision revisiones[] = {
      {rLinea, cLinea, &IDlinea, QStringLiteral("Debé seleccionar un línea.")},
      {rAlmacen, cAlmacen, &IDalmacen, QStringLiteral("Debé seleccionar un almacén.")},
      {rClasificadores, cClasific, &IDclasi, QStringLiteral("Deé seleccionar un clasificador.")},
  };
  // All three checks run even after one fails, so several messages can appear in turn, and the
  // focus ends on the last incomplete combo. The ids of unticked criteria keep their earlier
  // values.
  for (const Revision& r : revisiones) {
    if (!r.casilla->isChecked()) continue;
    if (IdCombo(r.lista) == 0) {
      comun::Mensaje(r.falta, kAviso, comun::caja::informacion);
      cargarart = false;
      r.lista->setFocus();
    } else {
      *r.id = IdCombo(r.lista);
    }
  }
  // When no box is ticked, the INI is left untouched, although cargarart stays true.
  const bool algunCriterio = rUltimos->isChecked() || rLinea->isChecked() || rAlmacen->isChecked() ||
                             rClasificadores->isChecked() || rTodos->isChecked();
  if (cargarart && algunCriterio) {
    comun::CalculaArchivoIni();
    sistema::ArchivoIni ini(comun::ArchivoIni());
    const auto booleanoIni = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    // Each value is written in the form that booleano, entero and dia read back: ids as numbers,
    // boxes as "1" or "0", and dates as dd/MM/yyyy.
    ini.escribeTexto(kSeccion, QStringLiteral("almacen"), QString::number(IDalmacen));
    ini.escribeTexto(kSeccion, QStringLiteral("linea"), QString::number(IDlinea));
    ini.escribeTexto(kSeccion, QStringLiteral("RB_ultimos"), booleanoIni(rUltimos->isChecked()));
    ini.escribeTexto(kSeccion, QStringLiteral("RB_lineas"), booleanoIni(rLinea->isChecked()));
    ini.escribeTexto(kSeccion, QStringLiteral("RB_almacenes"), booleanoIni(rAlmacen->isChecked()));
    ini.escribeTexto(kSeccion, QStringLiteral("RB_todos"), booleanoIni(rTodos->isChecked()));
    ini.escribeTexto(kSeccion, QStringLiteral("Finicio"), dtpFecIni->date().toString(kFormatoFecha));
    ini.escribeTexto(kSeccion, QStringLiteral("FFinal"), dtpFecFin->date().toString(kFormatoFecha));
  }
  // The dialog closes as accepted in every case; the caller decides from cargarart.
  accept();
}

// The warehouse is read straight from its combo. The line and the classifier come from the ids
// that bOkClick stored, which stay 0 until a check has set them.
Criterio TfAddArticulos::criterio(int rol) const {
  Criterio c;
  c.rol = rol;
  c.todos = rTodos->isChecked();
  c.ultimos = rUltimos->isChecked();
  c.fecha1 = dtpFecIni->date();
  c.fecha2 = dtpFecFin->date();
  c.porLinea = rLinea->isChecked();
  c.linea = IDlinea;
  c.porAlmacen = rAlmacen->isChecked();
  c.almacen = IdCombo(cAlmacen);
  c.porClasificador = rClasificadores->isChecked();
  c.clasificador = IDclasi;
  return c;
}

}  // namespace etiquetas
