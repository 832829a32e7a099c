/*
 * Implements the window-free rules of the pick lists: reading a column description, sizing the
 * list, choosing the starting search option and splitting the search text. It also implements the
 * filter, the nearest-row search and the ticks, which work on the rows of a MemTable. The filter
 * and the search read one field per row, the filter through the word search of busqueda.
 * MarcaFilas moves the table's current row and puts it back afterwards.
 */
#include "comun/columnas_lista.h"

#include "comun/busqueda.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/datos/memtable_model.h"

#include <algorithm>

namespace comun {

QString ColumnaLista::encabezado() const {
  QString t = titulo;
  return t.remove(QLatin1Char('&'));
}

ColumnaLista LeeColumnaLista(const QString& descripcion) {
  // A title containing a comma makes more than four parts and is rejected. An empty description
  // splits into a single part and is rejected too.
  const QStringList partes = descripcion.split(QLatin1Char(','));
  if (partes.size() != 4)
    throw ErrorColumnaLista(QStringLiteral("'%1' no es una columna de lista (campo,indice,titulo,ancho)").arg(descripcion));
  ColumnaLista c;
  c.campo = partes[0];
  c.indice = partes[1].isEmpty() ? c.campo : partes[1];
  c.titulo = partes[2].isEmpty() ? c.campo : partes[2];
  const QString ancho = partes[3].trimmed();
  if (!ancho.isEmpty()) {
    bool ok = false;
    const int n = ancho.toInt(&ok);
    if (!ok) throw ErrorColumnaLista(QStringLiteral("'%1' no es un número entero válido").arg(partes[3]));
    // Example: a width part " 0 " trims to "0" and reads as 0, so the default width stays; "abc"
    // throws.
    if (n != 0) c.ancho = n;
  }
  return c;
}

void LeeColumnaLista(const QString& descripcion, QString& Campo, QString& Indice, QString& Titulo, int& Ancho) {
  const ColumnaLista c = LeeColumnaLista(descripcion);
  Campo = c.campo;
  Indice = c.indice;
  Titulo = c.titulo;
  Ancho = c.ancho;
}

int AnchoLista(const QList<int>& anchos, int anchoPantalla) {
  // Example: widths 100 and 150 give 45 + 101 + 151 = 297, raised to 360. The screen's width is
  // applied last, so it wins even when it is below 360.
  int suma = 45;
  for (int a : anchos) suma += a + 1;
  return std::min(std::max(suma, 360), anchoPantalla);
}

int OpcionInicial(int opciones, int busqueda) {
  if (opciones <= 0) return -1;
  // Example: with three options and no preference the list starts on option 1; with one option it
  // starts on 0. A preference of 5 among three options gives 2.
  if (busqueda < 0) return opciones == 1 ? 0 : 1;
  return std::min(busqueda, opciones - 1);
}

void SeparaPalabras(QStringList& lista, const QString& texto, const QString& separador) {
  lista.clear();
  const QString mayusculas = texto.toUpper();
  if (separador.isEmpty()) {
    if (!mayusculas.isEmpty()) lista.append(mayusculas);
    return;
  }
  lista = mayusculas.split(separador, Qt::SkipEmptyParts);
}

QString TextoCampoLista(const datos::MemTable& tabla, const datos::Registro& fila, int campo) {
  return datos::MemTableModel::textoDe(tabla.field(campo).tipo, fila.value(campo));
}

bool PasaPalabrasLista(const datos::MemTable& tabla, const datos::Registro& fila, int campo,
                       const QStringList& palabras) {
  if (palabras.isEmpty()) return true;
  return ContienePalabras(TextoCampoLista(tabla, fila, campo).toUpper(), palabras);
}

int FilaCercana(const datos::MemTable& tabla, int campo, const QString& texto) {
  const int filas = tabla.recordCount();
  if (filas == 0) return -1;
  const datos::TipoCampo tipo = tabla.field(campo).tipo;
  const bool esTexto = tipo == datos::TipoCampo::String || tipo == datos::TipoCampo::Memo;
  QVariant buscado;
  if (!esTexto && !texto.isEmpty()) {
    try {
      // The typed text is converted once, before the loop, to the field's type. Text fields skip
      // this and are compared as text.
      buscado = tabla.coerce(campo, texto);
    } catch (const datos::Error&) {
      return -1;
    }
  }
  for (int i = 0; i < filas; ++i) {
    const QVariant v = tabla.valueAt(i, campo);
    if (esTexto) {
      // Relies on the rows being in the order of the field, so the first row at or after the text
      // is the nearest one. A null value compares as an empty text.
      if (QString::compare(v.toString(), texto, Qt::CaseInsensitive) >= 0) return i;
      continue;
    }
    if (!buscado.isValid()) return i;  // nothing typed: every row is at or after it
    if (!v.isValid()) continue;        // null sorts first: before any value
    const QPartialOrdering o = QVariant::compare(v, buscado);
    if (o == QPartialOrdering::Greater || o == QPartialOrdering::Equivalent) return i;
  }
  // No row reaches the typed value: the last row, the greatest below it, is the nearest.
  return filas - 1;
}

void MarcaFilas(datos::MemTable& tabla, int campo, Marca marca) {
  if (tabla.isEmpty()) return;
  // The row moves of the loop, and the return to the original row, all happen while quieta is
  // alive.
  const datos::SuspendeAvisos quieta(tabla);
  const int actual = tabla.recNo();
  for (int i = 0; i < tabla.recordCount(); ++i) {
    tabla.goTo(i);
    const bool antes = tabla.value(campo).toBool();
    const bool ahora = marca == Marca::Todas ? true : marca == Marca::Ninguna ? false : !antes;
    // A null tick reads as false but is still written, so every row ends with a real Boolean even
    // when Ninguna leaves it false.
    if (ahora == antes && !tabla.value(campo).isNull()) continue;
    tabla.setValue(campo, ahora);
    tabla.post();
  }
  tabla.goTo(actual);
}

}  // namespace comun
