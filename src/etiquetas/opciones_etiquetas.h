#pragma once
// The label window's options: values of the settings folder "Inventarios"
// (written by the configuration window); an empty value falls back to the
// key of the same name in section "Inventarios" of etiquetas.ini. Reading a
// missing value creates it and commits the update transaction, so they are
// read when the window shows, before anything else.

#include <QString>

#include <optional>

namespace etiquetas {

struct OpcionesEtiquetas {
  QString ptComExe;
  int Puerto = 1;
  QString Address = QStringLiteral("A");
  QString BarExe;
  QString BarParam = QStringLiteral("/P /X");
  QString BarText;
  QString CarpetaFmt;        // ends in "\" or "/" when not empty
  bool listasFijas = false;  // SeleccionarPrecio "N": the price-list box is read-only
  QString Fmt;
  int iMoneda1 = -1;
  bool ModificaPrecio = false;
  bool Bar = false;          // Impresion "B": the label-design program, else label templates
  bool bModifP1 = false;
  QString sAlmacenLoc;
};

OpcionesEtiquetas CargaOpciones();

// The setting under "Inventarios" with the INI fallback, as the options read it.
QString LeeOpcion(const QString& nombre, const QString& omision);

}  // namespace etiquetas
