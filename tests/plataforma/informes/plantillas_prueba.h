#pragma once
// Templates the report tests share, and the company tables they read.

#include <QString>

namespace prueba {

// Documents chosen for one print by PRUEBA_IMPRESION.ID (as the program's
// own staging tables do), their lines grouped by GRUPO.
inline const char* const kTablasInventario =
    "create table prueba_doctos (docto_id integer not null primary key, folio varchar(9), fecha date);"
    "create table prueba_lineas (linea_id integer not null primary key, docto_id integer,"
    "  grupo varchar(20), articulo varchar(40), unidades numeric(15,2), importe numeric(18,4));"
    "create table prueba_impresion (id integer, docto_id integer);";

// Two pipelines in a master/detail link: documents and their lines; groups
// by GRUPO with totals, a running total per group, a total per document,
// page totals, a summary and page N of M.
inline const char* const kPlantillaInventario = R"(<?xml version="1.0" encoding="UTF-8"?>
<plantilla version="1" nombre="Inventario de prueba">
  <pagina ancho="215.9" alto="279.4" izquierdo="10" derecho="10" superior="10" inferior="10"/>
  <datos>
    <vista nombre="Inventario">
      <tuberia nombre="Doctos">
        <sql>select d.docto_id, d.folio, d.fecha from prueba_doctos d
             join prueba_impresion i on i.docto_id = d.docto_id
             where i.id = :id order by d.folio</sql>
      </tuberia>
      <tuberia nombre="Lineas" maestro="Doctos">
        <sql>select l.docto_id, l.grupo, l.articulo, l.unidades, l.importe from prueba_lineas l
             join prueba_impresion i on i.docto_id = l.docto_id
             where i.id = :id order by l.docto_id, l.grupo, l.articulo</sql>
        <enlace maestro="DOCTO_ID" detalle="DOCTO_ID"/>
      </tuberia>
    </vista>
  </datos>
  <bandas>
    <encabezadoPagina alto="10">
      <texto x="0" y="0" ancho="100" alto="6" negrita="si" tamano="12">Reporte de prueba</texto>
      <variable x="120" y="0" ancho="75.9" alto="6" tipo="paginaDe" alineacion="derecha"/>
      <linea x1="0" y1="8" x2="195.9" y2="8"/>
    </encabezadoPagina>
    <titulo alto="12">
      <texto x="0" y="2" ancho="195.9" alto="8" alineacion="centro" tamano="14">INVENTARIO FISICO</texto>
    </titulo>
    <detalle tuberia="Doctos" alto="10">
      <texto x="0" y="2" ancho="20" alto="6">Folio:</texto>
      <campo x="20" y="2" ancho="40" alto="6" campo="FOLIO" negrita="si"/>
      <campo x="70" y="2" ancho="40" alto="6" campo="FECHA" formato="dd/MM/yyyy"/>
      <detalle tuberia="Lineas" alto="5">
        <encabezado alto="6" repetir="si">
          <texto x="0" y="0" ancho="50" alto="5">Artículo</texto>
          <texto x="60" y="0" ancho="30" alto="5" alineacion="derecha">Unidades</texto>
          <texto x="100" y="0" ancho="30" alto="5" alineacion="derecha">Importe</texto>
          <texto x="140" y="0" ancho="40" alto="5" alineacion="derecha">Acumulado</texto>
        </encabezado>
        <grupo campo="GRUPO" repetir="si">
          <encabezado alto="6">
            <texto x="0" y="0" ancho="20" alto="5">Grupo:</texto>
            <campo x="20" y="0" ancho="80" alto="5" campo="GRUPO"/>
          </encabezado>
          <pie alto="6">
            <texto x="0" y="0" ancho="25" alto="5">Total grupo</texto>
            <campo x="25" y="0" ancho="50" alto="5" campo="GRUPO"/>
            <calculo x="100" y="0" ancho="30" alto="5" funcion="suma" campo="IMPORTE" formato="$#,0.00" alineacion="derecha"/>
            <calculo x="140" y="0" ancho="40" alto="5" funcion="cuenta" formato="0 'líneas'" alineacion="derecha"/>
          </pie>
        </grupo>
        <campo x="0" y="0" ancho="50" alto="5" campo="ARTICULO"/>
        <campo x="60" y="0" ancho="30" alto="5" campo="UNIDADES" formato="#,0.00" alineacion="derecha"/>
        <campo x="100" y="0" ancho="30" alto="5" campo="IMPORTE" formato="$#,0.00" alineacion="derecha"/>
        <calculo x="140" y="0" ancho="40" alto="5" funcion="suma" campo="IMPORTE" formato="$#,0.00" alineacion="derecha"/>
        <pie alto="7">
          <texto x="0" y="1" ancho="60" alto="5">Total documento</texto>
          <campo x="60" y="1" ancho="30" alto="5" tuberia="Doctos" campo="FOLIO"/>
          <calculo x="100" y="1" ancho="30" alto="5" funcion="suma" campo="IMPORTE" formato="$#,0.00" alineacion="derecha"/>
        </pie>
      </detalle>
    </detalle>
    <resumen alto="8">
      <texto x="0" y="1" ancho="60" alto="5">Total general</texto>
      <calculo x="100" y="1" ancho="30" alto="5" tuberia="Lineas" funcion="suma" campo="IMPORTE" formato="$#,0.00" alineacion="derecha"/>
      <calculo x="140" y="1" ancho="40" alto="5" tuberia="Doctos" funcion="cuenta" formato="0 'documentos'" alineacion="derecha"/>
    </resumen>
    <piePagina alto="8">
      <texto x="0" y="2" ancho="60" alto="5">Total de la página</texto>
      <calculo x="100" y="2" ancho="30" alto="5" tuberia="Lineas" funcion="suma" campo="IMPORTE" formato="$#,0.00" alineacion="derecha"/>
    </piePagina>
  </bandas>
</plantilla>
)";

// Every kind of object and option once, for the format's round trip.
inline const char* const kPlantillaCompleta = R"(<plantilla version="1" nombre="Todo">
  <pagina ancho="215.9" alto="279.4" orientacion="horizontal" izquierdo="5" derecho="6" superior="7" inferior="8.25"/>
  <datos>
    <vista nombre="Uno"><tuberia nombre="A"><sql>select 1 as n from rdb$database</sql></tuberia></vista>
    <vista nombre="Dos">
      <tuberia nombre="B" maestro="A"><sql>select 1 as n, 'x' as t from rdb$database where 1 = :id</sql>
        <enlace maestro="N" detalle="N"/><enlace maestro="N" detalle="N"/></tuberia>
    </vista>
  </datos>
  <bandas>
    <titulo alto="20">
      <texto x="1.5" y="2" ancho="30" alto="5" fuente="DejaVu Serif" tamano="11.5" negrita="si" cursiva="si"
             alineacion="centro" ajuste="si" borde="si" color="#112233">Título &amp; "comillas" &lt;ñ&gt;</texto>
      <variable x="0" y="6" ancho="30" alto="5" tipo="fechaHora" formato="dd/MM/yyyy hh:mm"/>
      <variable x="0" y="11" ancho="30" alto="5" tipo="paginas"/>
      <linea x1="0" y1="19" x2="100" y2="19" grosor="0.5" color="#ff0000"/>
      <caja x="50" y="1" ancho="20" alto="10" grosor="0" relleno="#e0e0e0"/>
    </titulo>
    <detalle tuberia="A" alto="4">
      <grupo campo="N" nuevaPagina="si" repetir="si"><encabezado alto="3"/><pie alto="3"/></grupo>
      <campo x="0" y="0" ancho="10" alto="4" campo="N" formato="#,0"/>
      <detalle tuberia="B" alto="3">
        <encabezado alto="2"/>
        <calculo x="0" y="0" ancho="10" alto="3" funcion="promedio" campo="N"/>
        <calculo x="10" y="0" ancho="10" alto="3" funcion="maximo" campo="N" tuberia="B"/>
        <pie alto="2"/>
      </detalle>
    </detalle>
    <resumen alto="5"/>
    <piePagina alto="5"><variable x="0" y="0" ancho="30" alto="5" tipo="pagina" formato="Hoja %1"/></piePagina>
  </bandas>
</plantilla>)";

}  // namespace prueba
