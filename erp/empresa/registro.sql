/* Company database: the ERP's registry tree and the values the program
   reads from it. Values are read by name alone, so every value name is unique
   in the tree. The folder PreferenciasEmpresa/Inventarios has the id 276,
   under which the program reads METODO_COSTEO. The company's name
   (DatosEmpresa/Nombre) is written by whoever creates the company. */

INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (200, 'DatosEmpresa', 'L', 0, NULL);
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (201, 'Nombre', 'V', 200, 'Empresa');
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (202, 'Rfc', 'V', 200, 'XAXX010101000');

INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (210, 'PreferenciasEmpresa', 'L', 0, NULL);

/* Inventory preferences: costing method 'C' (average cost), the next folio
   of physical inventories (also of movements when the ERP has no folio
   series per concept), whether physical inventories are numbered
   automatically, and whether exits may exceed the stock. */
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (276, 'Inventarios', 'L', 210, NULL);
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (277, 'METODO_COSTEO', 'V', 276, 'C');
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (278, 'SIG_FOLIO_INVFIS', 'V', 276, '000000001');
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (279, 'FOLIO_AUTOM_INVFIS', 'V', 276, 'S');
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (280, 'ACEPTAR_SIN_EXIS', 'V', 276, 'N');

/* The capture period: the current month when the company is created, each
   date as day/month/year. */
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (281, 'PeriodoCaptura del Registry', 'L', 276, NULL);
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR)
  SELECT 282, 'FechaInicial', 'V', 281,
         EXTRACT(DAY FROM D) || '/' || EXTRACT(MONTH FROM D) || '/' || EXTRACT(YEAR FROM D)
  FROM (SELECT CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1 AS D FROM RDB$DATABASE);
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR)
  SELECT 283, 'FechaFinal', 'V', 281,
         EXTRACT(DAY FROM D) || '/' || EXTRACT(MONTH FROM D) || '/' || EXTRACT(YEAR FROM D)
  FROM (SELECT DATEADD(1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1) - 1 AS D FROM RDB$DATABASE);

/* Purchase preferences: purchases integrated with inventory and with
   payables ('N': not integrated), and whether a purchase price that moves
   more than PCTJE_VAR_COSTO percent from the last one must be confirmed. */
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (290, 'Compras', 'L', 210, NULL);
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (291, 'INTEG_IN_CM', 'V', 290, 'N');
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (292, 'INTEG_CP_CM', 'V', 290, 'N');
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (293, 'RECHAZAR_VAR_COSTO', 'V', 290, 'N');
INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (294, 'PCTJE_VAR_COSTO', 'V', 290, '10');
