/*
 * Turns the label list's sources into keys and counts. Text files are read twice: first to bound
 * each line and test whether the whole file is UTF-8, then to decode every line. Count-file and
 * text-file lines are parsed into requests, and the criteria statement is built with its bindings
 * kept in step. ImportacionExcel reads a workbook in batches of kPorLote rows and carries the last
 * numeric units forward in unidades_. For each batch it looks up names first and then keys through
 * the Destino callbacks, keeping counters and detail texts that Resumen and Portapapeles turn into
 * messages.
 */
#include "etiquetas/fuentes_etiquetas.h"

#include "comun/generales.h"

#include <QBuffer>
#include <QHash>
#include <QStringDecoder>

#include <cmath>

namespace etiquetas {

namespace {

// Frames each section of the clipboard text.
const QString kGuiones(34, QLatin1Char('-'));
const QString kFin = QStringLiteral("\r\n");

// The strict whole-number reading: digits with an optional sign, nothing else.
int EnteroEstricto(const QString& texto) {
  bool ok = false;
  const int n = texto.toInt(&ok);
  // An empty text is refused as well, which is how LineaTexto rejects a line with no count.
  if (!ok) throw ErrorFuente(QStringLiteral("'%1' no es un valor entero válido").arg(texto));
  return n;
}

// Units that must be whole: the shortest text of a fraction is refused.
int EnteroEstricto(double unidades) {
  // A fraction or a value outside int's range is formatted with 17 significant digits and sent to
  // the text reading, which refuses it. For example, 2.5 becomes "2.5" and throws, and NaN becomes
  // "nan" and throws.
  if (std::trunc(unidades) != unidades || std::abs(unidades) > 2147483647.0)
    return EnteroEstricto(QString::number(unidades, 'g', 17));
  return static_cast<int>(unidades);
}

QString plural(int n, const QString& uno, const QString& varios) {
  // Only n == 1 takes the singular text; 0 and every other count fill %1 in the plural.
  return n == 1 ? uno : varios.arg(n);
}

}  // namespace

namespace {

// A line of the file without its line end; a line past the bound comes
// back longer than it, whole or not.
QByteArray siguienteLinea(QIODevice& archivo) {
  // readLine keeps at most maxSize - 1 bytes, here 4098. A line of 4097 bytes plus LF comes back
  // with 4097 bytes after the chop, and a longer line comes back unterminated with 4098 bytes;
  // both exceed the bound. The bound counts bytes, not characters.
  QByteArray l = archivo.readLine(kLargoLineaTexto + 3);  // the bound's bytes and CR LF
  if (l.endsWith('\n')) {
    l.chop(1);
    if (l.endsWith('\r')) l.chop(1);
  }
  return l;
}

}  // namespace

QStringList LineasTexto(QIODevice& archivo) {
  static const QByteArray kMarcaUtf8("\xEF\xBB\xBF");
  // The second pass restarts from here, not from the device's start, so a caller may have skipped
  // a prefix.
  const qint64 inicio = archivo.pos();
  // First pass: every line within the bound, and whether the whole file is
  // UTF-8 (the decoder is fed the lines in order, as it would the file).
  QStringDecoder utf8(QStringConverter::Utf8);
  for (int numero = 1; !archivo.atEnd(); ++numero) {
    const QByteArray l = siguienteLinea(archivo);
    if (l.size() > kLargoLineaTexto)
      throw ErrorFuente(QStringLiteral("La línea %1 del archivo tiene más de %2 caracteres, más que cualquier renglón "
                                       "de artículos: el archivo no se leyó.")
                            .arg(numero)
                            .arg(kLargoLineaTexto));
    // Decoded (the decoder works only when its result is taken), a sequence
    // cut at the line's end showing as an error.
    const QString decodificada = utf8(l + '\n');
  }
  // A single invalid byte anywhere in the file makes every line be read as Windows-1252.
  const bool esUtf8 = !utf8.hasError();
  // A device that cannot seek back fails here with its own error text.
  if (!archivo.seek(inicio)) throw ErrorFuente(archivo.errorString());
  QStringList lineas;
  for (bool primera = true; !archivo.atEnd(); primera = false) {
    QByteArray l = siguienteLinea(archivo);
    // Only the first line can carry the UTF-8 mark.
    if (primera && l.startsWith(kMarcaUtf8)) l.remove(0, kMarcaUtf8.size());
    lineas << (esUtf8 ? QString::fromUtf8(l) : fb::deWin1252(l));
  }
  return lineas;
}

QStringList LineasTexto(const QByteArray& bytes) {
  QByteArray copia(bytes);
  // QBuffer needs a non-const array, hence the copy of the caller's bytes.
  QBuffer b(&copia);
  b.open(QIODevice::ReadOnly);
  return LineasTexto(b);
}

std::vector<Solicitud> SolicitudesConteo(const QStringList& lineas) {
  std::vector<Solicitud> r;
  QHash<QString, std::size_t> posicion;
  for (const QString& l : lineas) {
    const qsizetype coma = l.indexOf(QLatin1Char(','));
    if (coma < 0) continue;
    const QString clave = l.left(coma);
    // A count of 0 or below becomes 1. The key is the exact text before the first comma, with
    // spaces and case kept.
    const int cantidad = std::max(1, comun::ValEntero(l.mid(coma + 1)));
    // posicion maps each key to its place in r, so "A,2","B,1","A,3" gives {A,5},{B,1}.
    const auto p = posicion.constFind(clave);
    if (p != posicion.constEnd()) {
      r[*p].cantidad += cantidad;
    } else {
      posicion.insert(clave, r.size());
      r.push_back({clave, cantidad});
    }
  }
  return r;
}

std::vector<Solicitud> SolicitudesEntrada(const std::vector<LineaEntrada>& lineas) {
  std::vector<Solicitud> r;
  r.reserve(lineas.size());
  // trunc cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
  for (const LineaEntrada& l : lineas) r.push_back({l.clave, static_cast<int>(std::trunc(l.unidades))});
  return r;
}

std::optional<LineaTextoEtiqueta> LineaTexto(const QString& linea, bool noRegistrados) {
  const QStringList campos = linea.split(QLatin1Char(','));
  if (campos.size() < 2) return std::nullopt;
  LineaTextoEtiqueta r;
  r.clave = campos[0];
  if (!noRegistrados) {
    // Examples: "K,5" and "K,N,5" read "5", "K,N,X,5" reads "5", and "K,a,b,1,2" reads "1,2".
    r.cantidad = comun::ValEntero(campos.size() <= 3 ? campos.last() : campos.mid(3).join(QLatin1Char(',')));
    return r;
  }
  r.nombre = campos[1];
  // For "K,N,3,Bodega" the rest is "3,Bodega", giving count 3 and location Bodega. "K,N,Bodega"
  // throws because its count is empty, and "K,N,1,2,P" throws on "1,2".
  const QString resto = campos.mid(2).join(QLatin1Char(','));
  const qsizetype ultima = resto.lastIndexOf(QLatin1Char(','));
  r.ubicacion = ultima < 0 ? resto : resto.mid(ultima + 1);
  r.cantidad = EnteroEstricto(ultima < 0 ? QString() : resto.left(ultima));
  return r;
}

QString SentenciaCriterio(const Criterio& c) {
  // distinct collapses the repeats that the classification and price joins give an article.
  QString sql = QStringLiteral("select distinct a.articulo_id, r.clave_articulo, a.nombre, l.nombre");
  if (c.cuentaExistencia())
    sql += QStringLiteral(
        ", (select EXISTENCIA from EXIVAL_ART(a.articulo_id, :alm, current_date, 'N')) as existencia");
  sql += QStringLiteral(
      " from articulos a"
      " left join lineas_articulos l on l.linea_articulo_id = a.linea_articulo_id"
      " left join elementos_cat_clasif e on e.elemento_id = a.articulo_id"
      " left join clasificadores_cat_valores v on v.valor_clasif_id = e.valor_clasif_id"
      " left join clasificadores_cat c on c.clasificador_id = v.clasificador_id"
      " left join precios_articulos p on p.articulo_id = a.articulo_id"
      // The key by the article's index alone, as the search list finds it.
      " left join claves_articulos r on r.articulo_id = a.articulo_id and r.rol_clave_art_id + 0 = :rol");
  // Each placeholder added below must be bound by LigaCriterio under the same flags, in the same
  // order of returns.
  if (c.todos) return sql;
  QStringList condiciones;
  // Casting to date makes the whole day of fecha2 fall inside the range.
  if (c.ultimos) condiciones << QStringLiteral("cast (p.fecha_hora_ult_modif as date) between :fecha1 and :fecha2");
  if (c.porClasificador) condiciones << QStringLiteral("c.clasificador_id = :clasif");
  if (c.porLinea) condiciones << QStringLiteral("l.linea_articulo_id = :linea");
  if (!condiciones.isEmpty()) sql += QStringLiteral(" where ") + condiciones.join(QStringLiteral(" and "));
  return sql;
}

void LigaCriterio(fb::Query& q, const Criterio& c) {
  q.bind(QStringLiteral("rol"), c.rol);
  if (c.cuentaExistencia()) q.bind(QStringLiteral("alm"), c.almacen);
  if (c.todos) return;
  if (c.ultimos) {
    q.bind(QStringLiteral("fecha1"), c.fecha1);
    q.bind(QStringLiteral("fecha2"), c.fecha2);
  }
  if (c.porClasificador) q.bind(QStringLiteral("clasif"), c.clasificador);
  if (c.porLinea) q.bind(QStringLiteral("linea"), c.linea);
}

bool AgregaPorExistencia(const Criterio& c, double existencia) {
  // The stock is truncated first: 0.9 is not added, 1.2 is, and a negative stock never is.
  return !c.cuentaExistencia() || std::trunc(existencia) > 0;
}

QString MensajeCriterio(int agregados) {
  if (agregados == 0) return QStringLiteral("No se encontraron artículos con el criterio seleccionado");
  return plural(agregados, QStringLiteral("Se agregó un artículo"), QStringLiteral("Se agregaron %1 artículos"));
}

ImportacionExcel::ImportacionExcel(ColumnasExcel columnas, Destino destino)
    : col_(columnas), destino_(std::move(destino)) {}

void ImportacionExcel::Importa(const QString& ruta) {
  std::vector<int> columnas{col_.clave, col_.nombre, col_.unidades};
  // The cell order key, name, units[, location] is what Renglones reads at indexes 0 to 3.
  if (col_.ubicacion > 0) columnas.push_back(col_.ubicacion);
  sistema::LectorLibro libro(ruta, columnas, std::max(1, col_.primerRenglon));
  // With no rows read, Resumen computes ultimo_ - primerRenglon + 1 = 0 rows.
  ultimo_ = col_.primerRenglon - 1;
  std::vector<std::vector<sistema::CeldaLibro>> lote;
  for (;;) {
    const sistema::RenglonLibro* r = nullptr;
    try {
      r = libro.siguiente();
    } catch (...) {
      // The rows read before a row that cannot be read are added.
      Renglones(lote);
      throw;
    }
    if (!r) break;
    ultimo_ = r->numero;
    lote.push_back(r->celdas);
    // Full batches are looked up as they fill; the last, partial batch is looked up after the
    // loop.
    if (lote.size() == kPorLote) {
      Renglones(lote);
      lote.clear();
    }
  }
  Renglones(lote);
}

// unidades_ carries across calls, so one row at a time behaves like one batch.
void ImportacionExcel::Renglon(const std::vector<sistema::CeldaLibro>& celdas) { Renglones({celdas}); }

void ImportacionExcel::Renglones(const std::vector<std::vector<sistema::CeldaLibro>>& renglones) {
  struct Leido {
    QString clave, nombre;
    std::optional<double> leidas;
    double unidades = 0;  // the units in force at the row
  };
  std::vector<Leido> leidos;
  for (const auto& celdas : renglones) {
    // Each row must have at least three cells, or at() throws. When the units cell is not a
    // number, leidas is empty and the row takes the units in force: units 5, "x", 2 read as 5, 5,
    // 2.
    Leido l{celdas.at(0).comoTexto().trimmed(), celdas.at(1).comoTexto().trimmed(), celdas.at(2).comoNumero()};
    if (l.leidas) unidades_ = *l.leidas;
    l.unidades = unidades_;
    leidos.push_back(std::move(l));
  }
  // Registered rows by name, then by key the rows whose name found nothing
  // (a name wins over another article's key): all the rows' names in one
  // lookup, then their keys.
  std::map<QString, int> porNombre, porClave;
  // Uses the batch lookup when given; otherwise calls the single lookup once per value, keeping
  // only the values found.
  const auto busca = [](const BuscaVarios& varios, const Busca& uno, const QStringList& valores) {
    if (varios) return varios(valores);
    std::map<QString, int> r;
    for (const QString& v : valores)
      if (const auto id = uno(v)) r[v] = *id;
    return r;
  };
  if (!destino_.noRegistrados) {
    QStringList nombres, claves;
    for (const Leido& l : leidos)
      if (l.unidades > 0 && !l.nombre.isEmpty()) nombres << l.nombre;
    nombres.removeDuplicates();
    porNombre = busca(destino_.porNombres, destino_.porNombre, nombres);
    for (const Leido& l : leidos)
      if (l.unidades > 0 && !porNombre.contains(l.nombre) && !l.clave.isEmpty()) claves << l.clave;
    claves.removeDuplicates();
    porClave = busca(destino_.porClaves, destino_.porClave, claves);
    if (destino_.precarga) {
      std::vector<int> ids;
      // A single id may appear more than once, for example when it is found both by a name and by
      // a key.
      for (const auto& [valor, id] : porNombre) ids.push_back(id);
      for (const auto& [valor, id] : porClave) ids.push_back(id);
      destino_.precarga(ids);
    }
  }
  for (std::size_t i = 0; i < leidos.size(); ++i) {
    const Leido& l = leidos[i];
    // After the loop unidades_ again holds the batch's last units, which the next batch carries
    // forward.
    unidades_ = l.unidades;
    // The default format gives at most 6 significant digits: 3 gives "3" and 2.5 gives "2.5".
    const QString unidades = QString::number(unidades_);
    const QString linea = l.clave + QLatin1Char('\t') + l.nombre + QLatin1Char('\t') + unidades + kFin;
    if (unidades_ <= 0) {
      textoIgnorados_ += linea;
      ++ignorados_;
      continue;
    }
    if (destino_.noRegistrados) {
      const auto& celdas = renglones[i];
      const QString ubicacion = celdas.size() > 3 ? celdas[3].comoTexto().trimmed() : QString();
      // A cell that is no number stands for the units in force, not for its own text.
      destino_.agregaNoRegistrado(l.clave, l.nombre, l.leidas ? celdas[2].comoTexto().trimmed() : unidades, ubicacion);
      ++importados_;
      continue;
    }
    std::optional<int> id;
    // An empty name or key is never searched, and a name that matches wins over any key.
    if (const auto n = l.nombre.isEmpty() ? porNombre.end() : porNombre.find(l.nombre); n != porNombre.end())
      id = n->second;
    else if (const auto k = l.clave.isEmpty() ? porClave.end() : porClave.find(l.clave); k != porClave.end())
      id = k->second;
    if (!id) {
      textoNoEncontrados_ += linea;
      ++noEncontrados_;
      continue;
    }
    // Fractional units such as 2.5 throw ErrorFuente here; the rows already added from this batch
    // stay added.
    destino_.agrega(QString(), *id, EnteroEstricto(unidades_));
    ++importados_;
  }
}

QString ImportacionExcel::Resumen() const {
  // For example, primerRenglon 2 and ultimo_ 11 count 10 rows.
  const int renglones = std::max(0, ultimo_ - col_.primerRenglon + 1);
  const QString deRenglones = plural(renglones, QStringLiteral("1 renglón"), QStringLiteral("%1 renglones"));
  QString r = importados_ >= 2   ? QStringLiteral("Se importaron %1 partidas de ").arg(importados_) + deRenglones
              : importados_ == 1 ? QStringLiteral("Se importó un artículo de ") + deRenglones
                                 : QStringLiteral("No se importaron artículos en ") + deRenglones;
  if (ignorados_ > 0)
    r += kFin + kFin +
         plural(ignorados_, QStringLiteral("Se ignoró un artículo"), QStringLiteral("Se ignoraron %1 artículos"));
  if (noEncontrados_ > 0)
    r += kFin + kFin +
         plural(noEncontrados_, QStringLiteral("No se encontró un artículo"),
                QStringLiteral("No se encontraron %1 artículos"));
  // Ignored and not-found rows always append detail lines, so this note appears exactly when
  // Portapapeles has text.
  if (ignorados_ > 0 || noEncontrados_ > 0)
    r += kFin + kFin + QStringLiteral("El detalle está en el portapapeles de Windows");
  return r;
}

QString ImportacionExcel::Portapapeles() const {
  QString r;
  if (!textoIgnorados_.isEmpty())
    r += kGuiones + kFin + QStringLiteral("Artículos ignorados por cero unidades:") + kFin + kGuiones + kFin +
         textoIgnorados_ + kFin;
  if (!textoNoEncontrados_.isEmpty())
    r += kGuiones + kFin + QStringLiteral("Artículos no encontrados: ") + kFin + kGuiones + kFin +
         textoNoEncontrados_;
  return r;
}

}  // namespace etiquetas
