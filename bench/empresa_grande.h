#pragma once
// The large company of the article benchmarks: 100,000 articles with
// 150,000 keys (every article its principal key "A000001"..., every second
// one a barcode too), names from a dozen patterns, lines, and a price in
// the list price for every article (every tenth one negative, most with
// cents).

#include "plataforma/fb/fb.h"

#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace bench {

inline constexpr int kArticulos = 100000;
inline constexpr int kClaves = 150000;

// The company connected, with a transaction started. Its file is the
// program's first argument when given (kept after the run and reused by the
// next one when it exists), else a file in `dir`; generated when missing.
// FIREBIRD_LOCK points into `dir` unless it is set.
struct EmpresaGrande {
  EmpresaGrande(int argc, char** argv);
  QTemporaryDir dir;
  QString ruta;
  fb::Database db;
  fb::Transaction tr{db};
};

double Mediana(std::vector<double> v);

// The bare statement through the Firebird layer, every field of every row
// read: its milliseconds. Says so on stderr when it gave fewer than `minimo` rows.
double SentenciaDesnuda(fb::Database& db, fb::Transaction& tr, const QString& sql, int minimo,
                        const std::vector<std::pair<QString, fb::Valor>>& binds = {});

}  // namespace bench
