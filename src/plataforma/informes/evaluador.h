#pragma once
// What each object of a laid-out band prints: the literal, the field of the
// row the band stands for, a calculation over its rows, or a system variable
// (date, time, page N of M). Which rows a band stands for is told in
// plantilla.h.

#include "plataforma/informes/datos_reporte.h"
#include "plataforma/informes/documento.h"
#include "plataforma/informes/numero.h"
#include "plataforma/informes/plantilla.h"

#include <QDateTime>
#include <QString>

#include <optional>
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

  const Plantilla& p_;
  const DatosReporte& d_;
  const Documento& doc_;
  QDateTime momento_;
};

}  // namespace informes
