/*
 * The column dialog builds its boxes by hand at fixed positions, loads the stored letters and
 * first row on its first showing, checks them and may store them on Aceptar, and after an accepted
 * modal run hands the columns out through elegidas. ajustes() is the one list that loading and
 * saving both walk, keeping each box with its setting name and default; the entry without a box is
 * the first row, read into and from the spin box. RevisaLetrasExcel checks the letters without
 * widgets, and bNextClick writes the cleaned letters back into the boxes.
 */
#include "comun/imp_excel.h"

#include "comun/generales.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/mayusculas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace comun {

namespace {

const QString kAviso = QStringLiteral("Aviso del sistema");

bool esColumna(const QString& letras) {
  for (const QChar c : letras)
    if (c < u'A' || c > u'Z') return false;
  // The loop refuses anything outside A to Z and ColumnaExcel's 0 refuses the empty text, so ""
  // and "a1" both fail.
  return ColumnaExcel(letras) != 0;
}

}  // namespace

RevisionLetras RevisaLetrasExcel(LetrasExcel& l) {
  l.clave = QuitaEspacios(l.clave);
  l.nombre = QuitaEspacios(l.nombre);
  l.unidades = QuitaEspacios(l.unidades);
  // Checked in the order key, name, units, so only the first bad box is reported and focused.
  if (!esColumna(l.clave)) return {CampoExcel::Clave, QStringLiteral("El nombre de la columna para la clave no es válido")};
  if (!esColumna(l.nombre))
    return {CampoExcel::Nombre, QStringLiteral("El nombre de la columna para el nombre no es válido")};
  if (!esColumna(l.unidades))
    return {CampoExcel::Unidades, QStringLiteral("El nombre de la columna para las unidades no es válido")};
  // Any repeated pair focuses the key box.
  if (l.clave == l.nombre || l.clave == l.unidades || l.nombre == l.unidades)
    return {CampoExcel::Clave, QStringLiteral("Las letras de columna deben ser diferentes")};
  return {};
}

int RenglonGuardado(const QString& texto) {
  QString t = texto;
  // Without the commas "1,000" reads 1000; ValEntero would stop at the comma and give 1.
  t.remove(u',');
  return ValEntero(t);
}

DialogoColumnasExcel::DialogoColumnasExcel(Cara cara, QWidget* parent) : QDialog(parent), cara_(cara) {
  const bool compras = cara == Cara::Compras;
  setObjectName(compras ? QStringLiteral("fImpExcelOrdenes") : QStringLiteral("fImpExcel"));
  setWindowTitle(QStringLiteral("Importar de Excel"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(330, 232);

  vExcelClave = creaLetras("vExcelClave", QStringLiteral("Columna de la clave del artículo:"), 12);
  vExcelNombre = creaLetras("vExcelNombre", QStringLiteral("Columna del nombre del artículo:"), 40);
  vExcelUnidades = creaLetras("vExcelUnidades", QStringLiteral("Columna de las unidades:"), 68);
  // Only one of the cost and location boxes is made; the other stays null, and ajustes and
  // elegidas choose by which one exists.
  if (compras)
    vExcelCosto = creaLetras("vExcelCosto", QStringLiteral("Columna de costo:"), 96);
  else
    vExcelLoc = creaLetras("vExcelLoc", QStringLiteral("Columna de  localizacion:"), 96);

  auto* etiqueta = new QLabel(QStringLiteral("Renglón donde inician los datos:"), this);
  etiqueta->setGeometry(12, 127, 220, 18);
  vExcelRenglon = new QSpinBox(this);
  vExcelRenglon->setObjectName(QStringLiteral("vExcelRenglon"));
  vExcelRenglon->setRange(1, 65535);
  vExcelRenglon->setValue(2);
  // The group separator shows "1,000", which is why saving writes the number and not the text.
  vExcelRenglon->setGroupSeparatorShown(true);
  vExcelRenglon->setButtonSymbols(QAbstractSpinBox::NoButtons);
  vExcelRenglon->setGeometry(240, 124, 74, 24);
  etiqueta->setBuddy(vExcelRenglon);

  chSaveConfig = new QCheckBox(QStringLiteral("Guardar esta configuración"), this);
  chSaveConfig->setObjectName(QStringLiteral("chSaveConfig"));
  chSaveConfig->setGeometry(12, 158, 300, 22);

  bNext = new QPushButton(QStringLiteral("&Aceptar"), this);
  bNext->setObjectName(QStringLiteral("bNext"));
  bNext->setGeometry(118, 194, 94, 28);
  bNext->setDefault(true);
  BitBtn1 = new QPushButton(QStringLiteral("&Cancelar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(220, 194, 94, 28);
  connect(bNext, &QPushButton::clicked, this, [this] { bNextClick(); });
  // Cancel ends with kCancelado; PideColumnasExcel treats any result but kAceptado as no answer.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(kCancelado); });
}

QLineEdit* DialogoColumnasExcel::creaLetras(const char* nombre, const QString& texto, int y) {
  auto* etiqueta = new QLabel(texto, this);
  etiqueta->setGeometry(12, y + 3, 220, 18);
  auto* caja = new QLineEdit(this);
  caja->setObjectName(QLatin1String(nombre));
  caja->setMaxLength(3);
  // Three letters at most, passed through the capitals validator.
  caja->setValidator(new vista::Mayusculas(caja));
  caja->setGeometry(240, y, 74, 24);
  etiqueta->setBuddy(caja);
  return caja;
}

QString DialogoColumnasExcel::carpeta1() const {
  return cara_ == Cara::Compras ? QStringLiteral("Harnelo") : QStringLiteral("Inventarios");
}
QString DialogoColumnasExcel::carpeta2() const {
  return cara_ == Cara::Compras ? QStringLiteral("Compras") : QString();
}

// The stored values of this face; the purchases' names end in "C".
std::vector<DialogoColumnasExcel::Ajuste> DialogoColumnasExcel::ajustes() const {
  const QString c = cara_ == Cara::Compras ? QStringLiteral("C") : QString();
  std::vector<Ajuste> a{
      {vExcelClave, QStringLiteral("ImpExcelClaveStr") + c, QStringLiteral("A")},
      {vExcelNombre, QStringLiteral("ImpExcelNombreStr") + c, QStringLiteral("B")},
      {vExcelUnidades, QStringLiteral("ImpExcelUnidadesStr") + c, QStringLiteral("C")},
  };
  // Only the cost is kept; the location has no entry, so it starts empty each time.
  if (vExcelCosto) a.push_back({vExcelCosto, QStringLiteral("ImpExcelCostoStrC"), QStringLiteral("D")});
  // The null box marks the first-row entry.
  a.push_back({nullptr, QStringLiteral("ImpExcelRenglon") + c, QStringLiteral("2")});
  return a;
}

void DialogoColumnasExcel::cargaAjustes() {
  for (const Ajuste& a : ajustes()) {
    QString v = LeeRegistro({}, carpeta1(), carpeta2(), a.nombre);
    if (v.isEmpty()) v = a.omision;
    // Stored text is cut to three characters and capitalised to match the box's limits.
    if (a.caja) a.caja->setText(v.left(3).toUpper());
    else vExcelRenglon->setValue(std::clamp(RenglonGuardado(v), 1, 65535));
  }
}

void DialogoColumnasExcel::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Loaded on the first showing only, so showing the dialog again keeps what was typed.
  if (!cargado_) {
    cargado_ = true;
    cargaAjustes();
  }
  bNext->setFocus();
}

void DialogoColumnasExcel::bNextClick() {
  LetrasExcel l{vExcelClave->text(), vExcelNombre->text(), vExcelUnidades->text()};
  const RevisionLetras r = RevisaLetrasExcel(l);
  // The cleaned letters go back into the boxes even when the check fails.
  vExcelClave->setText(l.clave);
  vExcelNombre->setText(l.nombre);
  vExcelUnidades->setText(l.unidades);
  if (r.foco != CampoExcel::Ninguno) {
    QLineEdit* caja = r.foco == CampoExcel::Nombre     ? vExcelNombre
                      : r.foco == CampoExcel::Unidades ? vExcelUnidades
                                                       : vExcelClave;
    caja->setFocus();
    Mensaje(r.texto, kAviso, caja::informacion);
    return;
  }
  if (chSaveConfig->isChecked()) {
    try {
      // All settings are written inside one unit of work on the current session.
      UnidadTrabajo(Sesion::actual(), UnidadTrabajo::ComoError).corre([&] {
        for (const Ajuste& a : ajustes()) {
          // The row as its number: the shown "1,000" would read back as 1.
          QString v = a.caja ? a.caja->text() : QString::number(vExcelRenglon->value());
          ValorRegistro({}, carpeta1(), carpeta2(), a.nombre, v, false);
        }
      });
    } catch (const std::exception& e) {
      // A failed write must not escape the click; the dialog stays open.
      ErrorTransaccion(e);
      return;
    }
  }
  done(kAceptado);
}

ColumnasElegidas DialogoColumnasExcel::elegidas() const {
  ColumnasElegidas c;
  c.clave = ColumnaExcel(vExcelClave->text());
  c.nombre = ColumnaExcel(vExcelNombre->text());
  c.unidades = ColumnaExcel(vExcelUnidades->text());
  // Exactly one of the two boxes exists for each face.
  c.extra = vExcelCosto ? vExcelCosto->text() : vExcelLoc->text();
  c.renglon = vExcelRenglon->value();
  return c;
}

std::optional<ColumnasElegidas> PideColumnasExcel(DialogoColumnasExcel& dialogo) {
  // The columns are read only after an accepted run.
  if (vista::Dialogos::actual().modal(dialogo) != DialogoColumnasExcel::kAceptado) return std::nullopt;
  return dialogo.elegidas();
}

}  // namespace comun
