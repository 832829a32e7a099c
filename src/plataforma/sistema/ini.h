#pragma once
// The program's own INI files (quolmera.ini, etiquetas.ini): values named
// by section and name, as the Windows profile routines read them. Reads of
// a file or value that is missing give the default; a write creates the
// file and its folder.
//
//   sistema::ArchivoIni ini(ruta);
//   const QString admin = ini.leeTexto("Quolmera", "Administrador");

#include <QString>

#include <memory>

class QSettings;

namespace sistema {

class ArchivoIni {
 public:
  explicit ArchivoIni(const QString& ruta);
  ~ArchivoIni();
  ArchivoIni(const ArchivoIni&) = delete;
  ArchivoIni& operator=(const ArchivoIni&) = delete;

  const QString& ruta() const { return ruta_; }

  QString leeTexto(const QString& seccion, const QString& nombre, const QString& omision = {}) const;
  // False when the file could not be written.
  bool escribeTexto(const QString& seccion, const QString& nombre, const QString& valor);

 private:
  QString ruta_;
  std::unique_ptr<QSettings> ini_;
};

}  // namespace sistema
