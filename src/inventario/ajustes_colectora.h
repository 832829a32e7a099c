#pragma once
// The settings of the data collector's article file and of its upload, read
// before each command. What the configuration window writes into the
// settings store (folder "Inventarios") is read first, so what the
// administrator sets there takes effect; only an empty value falls back to
// the label options file etiquetas.ini (section "Inventarios").
//
// Reading a value that is missing from the settings store creates it (with
// an empty text) and commits the update transaction: callers read before
// they start any work of their own.

#include <QString>

namespace inventario {

// The price list whose prices go into ART.TXT: the store's "listaprecios1",
// else the INI's "listaprecios"; 0 (the list price) when the value is not a
// whole number.
int LeeListaPreciosColectora();

// What the upload needs, as stored; PreparaSubida checks it.
struct AjustesSubida {
  QString com;       // "com", from the store only (the port)
  QString address;   // "pt_address": store, else INI; "A" when both are empty
  QString programa;  // "exe_ptcomm": store, else INI; empty: ptcomm/PtComm.exe in the collector folder
};
AjustesSubida LeeAjustesSubida();

// The collector folder (comun::CarpetaColectora). Throws a comun::Rechazo
// (error) when the platform gives none, so that no file is ever looked for
// in the current directory.
QString CarpetaColectoraExigida();

}  // namespace inventario
