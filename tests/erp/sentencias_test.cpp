// Statements that the program runs against the ERP's databases, as the
// program writes them, prepare and answer on a fresh demo ERP: every table,
// column, procedure and registry value they name exists. A failure here is
// a gap in the simulated ERP's schema.

#include "empresa_abierta.h"

#include <QDate>

namespace erp_test {
namespace {

// One row of the statement table. Each instance becomes its own test case, named after nombre,
// which runs sql against the database chosen by base. The case then checks either the rows
// affected or the rows returned, depending on the sign of filasMinimas.
struct Sentencia {
  // Used as the gtest parameter name, so it must be unique across kSentencias and made only of
  // letters, digits and underscores. A repeated name makes gtest report a duplicate test name at
  // instantiation.
  const char* nombre;
  // Picks which of the ERP's databases the statement runs in. It is passed to
  // ErpTemporal::parametros to get the connection parameters, so a statement aimed at the wrong
  // base fails even if its SQL is right.
  erp::Base base;
  // Sent to the server as UTF-8 text. Literals with accents, such as 'Período' or 'Demostración,
  // S.A. de C.V.', only match if the stored data uses the same characters.
  const char* sql;
  int filasMinimas;  // rows a select must give; -1 for statements without a result set
  const char* primerValor = nullptr;  // the first field of the first row, when it matters
};

using B = erp::Base;

// Statements grouped by the program area that issues them. Order in the array does not matter,
// because each case opens its own connection and rolls back at the end. An entry with filasMinimas
// 0 only proves that the statement prepares and runs. Statements with a RETURNING clause, such as
// AvanzaSerie, yield a row, so they take a positive minimum instead of -1.
const Sentencia kSentencias[] = {
    // Start-up, logon and checks.
    {"GetNextCatId", B::Empresa, "select gen_id(id_catalogos,1) from rdb$database", 1},
    {"GetNextFolioDoc", B::Empresa, "select gen_id(id_doctos,0) from rdb$database", 1},
    {"FolioAutomatico", B::Empresa, "Select Valor from Registry where Nombre='FOLIO_AUTOM_INVFIS'", 1, "S"},
    {"NombreEmpresa", B::Empresa,
     "select Valor from registry where padre_id=(select elemento_id from registry where padre_id=0 and "
     "nombre='DatosEmpresa') and nombre='Nombre'",
     1, "Demostración, S.A. de C.V."},
    {"Version", B::Metadatos,
     "SELECT substring(max(v.version_sis) from 1 for 3), max(v.version_sis) version FROM versiones_sis v JOIN "
     "sistemas s on s.sistema_id = v.sistema_id WHERE s.nombre = 'Microsip - Administración'",
     1, "720"},
    {"Usuario", B::Config, "select usuario_id,acceso_empresas from usuarios where nombre='CAJERO' and tipo='U'", 1},
    {"EmpresasDelUsuario", B::Config,
     "select e.nombre_corto from empresas e join empresas_usuarios u on e.empresa_id=u.empresa_id where "
     "u.usuario_id=(select usuario_id from usuarios where nombre='CAJERO')",
     1, "Demo"},
    {"Empresas", B::Config, "select nombre_corto from empresas", 1, "Demo"},
    {"UltimaEmpresa", B::Config,
     "select valor from registry where nombre='Empresa' and padre_id= (select elemento_id from registry where "
     "nombre='Microsip' and padre_id= (select elemento_id from registry where nombre='SYSDBA' and padre_id=0))",
     0},
    {"EmpresaId", B::Config, "select empresa_id from empresas where nombre_corto='Demo'", 1},
    {"UsuariosDeDerechos", B::Config, "SELECT nombre FROM usuarios WHERE tipo = 'U'", 2},
    {"PeriodoGuardado", B::Config,
     "select valor from registry where nombre='Período' and padre_id= (select elemento_id from registry where "
     "nombre='VisorENTRADAS' and padre_id= (select elemento_id from registry where nombre='Inventarios' and "
     "padre_id= (select elemento_id from registry r where padre_id=0 and nombre=current_user)))",
     0},
    {"PeriodoCaptura", B::Empresa,
     "select nombre,valor from registry where padre_id= (select elemento_id from registry where "
     "nombre='PeriodoCaptura del Registry' and padre_id= (select elemento_id from registry where "
     "nombre='Inventarios' and padre_id= (select elemento_id from registry where padre_id=0 and "
     "nombre='PreferenciasEmpresa')))",
     2},
    {"RfcEmpresa", B::Empresa,
     "select valor from registry where nombre = 'Rfc' and padre_id = (select elemento_id from registry where "
     "nombre = 'DatosEmpresa' and padre_id = 0)",
     1},
    // Report templates.
    {"CarpetaMovimientos", B::Config,
     "select folder_id from rb_folder where name='Formas' and parent_id=(select folder_id from rb_folder where "
     "name='Inventarios' and parent_id=0)",
     1},
    {"CarpetaNueva", B::Config, "INSERT INTO rb_folder (name, parent_id) VALUES ('Dornalux', 0)", -1},
    {"Plantillas", B::Config, "select item_id, name from rb_item where folder_id=1", 0},
    {"Plantilla", B::Config, "select template from rb_item where item_id=1", 0},
    // Configuration window lists.
    {"ListasDePrecio", B::Empresa, "SELECT precio_empresa_id, nombre, id_interno FROM precios_empresa ORDER BY nombre",
     3},
    {"Monedas", B::Empresa, "SELECT moneda_id, nombre, es_moneda_local FROM monedas", 2},
    {"RolesDeClave", B::Empresa, "SELECT rol_clave_art_id, nombre FROM roles_claves_articulos", 2},
    {"CamposParticulares", B::Empresa,
     "SELECT atributo_id, nombre FROM atributos WHERE clave_objeto = 'ARTICULOS' ORDER by nombre", 3},
    {"Sucursales", B::Empresa, "SELECT Sucursal_id, nombre FROM Sucursales", 3},
    {"Matriz", B::Empresa, "select first 1 sucursal_id from sucursales s where s.es_matriz = true", 1, "451"},
    {"AlmacenesDeSucursal", B::Empresa,
     "SELECT d.elemento_id, a.nombre FROM sucursales_catalogos  s JOIN sucursales_catalogos_det  d on "
     "s.sucursal_catalogo_id= d.sucursal_catalogo_id JOIN almacenes a on a.almacen_id = d.elemento_id WHERE "
     "sucursal_id = 451 AND nom_tabla = 'ALMACENES'",
     2},
    {"SeriesDeCompras", B::Empresa,
     "SELECT serie, tipo_docto FROM folios_compras WHERE tipo_docto = 'C' OR tipo_docto = 'O' OR tipo_docto = 'R' "
     "ORDER BY 1",
     4},
    {"ConceptosDeSalida", B::Empresa,
     "SELECT Concepto_in_id,Nombre_Abrev FROM CONCEPTOS_IN  where (NATURALEZA = 'S') and   ((ID_INTERNO IS NULL) or "
     "(ID_INTERNO<>'U')) ORDER by nombre asc",
     5},
    // Article editor and list.
    {"LongitudUnidades", B::Empresa,
     "select r.rdb$field_name, f.rdb$field_length from rdb$relation_fields r join rdb$fields f on "
     "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = 'ARTICULOS' and r.rdb$field_name in "
     "('UNIDAD_VENTA', 'UNIDAD_COMPRA')",
     2},
    {"Lineas", B::Empresa, "select linea_articulo_id, nombre, es_predet from lineas_articulos", 7},
    {"Roles", B::Empresa, "select rol_clave_art_id, nombre, es_ppal from roles_claves_articulos", 2},
    {"Impuestos", B::Empresa, "select impuesto_id, nombre, es_predet from impuestos", 2},
    {"MonedasPredet", B::Empresa, "select moneda_id, nombre, es_predet from monedas", 2},
    {"Articulo", B::Empresa,
     "select nombre, es_almacenable, es_juego, estatus, causa_susp, fecha_susp, imprimir_comp, linea_articulo_id, "
     "unidad_venta, unidad_compra, contenido_unidad_compra, peso_unitario, es_peso_variable, seguimiento, "
     "dias_garantia, es_importado, es_siempre_importado, pctje_arancel, notas_compras, imprimir_notas_compras, "
     "notas_ventas, imprimir_notas_ventas, es_precio_variable, cuenta_almacen, cuenta_costo_venta, cuenta_ventas, "
     "cuenta_devol_ventas, cuenta_compras, cuenta_devol_compras, 0 from articulos where articulo_id = "
     "(select articulo_id from claves_articulos where clave_articulo = 'A0001')",
     1},
    {"PreciosArticulo", B::Empresa,
     "select precio_articulo_id, precio_empresa_id, precio, moneda_id, margen, fecha_hora_ult_modif from "
     "precios_articulos order by precio_empresa_id",
     300},
    {"Niveles", B::Empresa,
     "select nivel_art_id, articulo_id, almacen_id, localizacion, inventario_maximo, punto_reorden, "
     "inventario_minimo from niveles_articulos order by almacen_id",
     24},
    {"Atributos", B::Empresa,
     "select nombre, nombre_columna, posicion, tipo, longitud, escala, valor_minimo, valor_maximo, "
     "valor_default_numerico, valor_default_caracter, descripcion from atributos where clave_objeto = 'ARTICULOS' "
     "order by posicion",
     3},
    {"Libres", B::Empresa, "select * from libres_articulos", 300},
    {"ClavePrincipalPrimero", B::Empresa,
     "select first 1 c.clave_articulo, r.es_ppal from claves_articulos c join roles_claves_articulos r on "
     "r.rol_clave_art_id = c.rol_clave_art_id where c.articulo_id = (select articulo_id from claves_articulos "
     "where clave_articulo = '7501234000017') order by r.es_ppal desc",
     1, "A0001"},
    {"ListaArticulos", B::Empresa,
     "select (select list(c.clave_articulo,'^') from claves_articulos c join roles_claves_articulos r on "
     "r.rol_clave_art_id = c.rol_clave_art_id where c.articulo_id = a.articulo_id), a.articulo_id, a.nombre, "
     "a.es_almacenable, a.es_juego, a.estatus, a.unidad_venta, a.unidad_compra, l.nombre, g.nombre from articulos a "
     "left join lineas_articulos l on l.linea_articulo_id = a.linea_articulo_id left join grupos_lineas g on "
     "g.grupo_linea_id = l.grupo_linea_id",
     302},
    {"ListaArticulosProveedor", B::Empresa,
     "select upper((select first 1 c.clave_articulo from claves_articulos c join roles_claves_articulos r on "
     "r.rol_clave_art_id = c.rol_clave_art_id where c.articulo_id = a.articulo_id order by r.es_ppal desc)), "
     "a.articulo_id, a.nombre from articulos a join precios_compra p on p.articulo_id = a.articulo_id where "
     "p.proveedor_id=511",
     150},
    {"ClaveDePrincipal", B::Empresa,
     "select a.articulo_id, a.nombre, a.es_almacenable, a.estatus, a.unidad_venta, (select c.clave_articulo from "
     "claves_articulos c join roles_claves_articulos r on r.rol_clave_art_id = c.rol_clave_art_id where "
     "c.articulo_id = a.articulo_id and upper(r.nombre) like '%CLAVE PRINCIPAL%') from articulos a where "
     "a.articulo_id = (select articulo_id from claves_articulos where clave_articulo = 'A0002')",
     1},
    // Counts, differences and the collector file.
    {"AlmacenPredet", B::Empresa, "select almacen_id from almacenes where es_predet = 'S'", 1},
    {"NoContados", B::Empresa,
     "select a.articulo_id, a.nombre, a.unidad_venta, (select first 1 c.clave_articulo from claves_articulos c "
     "join roles_claves_articulos r on r.rol_clave_art_id = c.rol_clave_art_id where c.articulo_id = "
     "a.articulo_id and r.es_ppal = 'S') from articulos a left join lineas_articulos l on l.linea_articulo_id = "
     "a.linea_articulo_id left join grupos_lineas g on g.grupo_linea_id = l.grupo_linea_id left join "
     "elementos_cat_clasif e on e.elemento_id = a.articulo_id left join clasificadores_cat_valores v on "
     "v.valor_clasif_id = e.valor_clasif_id left join clasificadores_cat c on c.clasificador_id = "
     "v.clasificador_id where a.estatus in ('A','C','V','S') and a.es_almacenable = 'S' and a.es_juego = 'N' and "
     "c.clasificador_id = 466 order by a.articulo_id",
     50},
    {"EntradasDesdeCaptura", B::Empresa,
     "select cast(sum(det.unidades) as integer) from doctos_in_det det join doctos_in doc on doc.docto_in_id = det.docto_in_id "
     "where doc.naturaleza_concepto = 'E' and doc.cancelado = 'N' and doc.aplicado = 'S' and doc.almacen_id = 19 "
     "and det.articulo_id = (select articulo_id from claves_articulos where clave_articulo = 'A0001') and "
     "doc.fecha_hora_creacion between current_timestamp - 60 and current_timestamp",
     1, "17"},
    {"InventariosSinAplicar", B::Empresa,
     " select docto_invfis_id, almacen_id, folio, fecha, aplicado, cancelado,Fecha_Hora_Creacion from "
     "doctos_invfis where aplicado = 'N' and cancelado <> 'S' order by fecha asc",
     0},
    {"GruposYClasificadores", B::Empresa,
     "SELECT grupo_linea_id, nombre, es_predet FROM grupos_lineas ORDER BY nombre", 3},
    {"ValoresDeClasificador", B::Empresa,
     "SELECT  VALOR_CLASIF_ID, VALOR, POSICION FROM CLASIFICADORES_CAT_VALORES WHERE CLASIFICADOR_ID in (461) "
     "ORDER BY POSICION",
     4},
    {"DiferenciasLineas", B::Empresa,
     "select a.docto_invfis_id, b.clave_articulo, d.nombre, b.unidades, e.existencia, e.existencia-b.unidades as "
     "faltante, b.docto_invfis_det_id, b.Articulo_ID, l.linea_articulo_id, g.grupo_linea_id, cc.clasificador_id, "
     "ecc.VALOR_CLASIF_ID, precio1 P_imp, (e.existencia-b.unidades)* precio1 total from doctos_invfis a join "
     "doctos_invfis_det b on b.docto_invfis_id = a.docto_invfis_id join articulos d on d.articulo_id = "
     "b.articulo_id left join exival_art(b.articulo_id, a.almacen_id, current_date,'N') e on 1=1 left join "
     "lineas_articulos l on l.linea_articulo_id = d.linea_articulo_id left join grupos_lineas g on "
     "g.grupo_linea_id = l.grupo_linea_id left join elementos_cat_clasif ecc on ecc.elemento_id = d.articulo_id "
     "left join clasificadores_cat_valores cvv on cvv.valor_clasif_id = ecc.valor_clasif_id left join "
     "clasificadores_cat cc on cc.clasificador_id = cvv.clasificador_id left join "
     "precios_art(d.articulo_id,'S',42,0,0,0,0) f on 1=1 WHERE  aplicado = 'N' and a.cancelado <> 'S' and "
     "((e.existencia-b.unidades)<>0) ORDER BY fecha asc",
     0},
    {"ArchivoColectora", B::Empresa,
     "select c.clave_articulo,a.nombre, (select precio1 from precios_art(a.articulo_id, 'S', 12345, 0, 0, 0, 0)) "
     "as precio from articulos a join claves_articulos c on c.articulo_id=a.articulo_id order by 1",
     602},
    // Movements.
    {"ListaMovimientos", B::Empresa,
     "Select di.Docto_In_ID,di.Almacen_ID,a.Nombre,di.Naturaleza_Concepto, di.Fecha,di.Folio,di.Cancelado,"
     "di.Aplicado,di.Descripcion,di.Usuario_Creador,di.Concepto_in_ID,ci.Nombre,di.Almacen_Destino_ID,"
     "di.Sucursal_id FROM Doctos_in di Join Almacenes a on a.almacen_id=di.almacen_id Join Conceptos_in ci on "
     "ci.Concepto_in_id=di.Concepto_in_id AND cancelado='N' ORDER by fecha",
     5},
    {"LineasMovimiento", B::Empresa,
     "select d.Docto_in_det_Id, d.Articulo_ID, d.Clave_Articulo, a.Nombre, a.unidad_venta, d.Unidades, "
     "d.tipo_movto, d.Costo_Unitario from DOCTOS_IN_DET d join articulos a on a.articulo_id = d.articulo_id "
     "where d.Docto_in_ID = (select min(docto_in_id) from doctos_in)",
     290},
    {"SiguienteFolioInventario", B::Empresa, "select valor from registry where nombre = 'SIG_FOLIO_INVFIS'", 1,
     "000000007"},
    {"AceptarSinExistencia", B::Empresa, "select valor from registry where nombre = 'ACEPTAR_SIN_EXIS'", 1, "N"},
    {"MetodoCosteo", B::Empresa, "select valor from registry where nombre = 'METODO_COSTEO' and padre_id = 276", 1,
     "C"},
    {"Marcador", B::Empresa, "INSERT into BOOKMARKS_REPORTES Values (1,12,Current_date,1)", -1},
    {"CancelaMovimiento", B::Empresa,
     "update DOCTOS_IN set Usuario_Cancelacion='SYSDBA', Fecha_hora_Cancelacion='15.3.25 09:05',Cancelado='S' "
     "where DOCTO_IN_ID = (select max(docto_in_id) from doctos_in)",
     -1},
    {"EntradasDeInventario", B::Empresa,
     "select c.docto_in_id, c.folio, c.fecha, n.nombre, a.nombre from doctos_in c join conceptos_in n on "
     "n.concepto_in_id = c.concepto_in_id join almacenes a on a.almacen_id = c.almacen_id where c.fecha between "
     "current_date - 60 and current_date and c.naturaleza_concepto = 'E'",
     4},
    // Purchases.
    {"Registro", B::Empresa, "SELECT valor FROM registry WHERE nombre='RECHAZAR_VAR_COSTO'", 1, "N"},
    {"Integracion", B::Empresa, "SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'INTEG_IN_CM'", 1, "N"},
    {"ListaCompras", B::Empresa,
     "SELECT c.docto_cm_id, c.folio, c.fecha, p.nombre, a.nombre, c.estatus, c.tipo_docto ,c.tiene_cfd, "
     "c.fecha_hora_ult_modif FROM doctos_cm c   LEFT JOIN proveedores p on c.proveedor_id=p.proveedor_id   LEFT "
     "JOIN almacenes a on c.almacen_id=a.almacen_id WHERE ( tipo_docto = 'C' OR tipo_docto = 'O' OR tipo_docto = "
     "'R' ) AND c.estatus='P' ORDER by 2",
     1},
    {"Proveedores", B::Empresa,
     "select p.proveedor_id, c.clave_prov, p.nombre, p.rfc_curp, p.moneda_id from proveedores p left join "
     "claves_proveedores c on c.proveedor_id = p.proveedor_id and c.rol_clave_prov_id = (select rol_clave_prov_id "
     "from roles_claves_proveedores where es_ppal = 'S') where p.estatus = 'N'",
     3},
    {"ProveedorPorClave", B::Empresa,
     "select p.proveedor_id, c.clave_prov, p.moneda_id, p.estatus, p.nombre, p.cond_pago_id, p.nombre_calle, "
     "p.rfc_curp from proveedores p left join claves_proveedores c on c.proveedor_id = p.proveedor_id where "
     "c.clave_prov = 'FERNOR'",
     1},
    {"Plazos", B::Empresa,
     "select c.cond_pago_id, c.nombre, p.dias_plazo, p.PCTJE_VEN from condiciones_pago_cp c join "
     "plazos_cond_pag_cp p on p.cond_pago_id = c.cond_pago_id where c.cond_pago_id = 504 order by c.nombre",
     2},
    {"Bloqueo", B::Empresa, "select folio from doctos_cm where folio = 'OC0000001' for update with lock", 1},
    {"Integraciones", B::Empresa,
     "select count(*) from DOCTOS_ENTRE_SIS where CLAVE_SIS_FTE = 'CM' and DOCTO_FTE_ID = 1 and CLAVE_SIS_DEST = "
     "'IN'",
     1, "0"},
    {"Creditos", B::Empresa,
     "select TIPO_IMPTE, CANCELADO from IMPORTES_DOCTOS_CP where DOCTO_CP_ACR_ID = (select DOCTO_DEST_ID from "
     "DOCTOS_ENTRE_SIS where CLAVE_SIS_FTE = 'CM' and CLAVE_SIS_DEST = 'CP' and DOCTO_FTE_ID = 1)",
     0},
    {"Ligas", B::Empresa,
     "select l.docto_cm_liga_id, d.tipo_docto, d.folio, d.fecha, l.docto_cm_fte_id, l.docto_cm_dest_id from "
     "doctos_cm d join doctos_cm_ligas l on d.docto_cm_id = l.docto_cm_fte_id where l.docto_cm_dest_id = 1",
     0},
    {"LotesEnExistencia", B::Empresa,
     "select d.art_discreto_id, d.fecha from articulos_discretos d join exis_discretos e on e.art_discreto_id = "
     "d.art_discreto_id and e.almacen_id = 19 and e.existencia > 0 where d.clave = 'L0126-1' and d.tipo = 'L'",
     1},
    {"Discretos", B::Empresa,
     "select d.art_discreto_id, t.articulo_id, d.unidades, a.clave, a.tipo, a.fecha, d.DESGLOSE_DISCRETO_CM_ID "
     "from doctos_cm_det t join desglose_en_discretos_cm d on d.docto_cm_det_id = t.docto_cm_det_id join "
     "articulos_discretos a on a.art_discreto_id = d.art_discreto_id where t.docto_cm_id = 1 order by a.clave",
     0},
    {"Series", B::Empresa, "SELECT series.consecutivo FROM folios_compras series WHERE tipo_docto = 'O' AND serie = 'OC'",
     1, "2"},
    {"AvanzaSerie", B::Empresa,
     "update folios_compras set consecutivo = 3 where tipo_docto = 'O' and serie = 'OC' returning consecutivo", 1,
     "3"},
    {"PermisosAlmacen", B::Empresa,
     "select a.almacen_id, a.nombre, a.es_predet from almacenes a join kvr_inv_permisos p on p.almacen_id = "
     "a.almacen_id and p.usuario = 'CAJERO'",
     2},
    {"FacturaEmpresa", B::Empresa,
     "select xml from cfd_recibidos where clave_sistema = 'CM' and docto_id = 1", 0},
    // Labels.
    {"EtiquetaArticulo", B::Empresa,
     "select a.nombre, c.clave_articulo, (select costo_ultima_compra from get_ultcom_art(a.articulo_id)), "
     "(select fecha_ultima_compra from get_ultcom_art(a.articulo_id)), (select localizacion from niveles_articulos "
     "where articulo_id = a.articulo_id and almacen_id = 19) as loc, l.valor_puntos, p1.precio as precio1 from "
     "articulos a left join precios_articulos p1 on p1.articulo_id = a.articulo_id and p1.precio_empresa_id = 42 "
     "and p1.moneda_id = 1 left join libres_articulos l on l.articulo_id = a.articulo_id left join "
     "claves_articulos c on c.articulo_id = a.articulo_id and c.rol_clave_art_id = 18 where a.articulo_id = "
     "(select articulo_id from claves_articulos where clave_articulo = 'A0001')",
     1, "MARTILLO DE UÑA MOD. 01"},
    {"Puntos", B::Empresa, "select atributo_id from atributos where Nombre = 'VALOR_PUNTOS'", 1},
    {"ListaAtributo", B::Empresa,
     "select valor_desplegado from listas_atributos where atributo_id = 471 and lista_atrib_id = 1", 0},
    {"PorCriterio", B::Empresa,
     "select distinct a.articulo_id, r.clave_articulo, a.nombre, l.nombre, (select EXISTENCIA from "
     "EXIVAL_ART(a.articulo_id,19, current_date, 'N')) from articulos a left join lineas_articulos l on "
     "l.linea_articulo_id = a.linea_articulo_id left join elementos_cat_clasif e on e.elemento_id = a.articulo_id "
     "left join clasificadores_cat_valores v on v.valor_clasif_id = e.valor_clasif_id left join clasificadores_cat "
     "c on c.clasificador_id = v.clasificador_id left join precios_articulos p on p.articulo_id = a.articulo_id "
     "left join claves_articulos r on r.articulo_id = a.articulo_id and r.rol_clave_art_id = 17 where cast "
     "(p.fecha_hora_ult_modif as date) between current_date - 10 and current_date and c.clasificador_id ='461' "
     "and l.linea_articulo_id ='411'",
     5},
    {"DescuentoMaximo", B::Empresa,
     "select cast(descuento_maximo as integer) from GET_DSCTO_MAX_ART((select articulo_id from claves_articulos where "
     "clave_articulo = 'A0006'), current_date)",
     1, "12"},
};

// Parameterized fixture over kSentencias. Every instance shares one simulated ERP, which is built
// once per suite rather than once per statement. Each statement's changes are rolled back, so
// sharing the ERP does not let one case see another's writes.
class SentenciasDelPrograma : public ::testing::TestWithParam<Sentencia> {
 protected:
  // Owned by the fixture. It is created in SetUpTestSuite before any case runs, and deleted in
  // TearDownTestSuite after the last one. The cases only read connection parameters from it.
  static apoyo::ErpTemporal* erp_;
  // Runs once before the first PreparaYResponde instance. Every case depends on erp_ being
  // non-null here.
  static void SetUpTestSuite() { erp_ = new apoyo::ErpTemporal(); }
  // Runs once after the last instance. The pointer is reset so that a later suite run starts from
  // the null state and builds a fresh ERP.
  static void TearDownTestSuite() {
    delete erp_;
    erp_ = nullptr;
  }
};
// Out-of-class definition of the static member. It starts null until SetUpTestSuite fills it.
apoyo::ErpTemporal* SentenciasDelPrograma::erp_ = nullptr;

// Connects to the statement's database and executes it in a fresh transaction. For a statement
// without a result set, it checks that at least one row was affected. For the rest, it counts
// every returned row and optionally compares the first field of the first row as text. Every path
// ends in rollback, so the shared ERP stays unchanged between cases.
TEST_P(SentenciasDelPrograma, PreparaYResponde) {
  const Sentencia& s = GetParam();
  // A new connection per case, so a failed statement or an open lock, such as Bloqueo's "for
  // update with lock", cannot carry over into the next case.
  fb::Database db;
  db.conectar(erp_->parametros(s.base));
  // The transaction is tied to this connection and must exist before the query, which is built on
  // both.
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QString::fromUtf8(s.sql));
  // Prepares and runs the statement in one step. An unknown table, column, procedure or generator
  // surfaces here, before any row checks.
  q.exec();
  // Statements marked -1 are inserts and updates. For example, CancelaMovimiento updates the row
  // whose docto_in_id is the maximum, so it must report one affected row. An update whose where
  // clause matches nothing reports 0 and fails.
  if (s.filasMinimas < 0) {
    EXPECT_GE(q.filasAfectadas(), 1);
    tr.rollback();  // the statements are run for their shape only
    return;
  }
  // The count runs over all rows rather than stopping at the minimum. PreciosArticulo passes with
  // 300 rows or more.
  int filas = 0;
  QString primero;
  while (q.fetch()) {
    // Only field 0 of the first row is kept, turned into text by aString. The expected value must
    // therefore match that text form: Matriz compares sucursal_id as "451", and DescuentoMaximo's
    // integer cast comes back as "12".
    if (filas == 0) primero = q.campo(0).aString();
    ++filas;
  }
  // A lower bound only, so extra rows pass. With filasMinimas 0 this check cannot fail, which
  // leaves only the prepare and execute above as the test.
  EXPECT_GE(filas, s.filasMinimas);
  // A null primerValor skips the comparison. When it is set and the query returns no rows, primero
  // stays an empty string and the comparison fails.
  if (s.primerValor) {
    EXPECT_EQ(primero.toStdString(), s.primerValor);
  }
  // Undoes anything the statement changed. For example, AvanzaSerie sets the OC series to 3, and
  // the rollback is why Series still reads "2" whichever of the two runs first.
  tr.rollback();
}

// Expands the fixture into one case per kSentencias entry. The lambda uses nombre as the case
// name, so a failure reports as Erp/SentenciasDelPrograma.PreparaYResponde/ followed by that name.
INSTANTIATE_TEST_SUITE_P(Erp, SentenciasDelPrograma, ::testing::ValuesIn(kSentencias),
                         [](const auto& info) { return std::string(info.param.nombre); });

// An ordinary user logs on with the ERP's role: it reads, writes, takes ids
// and runs procedures in each of the three databases.
TEST(RolDelErp, UnUsuarioComunUsaLasTresBases) {
  // This test builds its own ERP, separate from the suite's erp_. That lets it commit writes
  // without affecting the parameterized cases.
  const apoyo::ErpTemporal erp;
  // Each case pairs a database with one statement. The list covers a read, an insert, a generator
  // call, a selectable procedure, an update, an insert with RETURNING and an executed procedure,
  // spread over the three bases.
  const struct {
    erp::Base base;
    const char* sql;
  } casos[] = {
      {erp::Base::Config, "select count(*) from usuarios"},
      {erp::Base::Config, "insert into registry (nombre, tipo, padre_id) values ('CAJERO', 'L', 0)"},
      {erp::Base::Metadatos, "select max(version_sis) from versiones_sis"},
      {erp::Base::Empresa, "select gen_id(id_doctos, 1) from rdb$database"},
      {erp::Base::Empresa, "select existencia from exival_art(1001, 19, current_date, 'N')"},
      {erp::Base::Empresa, "update registry set valor = '000000008' where nombre = 'SIG_FOLIO_INVFIS'"},
      {erp::Base::Empresa,
       "insert into doctos_invfis (docto_invfis_id, almacen_id, folio, fecha, cancelado, aplicado) "
       "values (-1, 19, '000000008', current_date, 'N', 'N') returning docto_invfis_id"},
      {erp::Base::Empresa, "execute procedure get_sigfol_ve('IN', 'I', 'X', 2)"},
  };
  // The cases run in array order, and each one commits. The registry update that sets
  // SIG_FOLIO_INVFIS to '000000008' therefore happens before the insert that uses the same folio.
  for (const auto& c : casos) {
    // Labels any failure inside this iteration with the statement text, since the loop itself
    // gives no per-case name.
    SCOPED_TRACE(c.sql);
    // A fresh connection per case, so each statement is checked under a newly established session
    // for the ordinary user.
    fb::Database db;
    // Uses the parametros overload that takes a user name, so the session logs on as kUsuario
    // instead of with the default parameters used by the parameterized cases.
    db.conectar(erp.parametros(c.base, QLatin1String(apoyo::ErpTemporal::kUsuario)));
    // Confirms the server reports the session as kUsuario. Without this, a connection quietly made
    // under another account could let the statements below pass without exercising that user's
    // rights.
    EXPECT_EQ(db.usuarioConectado(), QLatin1String(apoyo::ErpTemporal::kUsuario));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(QLatin1String(c.sql));
    // Non-fatal, so a statement the user may not run is reported and the loop goes on to the
    // remaining cases.
    EXPECT_NO_THROW(q.exec());
    // Commits rather than rolls back, so each write is also checked at commit time and stays in
    // this test's own ERP for the cases that follow.
    tr.commit();
  }
}

}  // namespace
}  // namespace erp_test
