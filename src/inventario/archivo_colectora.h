#pragma once
// The data collector's article file ART.TXT: one line per article key,
// "key,name,price" in Windows-1252 with CRLF after every line (the last one
// too), in the order of the statement (ascending key). A key already in the
// file in another letter case is not written again: the collector does not
// tell them apart, and the first row wins. Commas are dropped from names, as
// the comma separates the fields; a negative price is written as 0.
//
// The file is written into a temporary file beside it and renamed over the
// old one only when complete, so a failure at any point leaves the file the
// collector had before.
//
//   ArchivoColectora archivo;
//   while (...) if (archivo.agrega(clave, nombre, precio)) avisa(archivo.leidos());
//   archivo.escribe(ruta);

#include "plataforma/valores/dinero.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace inventario {

class ArchivoColectora {
 public:
  static constexpr int kAvance = 500;  // a progress line after every so many rows read

  // One row of the statement, its texts as the ERP stores them (Windows-1252
  // bytes: they go into the file as they are). A row without a key is
  // counted as omitted; any other is counted as read. True when this row
  // completes another kAvance rows read (a progress line is due).
  bool agrega(const QByteArray& clave, const QByteArray& nombre, valores::Dinero precio);

  int leidos() const { return leidos_; }
  int omitidos() const { return omitidos_; }
  int articulos() const { return articulos_; }  // lines of the file
  const QByteArray& contenido() const { return contenido_; }

  // Replaces the file at `ruta` with the lines taken. Throws std::runtime_error
  // with the reason when it cannot; the previous file then stays as it was.
  void escribe(const QString& ruta) const;

  // Appends one line of the file, CRLF included, to `destino`.
  static void Linea(QByteArray& destino, const QByteArray& clave, const QByteArray& nombre, valores::Dinero precio);

 private:
  QSet<QByteArray> claves_;  // the keys written, case-folded
  QByteArray contenido_;
  int leidos_ = 0;
  int omitidos_ = 0;
  int articulos_ = 0;
};

// Every key of every role of every article, its name and its price in the
// price list :precio (0 the list price), by key.
QString SentenciaArticulosColectora();

// Receives each progress line as it is produced.
using BitacoraColectora = std::function<void(const QString& linea)>;

// Runs the statement on `tr` with the price list `idPrecio`, reports the
// progress lines ("Inicia", "Creando el archivo", every 500 rows read, the
// total and the keyless rows omitted) and writes the file at `ruta`. Throws
// what the statement or the writing throws; nothing is written then.
void GeneraArchivoColectora(fb::Database& db, fb::Transaction& tr, int idPrecio, const QString& ruta,
                            const BitacoraColectora& bitacora);

// The full path of ART.TXT in the collector folder (throws as CarpetaColectoraExigida).
QString RutaArchivoColectora();

}  // namespace inventario
