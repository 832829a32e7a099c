#pragma once
// Label templates and the label sheet they lay out.
//
// A label template is an XML file of this program's own (kept with the
// extension ".fr3" in the labels' "Formatos" folder). Lengths are in
// millimetres, fonts in points:
//
//   <etiquetas>
//     <pagina ancho="215.9" alto="279.4" izquierdo="6.35" superior="6.35"/>
//     <etiqueta ancho="66.7" alto="25.4" columnas="3" filas="10"
//               separacionH="3.2" separacionV="0"/>
//     <texto x="2" y="1" ancho="62" alto="4" tamano="7" negrita="S">Ferretería</texto>
//     <campo x="2" y="5" ancho="62" alto="6" tamano="10" alineacion="centro"
//            nombre="articulo"/>
//     <campo x="2" y="11" ancho="30" alto="6" tamano="12" nombre="precio" formato="$#,0.00"/>
//     <caja x="0.5" y="0.5" ancho="65.7" alto="24.4" grosor="0.2"/>
//     <linea x1="2" y1="11" x2="64" y2="11" grosor="0.2"/>
//     <codigo x="34" y="11" ancho="30" alto="12" tipo="code128" campo="clave" texto="S"/>
//   </etiquetas>
//
// <pagina>: the paper (letter when absent) and its left and top margins,
// where the first label's corner is. <etiqueta>: one label's size, how many
// go across (columnas) and down (filas), and the gaps between them. Then
// the label's items, placed from the label's top-left corner: <texto> a
// literal; <campo> a field of the print list (named in any letter case,
// printed with the report engine's display formats, formato.h); <caja> a
// rectangle; <linea> a line; <codigo> a barcode of a field's value in
// "code128", "ean13" or "qr", with its digits under the bars when texto is
// "S". Text items take fuente (DejaVu Sans when absent), tamano, negrita
// ("S"), and alineacion ("izquierda", "centro", "derecha").
//
// The sheet puts one label per row of the data table, across then down,
// page after page: 31 labels on 3 x 10 are two pages, the 31st at the top
// left of the second.

#include "plataforma/informes/paginado.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace datos {
class MemTable;
}

namespace informes {

struct ElementoEtiqueta {
  enum class Tipo { Texto, Campo, Caja, Linea, Codigo };
  Tipo tipo = Tipo::Texto;
  QRectF rect;               // mm within the label (a line: from topLeft to bottomRight)
  QString texto;             // a literal's text
  QString campo;             // a field or barcode's field
  QString formato;
  QString fuente = QStringLiteral("DejaVu Sans");
  double tamano = 8;         // points
  bool negrita = false;
  Qt::Alignment alineacion = Qt::AlignLeft;
  double grosor = 0.2;       // mm
  QString simbologia;        // "code128", "ean13", "qr"
  bool textoCodigo = true;   // digits under the bars
};

struct PlantillaEtiquetas {
  double anchoPagina = 215.9, altoPagina = 279.4;
  double margenIzquierdo = 6.35, margenSuperior = 6.35;
  double ancho = 66.7, alto = 25.4;
  int columnas = 3, filas = 10;
  double separacionH = 0, separacionV = 0;
  std::vector<ElementoEtiqueta> elementos;
  int porPagina() const { return columnas * filas; }
};

// Throws ErrorReporte naming what is wrong with `xml`.
PlantillaEtiquetas LeePlantillaEtiquetas(const QByteArray& xml);

// A barcode as zint draws it: bars, rings and hexagons in its own units,
// and the text under it. Throws ErrorReporte when the symbology refuses `dato`.
struct SimboloBarras {
  std::vector<QRectF> barras;
  struct Texto {
    QPointF punto;
    double tamano = 0;
    int alineacion = 0;  // 0 centre, 1 left, 2 right
    QString texto;
  };
  std::vector<Texto> textos;
  struct Anillo {
    QPointF centro;
    double diametro = 0, grosor = 0;
    bool fondo = false;
  };
  std::vector<Anillo> anillos;
  std::vector<std::pair<QPointF, double>> hexagonos;
  QSizeF tamano;
};
SimboloBarras CodificaBarras(const QString& simbologia, const QString& dato, bool conTexto);
// Paints `s` filling `destino` (a square symbol keeps its proportions).
void PintaBarras(QPainter& g, const SimboloBarras& s, const QRectF& destino, bool cuadrado);

class HojaEtiquetas : public DocumentoPaginado {
 public:
  HojaEtiquetas();
  ~HojaEtiquetas() override;

  void setPlantilla(PlantillaEtiquetas p);
  const PlantillaEtiquetas& plantilla() const { return plantilla_; }
  // One label per row of `datos`' view. Not owned; kept until the next genera().
  void setDatos(const datos::MemTable* datos) { datos_ = datos; generado_ = false; }
  void setNombreDocumento(const QString& nombre) { nombreDocumento_ = nombre; }
  void setNombreImpresora(const QString& nombre) { nombreImpresora_ = nombre; }
  const QString& nombreImpresora() const { return nombreImpresora_; }
  QPrinter& impresora();
  // For the PDF-file printer: asked for the file when printing; an empty
  // answer prints nothing (imprime() gives false).
  using PideArchivo = std::function<QString()>;
  void setArchivoPdf(PideArchivo pide) { pideArchivo_ = std::move(pide); }

  // Checks every field against the data and encodes every barcode; throws
  // ErrorReporte naming the field the data lacks or the key a barcode refuses.
  void genera() override;
  bool generado() const override { return generado_; }
  int numPaginas() const override;
  QSizeF tamanoPagina() const override { return QSizeF(plantilla_.anchoPagina, plantilla_.altoPagina); }
  void pintaPagina(QPainter& g, int pagina, double pxPorMm) const override;
  bool imprime(const Avance& avance = {}) override;

  // The text field `e` shows on row `fila`.
  QString textoDe(const ElementoEtiqueta& e, int fila) const;

 private:
  void pintaEtiqueta(QPainter& g, int fila) const;
  class TextosPuestos;

  PlantillaEtiquetas plantilla_;
  const datos::MemTable* datos_ = nullptr;
  QString nombreDocumento_ = QStringLiteral("Etiquetas");
  QString nombreImpresora_;
  std::vector<int> columnas_;  // per item: the field's column (-1: none)
  std::vector<QFont> fuentes_;  // per item
  // Per row, per barcode item in order: the symbol (empty key: none).
  std::vector<std::vector<std::shared_ptr<const SimboloBarras>>> simbolos_;
  // The texts laid out in their boxes so far; painting adds to it.
  std::unique_ptr<TextosPuestos> puestos_;
  bool generado_ = false;
  std::unique_ptr<QPrinter> impresora_;
  PideArchivo pideArchivo_;
};

}  // namespace informes
