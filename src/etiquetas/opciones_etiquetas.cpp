/*
 * Reads the label window's options. Each value comes from the settings store under "Inventarios";
 * when that value is empty, it comes from the same key in the INI file's "Inventarios" section, or
 * from the given default. CargaOpciones gathers them into OpcionesEtiquetas, turning numbers into
 * integers with a fallback and Boolean settings into "S" or "N" text.
 */
#include "etiquetas/opciones_etiquetas.h"

#include "comun/entorno.h"
#include "comun/registro.h"
#include "plataforma/sistema/ini.h"

namespace etiquetas {
namespace {

const QString kInventarios = QStringLiteral("Inventarios");
const QString S = QStringLiteral("S");

// " 2 " gives 2, while an empty or non-numeric text gives omision.
int entero(const QString& texto, int omision) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : omision;
}

// A Boolean of the INI file as the configuration writes it in the store.
QString booleano(const QString& nombre, bool siEsS) {
  // A stored value is returned as it is. The INI value is used only when nothing is stored.
  const QString v = comun::LeeRegistro(QString(), kInventarios, QString(), nombre);
  if (!v.isEmpty()) return v;
  comun::CalculaArchivoIni();
  // An INI Boolean is a whole number, true when not 0.
  const bool b = entero(sistema::ArchivoIni(comun::ArchivoIni()).leeTexto(kInventarios, nombre, QStringLiteral("0")), 0) != 0;
  // siEsS picks which letter means true: with an INI value of 1, siEsS true gives "S" and siEsS
  // false gives "N".
  return b == siEsS ? S : QStringLiteral("N");
}

}  // namespace

QString LeeOpcion(const QString& nombre, const QString& omision) {
  const QString v = comun::LeeRegistro(QString(), kInventarios, QString(), nombre);
  if (!v.isEmpty()) return v;
  comun::CalculaArchivoIni();
  return sistema::ArchivoIni(comun::ArchivoIni()).leeTexto(kInventarios, nombre, omision);
}

OpcionesEtiquetas CargaOpciones() {
  OpcionesEtiquetas o;
  o.ptComExe = LeeOpcion(QStringLiteral("exe_ptcomm"), QString());
  // A port that is not a whole number falls back to 1.
  o.Puerto = entero(LeeOpcion(QStringLiteral("com"), QStringLiteral("1")), 1);
  o.Address = LeeOpcion(QStringLiteral("pt_address"), QStringLiteral("A"));
  o.BarExe = LeeOpcion(QStringLiteral("BarTenderExe"), QString());
  o.BarParam = LeeOpcion(QStringLiteral("BarTenderParams"), QStringLiteral("/P /X"));
  o.BarText = LeeOpcion(QStringLiteral("BarTenderText"), QString());
  o.CarpetaFmt = LeeOpcion(QStringLiteral("CarpetaFormatos"), QString());
  // Settings true give "N" here: the box is read-only when the lists must not be chosen.
  o.listasFijas = booleano(QStringLiteral("SeleccionarPrecio"), false) == QLatin1String("N");
  o.Fmt = LeeOpcion(QStringLiteral("Formato"), QString());
  o.iMoneda1 = entero(LeeOpcion(QStringLiteral("moneda1"), QStringLiteral("-1")), -1);
  o.ModificaPrecio = booleano(QStringLiteral("ModificaPrecio"), true) == S;
  // Only an exact "B" selects the label-design program.
  o.Bar = LeeOpcion(QStringLiteral("Impresion"), QString()) == QLatin1String("B");
  o.bModifP1 = booleano(QStringLiteral("ModifP1"), true) == S;
  // Read from the settings store only, with no INI fallback.
  o.sAlmacenLoc = comun::LeeRegistro(QString(), kInventarios, QString(), QStringLiteral("AlmacenLocalizacion"));
  return o;
}

}  // namespace etiquetas
