#pragma once
// The first pass of a report: the bands of a template laid out on pages over
// the rows of its pipelines. A band that does not fit above the page footer
// starts a new page, which begins with the page header and the headers
// marked to repeat of the groups and detail lists still running; a group or
// list header moves to the next page with its first row rather than stay
// alone at the bottom. A band is measured with its wrapped texts before it
// is placed, so one that grew past the room left moves whole to the next page.

#include "plataforma/informes/datos_reporte.h"
#include "plataforma/informes/documento.h"
#include "plataforma/informes/evaluador.h"
#include "plataforma/informes/plantilla.h"

#include <memory>
#include <vector>

namespace informes {

class Maquetador {
 public:
  Maquetador(const Plantilla& p, const DatosReporte& d) : p_(p), d_(d), ev_(p, d, doc_, {}) {}
  Documento maqueta();

 private:
  using Filas = std::shared_ptr<const std::vector<int>>;

  void nuevaPagina(const Contexto& ctx);
  void cierraPagina();
  void pon(const Banda& b, TipoBanda tipo, const QString& tuberia, const Contexto& ctx);
  void pon(Colocada c);
  Colocada mide(const Banda& b, TipoBanda tipo, const QString& tuberia, const Contexto& ctx) const;
  void coloca(const Banda& b, TipoBanda tipo, const QString& tuberia, const Contexto& ctx, double siguiente = 0);
  void region(const Region& r, const Contexto& ctx);
  void grupos(const Region& r, std::size_t g, const Filas& filas, int desde, int hasta, const Contexto& ctx);
  void detalles(const Region& r, const Filas& filas, int desde, int hasta, const Contexto& ctx);
  std::vector<int> filasDe(const Region& r, const Contexto& ctx) const;

  struct Repetida {
    const Banda* banda;
    TipoBanda tipo;
    QString tuberia;
    Contexto contexto;
  };

  const Plantilla& p_;
  const DatosReporte& d_;
  Documento doc_;
  Evaluador ev_;  // the texts and fields that wrap, to measure them
  double y_ = 0;
  double limite_ = 0;
  bool conContenido_ = false;  // the page holds more than its headers
  Contexto ultimo_;            // of the last band placed: the page footer shows it
  std::vector<Repetida> repetidas_;
};

}  // namespace informes
