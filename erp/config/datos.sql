/* Rows the ERP's configuration database starts with: the account SYSDBA
   as a user of every company, and the ERP's own report folder for
   inventory movements ("Formas" under the root folder "Inventarios"). */

INSERT INTO USUARIOS (USUARIO_ID, NOMBRE, NOMBRE_COMPLETO, TIPO, ACCESO_EMPRESAS)
  VALUES (-1, 'SYSDBA', 'Administrador del sistema', 'U', 'T');
INSERT INTO RB_FOLDER (FOLDER_ID, NAME, PARENT_ID) VALUES (-1, 'Inventarios', 0);
INSERT INTO RB_FOLDER (FOLDER_ID, NAME, PARENT_ID)
  SELECT -1, 'Formas', FOLDER_ID FROM RB_FOLDER WHERE NAME = 'Inventarios' AND PARENT_ID = 0;
