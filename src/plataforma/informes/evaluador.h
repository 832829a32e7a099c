#pragma once
// What each object of a laid-out band prints: the literal, the field of the
// row the band stands for, a calculation over its rows, or a system variable
// (date, time, page N of M). Which rows a band stands for is told in
// plantilla.h.
//
// A running total in a detail band covers the rows from its group's first
// to the current one. Rows are painted in order, so each calculation keeps
// what it has added so far and the next row adds only itself: one report
// keeps one evaluator from page to page, and the totals cost one pass over
// the rows however long the group.

#include "plataforma/informes/datos_reporte.h"
#include "plataforma/informes/documento.h"
#include "plataforma/informes/numero.h"
#include "plataforma/informes/plantilla.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace informes {

class Evaluador {
 public:
  Evaluador(const Plantilla& p, const DatosReporte& d, const Documento& doc, QDateTime momento)
      : p_(p), d_(d), doc_(doc), momento_(std::move(momento)) {}

  // Throws ErrorReporte for a field or calculation that names a pipeline or
  // a field the data does not have, before anything is printed.
  void verifica() const;

  // `pagina` counts from 0.
  QString texto(const Objeto& o, const Colocada& c, int pagina) const;

  QVariant valorCampo(const QString& tuberia, const QString& campo, const Colocada& c) const;
  std::optional<Numero> calcula(const Objeto& o, const Colocada& c, int pagina) const;

 private:
  QString tuberiaDe(const Objeto& o, const Colocada& c) const;
  const Nivel* nivelDe(const QString& tuberia, const Colocada& c) const;
  std::optional<std::vector<int>> enlazadasAlMaestro(const QString& tuberia, const Colocada& c) const;
  std::vector<int> alcance(const QString& tuberia, const Colocada& c, int pagina) const;
  QString variable(const Objeto& o, int pagina) const;
  void verificaBanda(const Banda& b, const QString& tuberia) const;
  void verificaRegion(const Region& r) const;

  // What a calculation has gathered over some rows.
  struct Acumulado {
    Numero suma;
    std::int64_t cuenta = 0;
    std::optional<Numero> extremo;  // the minimum or maximum so far
    int hasta = 0;                  // running totals: positions [desde, hasta) are in
  };
  void agrega(Acumulado& a, const Objeto& o, const QString& tuberia, int campo, int fila) const;
  static std::optional<Numero> resultado(const Acumulado& a, Funcion f);
  const Acumulado& acumulado(const Objeto& o, const QString& tuberia, int campo, const Nivel& n) const;

  const Plantilla& p_;
  const DatosReporte& d_;
  const Documento& doc_;
  QDateTime momento_;
  // Running totals by object, row list and first position.
  mutable std::map<std::tuple<const Objeto*, const void*, int>, Acumulado> corridas_;
};

}  // namespace informes
