#pragma once
// The stand-in for the Windows registry: each root key (the current user's,
// the local machine's) is one INI file under a root folder, and a key path
// such as "Software\Carmolt\Lista" is the nested group
// Software/Carmolt/Lista of that file. Key and value names match without
// regard to case, as the registry's do; a name is stored with the spelling
// it was first written with.
//
// The root folder is, in this order: the one set with fijaCarpetaRaiz
// (tests), the folder named by the environment variable QUOLMERA_REGISTRO,
// or "Quolmera/registro" under the user's configuration folder.
//
//   sistema::Registro reg;                       // the current user's
//   if (reg.abreClave("Software\\Carmolt\\Lista", true)) reg.escribeEntero("ANA_filtro", 2);
//
// An INI group exists only while it holds something, so a key opened with
// `crear` and left empty is not kept.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace sistema {

enum class RaizRegistro { UsuarioActual, Maquina };  // HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE

class Registro {
 public:
  explicit Registro(RaizRegistro raiz = RaizRegistro::UsuarioActual);
  ~Registro();
  Registro(const Registro&) = delete;
  Registro& operator=(const Registro&) = delete;

  // Makes `clave` ("\" between levels; leading and trailing "\" ignored) the
  // open key. Without `crear` a key that does not exist is not opened and
  // the result is false.
  bool abreClave(const QString& clave, bool crear);
  void cierraClave();
  bool claveAbierta() const { return abierta_; }
  bool existeClave(const QString& clave) const;

  // Values of the open key. Reads of a missing value give nullopt or an
  // empty text; an integer read of a text that is no integer gives nullopt.
  bool existeValor(const QString& nombre) const;
  std::optional<int> leeEntero(const QString& nombre) const;
  QString leeTexto(const QString& nombre) const;
  // Writes go to the file at once; false when the file could not be written
  // (or no key is open).
  bool escribeEntero(const QString& nombre, int dato);
  bool escribeTexto(const QString& nombre, const QString& dato);
  bool borraValor(const QString& nombre);

  QStringList subclaves() const;  // of the open key, as spelt when created
  QStringList valores() const;    // value names of the open key

  static QString carpetaRaiz();
  // Sets the root folder for the rest of the run; an empty text goes back to
  // the environment variable or the default.
  static void fijaCarpetaRaiz(const QString& carpeta);
  // The INI file that holds a root key.
  static QString archivo(RaizRegistro raiz);

 private:
  QString grupoDe(const QString& clave, bool* existe) const;
  QString nombreValor(const QString& nombre) const;
  bool escribe(const QString& nombre, const QVariant& dato);

  std::unique_ptr<QSettings> ini_;
  QString grupo_;  // the open key as an INI group ("" for the root key itself)
  bool abierta_ = false;
};

}  // namespace sistema
