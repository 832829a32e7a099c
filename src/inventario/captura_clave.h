#pragma once
// Taking one typed or scanned key into a count, apart from the window: the
// lookup of the key among the article keys of any role, the checks of
// AgregaArt in their order, and the article's stock in the warehouse. The
// result says which check refused and carries the text the window shows, so
// the window only shows it and fills the line.
//
//   inventario::CapturaClave captura(sesion);
//   const auto r = captura.captureKey(texto, {.almacen = 19, .editando = true});
//   if (r.resultado == ConfirmarSinExistencia && the user says Yes) r.resultado = Agregado;
//   if (r.agregado()) ...append r.articulo as a line with quantity 1
//   else if (!r.texto.isEmpty()) AvisoSistema(r.texto);
//
// Every line added reads the article's stock as it is at that moment, so a
// later line of an article already counted shows an exit posted since its
// first line. Loading a stored count reads it once per article and
// warehouse within one load (Existencia; olvidaExistencias starts a new
// load): a stored count or movement brings it with its lines, one statement
// for both (BloqueConExistencia, kept here with anotaExistencia), and a list
// of articles known beforehand reads it with LeeExistencias, hundreds of
// articles a statement, so opening a count of 20,000 lines costs a few round
// trips to the server, not one per article.

#include "plataforma/fb/fb.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace comun {
class Sesion;
}

namespace inventario {

enum class ResultadoCaptura {
  Agregado,        // every check passed; the line may be added
  SinAlmacen,      // no warehouse chosen
  ClaveVacia,      // nothing typed: nothing to do, nothing shown
  ClaveNoExiste,   // no article has that key
  IdInvalido,      // article id not above 0 (refused silently)
  NoEditando,      // the window is not in edit mode
  NoExiste,        // no article row for the id
  NoAlmacenable,   // ES_ALMACENABLE "N"
  DadoDeBaja,      // ESTATUS "B"
  // Stock 0 and the setting asks: the article is read; the window asks
  // kPreguntaSinExistencia and adds it on Yes.
  ConfirmarSinExistencia,
};

// The question about an article without stock (caption "Sin existencia", Yes/No, No the default).
inline const QString kPreguntaSinExistencia =
    QStringLiteral("El Artículo no cuenta con existencia. ¿Desea continuar y agregarlo igualmente?");
inline const QString kTituloSinExistencia = QStringLiteral("Sin existencia");

struct ArticuloCaptura {
  int id = 0;
  QString clave;      // the article's principal key, whatever key was typed
  QString nombre;
  QString unidad;     // UNIDAD_VENTA
  double existencia = 0;
};

struct Captura {
  ResultadoCaptura resultado = ResultadoCaptura::ClaveVacia;
  ArticuloCaptura articulo;  // filled when Agregado or ConfirmarSinExistencia
  QString texto;             // what the window shows ("Aviso del sistema"); empty for silent refusals
  bool agregado() const { return resultado == ResultadoCaptura::Agregado; }
};

struct ContextoCaptura {
  int almacen = 0;             // warehouse chosen; below 1 means none
  bool editando = false;       // bEdit down
  bool preguntaSinExistencia = false;  // setting NoArtSinExistencia is "S"
};

class CapturaClave {
 public:
  explicit CapturaClave(comun::Sesion& sesion);

  // The whole capture of one key: warehouse, lookup, then AgregaArt's checks.
  Captura captureKey(const QString& texto, const ContextoCaptura& ctx);
  // AgregaArt's checks for an article chosen by id (the article picker's callback).
  Captura AgregaArt(int articulo, const ContextoCaptura& ctx);

  // ARTICULO_ID of the exact key (any role); 0 when none.
  int BuscaClave(const QString& clave);
  // KVR_CALC_DISP_ARTALM's first output, cached per article and warehouse
  // for the lines of one load.
  double Existencia(int articulo, int almacen);
  // The same, read now.
  double ExistenciaActual(int articulo, int almacen);
  // The stock of every (article, warehouse) pair not read yet in this load,
  // the articles of one warehouse a few hundred a statement;
  // Existencia then answers them from the cache.
  void LeeExistencias(const std::vector<std::pair<int, int>>& articulosAlmacen);
  // The stock a load's own statement read with its lines (BloqueConExistencia),
  // kept as Existencia keeps what it reads; a pair already read in this load
  // keeps its first value.
  void anotaExistencia(int articulo, int almacen, double existencia);
  // A new load of the window: stock is read again.
  void olvidaExistencias() { existencias_.clear(); }
  std::size_t llamadasExistencia() const { return llamadas_; }

 private:
  bool leeArticulo(int articulo, ArticuloCaptura& a, QString& almacenable, QString& estatus);

  fb::Query qClave_;
  fb::Query qArticulo_;
  fb::Query qExistencia_;
  fb::Query qExistencias_;
  std::unordered_map<std::int64_t, double> existencias_;
  std::size_t llamadas_ = 0;
};

// The text of an EXECUTE BLOCK that returns the rows of `select` with the
// stock of each row's article in its warehouse, so the lines and their stock
// come in one statement. `parametros` are the block's own (bound by
// position), `salidas` its outputs ("NAME TYPE") in the order `select` gives
// them, and `select` gives its rows in order of article and warehouse: the
// stock of a pair is read on its first row only, so an article counted on
// many lines costs one call of KVR_CALC_DISP_ARTALM, as LeeExistencias reads
// it. It comes as EXISTENCIA NUMERIC(18,5) (0 when the procedure gives none);
// the pair's other rows carry NULL there. `articulo` and `almacen` are the
// outputs or parameters the call takes. The caller puts the rows in the
// order it shows them: sorting them on the way costs the server a sort,
// where finding an earlier row of the same pair for each row in the order
// shown costs it a lookup a row.
QString BloqueConExistencia(const QString& parametros, const QStringList& salidas, const QString& select,
                            const QString& articulo, const QString& almacen);

// The refusal text of a check; empty for the silent ones.
QString TextoCaptura(ResultadoCaptura r, const QString& clave = {});

}  // namespace inventario
