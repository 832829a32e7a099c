#pragma once
// A report template: the page, the data module with its data views and
// their pipelines, and the bands with their objects. Templates live in the
// configuration database (rb_item.template, under a folder of rb_folder) as
// a readable XML document in UTF-8:
//
// <plantilla version="1" nombre="Inventario físico">
//   <pagina ancho="215.9" alto="279.4" orientacion="vertical"
//           izquierdo="6.35" derecho="6.35" superior="6.35" inferior="6.35"/>
//   <datos>                                       the data module (optional)
//     <vista nombre="Inventario">                 a data view: one or more pipelines
//       <tuberia nombre="Encabezado">
//         <sql>select docto_invfis_id, folio from doctos_invfis
//              where docto_invfis_id = :docto_id</sql>
//       </tuberia>
//       <tuberia nombre="Lineas" maestro="Encabezado">
//         <sql>select ... where d.docto_invfis_id = :docto_id order by ...</sql>
//         <enlace maestro="DOCTO_INVFIS_ID" detalle="DOCTO_INVFIS_ID"/>
//       </tuberia>
//     </vista>
//   </datos>
//   <bandas>
//     <encabezadoPagina alto="12"> objects </encabezadoPagina>   top of every page
//     <titulo alto="20"> objects </titulo>                        once, first page
//     <detalle tuberia="Encabezado" alto="14">                    one band per row
//       objects
//       <detalle tuberia="Lineas" alto="5">                       the linked rows, after each master row
//         <encabezado alto="6" repetir="si"> ... </encabezado>    before the rows (again on each new page)
//         <grupo campo="LINEA" repetir="si" nuevaPagina="no">     a run of equal LINEA values
//           <encabezado alto="6"> ... </encabezado>
//           <pie alto="6"> ... </pie>
//         </grupo>
//         objects
//         <pie alto="6"> ... </pie>                               after the rows
//       </detalle>
//     </detalle>
//     <resumen alto="10"> ... </resumen>                          once, after everything
//     <piePagina alto="8"> ... </piePagina>                       bottom of every page
//   </bandas>
// </plantilla>
//
// Lengths are millimetres; an object's x is measured from the left margin and
// its y from the top of its band. Objects:
//   <texto x y ancho alto>literal</texto>
//   <campo x y ancho alto campo="IMPORTE" tuberia="Lineas" formato="$#,0.00"/>
//   <calculo x y ancho alto funcion="suma" campo="IMPORTE" formato="$#,0.00"/>
//       funcion: suma, cuenta, promedio, minimo, maximo
//   <variable x y ancho alto tipo="paginaDe" formato="Página %1 de %2"/>
//       tipo: fecha, hora, fechaHora, pagina, paginas, paginaDe
//   <linea x1 y1 x2 y2 grosor="0.2"/>
//   <caja x y ancho alto grosor="0.2" relleno="#e0e0e0"/>
// Text objects also take fuente (family, "DejaVu Sans"), tamano (points, 9),
// negrita, cursiva, ajuste (wrap at blanks; the band grows to hold every
// line, documento.h), borde ("si"/"no"),
// alineacion (izquierda, centro, derecha) and color ("#rrggbb"). Formats are
// those of formato.h.
//
// A field or calculation without tuberia reads the pipeline of its band (the
// detalle it belongs to), and in the page, title and summary bands the first
// pipeline of the data module. A field shows the current row; in a header
// the first row it heads and in a footer the last. A calculation covers the
// rows its band stands for: a group's rows in the group's bands, the linked
// rows of the current master row in a detalle's header and footer, the rows
// up to the current one in a detail band (a running total), the rows printed
// on the page in the page header and footer, and every row elsewhere.
// Statements take :NAMED parameters; binding to a document puts the
// document's id in place of each of them (Reporte::vinculaDocumento).

#include "plataforma/fb/fb.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace informes {

enum class Alineacion { Izquierda, Centro, Derecha };
enum class TipoObjeto { Texto, Campo, Calculo, Variable, Linea, Caja };
enum class Funcion { Suma, Cuenta, Promedio, Minimo, Maximo };
enum class Variable { Fecha, Hora, FechaHora, Pagina, Paginas, PaginaDe };

struct Fuente {
  QString familia = QStringLiteral("DejaVu Sans");
  double tamano = 9;  // points
  bool negrita = false;
  bool cursiva = false;
  bool operator==(const Fuente&) const = default;
};

struct Objeto {
  TipoObjeto tipo = TipoObjeto::Texto;
  QRectF caja;         // mm; for a line, from its top-left to its bottom-right corner
  QString texto;       // literal of a text object
  QString tuberia;     // field and calculation objects; empty: the band's
  QString campo;
  QString formato;
  Funcion funcion = Funcion::Suma;
  Variable variable = Variable::Fecha;
  Fuente fuente;
  Alineacion alineacion = Alineacion::Izquierda;
  bool ajuste = false;
  bool borde = false;
  QColor color = Qt::black;
  QColor relleno;      // boxes; invalid: not filled
  double grosor = 0.2; // mm, lines and boxes
  bool operator==(const Objeto&) const = default;
};

struct Banda {
  bool presente = false;  // the template has this band
  double alto = 0;
  bool repetir = false;   // headers: printed again at the top of each page the rows go on to
  std::vector<Objeto> objetos;
  bool operator==(const Banda&) const = default;
};

struct Grupo {
  QString campo;
  bool nuevaPagina = false;  // every run after the first starts a page
  Banda encabezado;
  Banda pie;
  bool operator==(const Grupo&) const = default;
};

// The rows of one pipeline: an optional header, the groups, one band per
// row (with the regions of its detail pipelines after it), an optional footer.
struct Region {
  QString tuberia;
  Banda banda;
  Banda encabezado;
  Banda pie;
  std::vector<Grupo> grupos;     // outermost first
  std::vector<Region> regiones;  // detail pipelines, printed after each row
  bool operator==(const Region&) const = default;
};

struct Enlace {
  QString maestro;  // field of the master pipeline
  QString detalle;  // field of this pipeline that must equal it
  bool operator==(const Enlace&) const = default;
};

struct Tuberia {
  QString nombre;
  QString sql;
  QString maestro;               // master pipeline; empty for none
  std::vector<Enlace> enlaces;
  // Values bound to the statement's parameters by name (upper case); the
  // parameters without one run as NULL. Not part of the XML.
  std::map<QString, fb::Valor> valores;
  // The statement as bound to a document (vinculo.h); empty: `sql` runs. Not part of the XML.
  QString sqlVinculada;
  const QString& sentencia() const { return sqlVinculada.isEmpty() ? sql : sqlVinculada; }
  bool operator==(const Tuberia& o) const {
    return nombre == o.nombre && sql == o.sql && maestro == o.maestro && enlaces == o.enlaces;
  }
};

struct VistaDatos {
  QString nombre;
  std::vector<Tuberia> tuberias;
  bool operator==(const VistaDatos&) const = default;
};

struct Pagina {
  double ancho = 215.9;  // the paper upright, mm (letter)
  double alto = 279.4;
  bool horizontal = false;
  double izquierdo = 6.35;
  double derecho = 6.35;
  double superior = 6.35;
  double inferior = 6.35;
  double anchoImpreso() const { return horizontal ? alto : ancho; }
  double altoImpreso() const { return horizontal ? ancho : alto; }
  bool operator==(const Pagina&) const = default;
};

class Plantilla {
 public:
  // Throws ErrorReporte when the text is not a template (bad XML, an unknown
  // element, a band naming a pipeline the data module lacks).
  static Plantilla deXml(const QByteArray& xml);
  QByteArray aXml() const;

  // The pipeline of that name (case-insensitive) in any data view; nullptr when none.
  const Tuberia* tuberia(const QString& nombre) const;
  Tuberia* tuberia(const QString& nombre);
  // The first pipeline of the data module: the default of page, title and summary bands.
  QString tuberiaPrincipal() const;
  bool tieneDatos() const { return !vistas.empty(); }

  // Throws ErrorReporte when a band or a link names a pipeline that is not
  // there, and when a pipeline's statement does not start as a select.
  void verifica() const;

  QString nombre;
  Pagina pagina;
  std::vector<VistaDatos> vistas;
  Banda encabezadoPagina;
  Banda titulo;
  std::vector<Region> regiones;
  Banda resumen;
  Banda piePagina;

  bool operator==(const Plantilla&) const = default;
};

}  // namespace informes
