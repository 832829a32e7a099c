/* The program's indexes. The unique index of the settings store is created
   with its table, and the count tables are searched through their keys and
   the foreign key: nothing else is needed here yet. */
