/* The program's indexes. The unique index of the settings store is created
   with its table. A send writes each article's stock snapshot into the count
   lines of that article: the lines are found by article and count. */
CREATE INDEX KVR_INVENTARIO_FISICO_DET_ART ON KVR_INVENTARIO_FISICO_DET (ARTICULO_ID, KVR_IN_ID);
