/* The ERP's systems and installed versions: the administration system at
   7.20.4, the highest version the program supports (an earlier one left
   from an update). */

INSERT INTO SISTEMAS (SISTEMA_ID, NOMBRE) VALUES (1, 'Microsip - Administración');
INSERT INTO SISTEMAS (SISTEMA_ID, NOMBRE) VALUES (2, 'Microsip - Punto de venta');
INSERT INTO VERSIONES_SIS (VERSION_SIS_ID, SISTEMA_ID, VERSION_SIS) VALUES (-1, 1, '71003');
INSERT INTO VERSIONES_SIS (VERSION_SIS_ID, SISTEMA_ID, VERSION_SIS) VALUES (-1, 1, '72004');
INSERT INTO VERSIONES_SIS (VERSION_SIS_ID, SISTEMA_ID, VERSION_SIS) VALUES (-1, 2, '72004');
