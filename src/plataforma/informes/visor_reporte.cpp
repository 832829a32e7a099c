/*
 * Shows one page of a paged document at a time, painted into an image held by a label inside the
 * scroll area. Each change of document, page or zoom ends in muestra, which paints the page at the
 * current percentage and sizes the label with a margin of kOrilla on every side. In the two fitted
 * modes the percentage is worked out again from the viewport on each call, so a resize repaints.
 * Generation and printing run inside an Ocupado guard, and the status and busy signals fire only
 * when their value changes.
 */
#include "plataforma/informes/visor_reporte.h"

#include "plataforma/informes/paginado.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <cmath>

namespace informes {
namespace {

constexpr int kOrilla = 10;  // pixels of background around the page
constexpr int kMinimo = 1;
constexpr int kMaximo = 999;

// Busy for a scope, also when it ends by an exception.
class Ocupado {
 public:
  explicit Ocupado(std::function<void(bool)> f) : f_(std::move(f)) { f_(true); }
  ~Ocupado() { f_(false); }
  Ocupado(const Ocupado&) = delete;
  Ocupado& operator=(const Ocupado&) = delete;

 private:
  std::function<void(bool)> f_;
};

}  // namespace

VisorReporte::VisorReporte(QWidget* parent) : QScrollArea(parent), hoja_(new QLabel) {
  setBackgroundRole(QPalette::Dark);
  setAlignment(Qt::AlignCenter);
  hoja_->setAlignment(Qt::AlignCenter);
  hoja_->setBackgroundRole(QPalette::Base);
  setWidget(hoja_);
  setWidgetResizable(false);
}

void VisorReporte::setReporte(DocumentoPaginado* reporte) {
  reporte_ = reporte;
  pagina_ = 0;
  muestra();
}

void VisorReporte::regenera() {
  if (!reporte_) return;
  {
    // The guard clears the busy flag when this block is left, even if genera throws; pagina_ and
    // the shown page then stay as they were.
    Ocupado o([this](bool b) { ponOcupado(b); });
    ponEstado(tr("Generando el reporte"));
    reporte_->genera();
  }
  pagina_ = 0;
  muestra();
  ponEstado(estadoDePagina());
}

int VisorReporte::numPaginas() const { return reporte_ && reporte_->generado() ? reporte_->numPaginas() : 0; }

void VisorReporte::irAPagina(int n) {
  if (!numPaginas()) return;
  // The page is clamped, then made zero-based. With 5 pages, 0 gives index 0 and 7 gives index 4,
  // so anterior on the first page stays there.
  pagina_ = std::clamp(n, 1, numPaginas()) - 1;
  muestra();
  ponEstado(estadoDePagina());
}

// Switching to a percentage keeps the zoom in force until another is typed.
void VisorReporte::setZoom(Zoom z) {
  // This is read before zoom_ changes, so the percentage the fitted mode was showing becomes the
  // typed one and the page keeps its size.
  if (z == Zoom::Porcentaje) porcentaje_ = porcentaje();
  zoom_ = z;
  muestra();
}

void VisorReporte::setPorcentaje(int p) {
  porcentaje_ = std::clamp(p, kMinimo, kMaximo);
  zoom_ = Zoom::Porcentaje;
  muestra();
}

double VisorReporte::pxPorMmAl100() const { return logicalDpiX() / 25.4; }

int VisorReporte::porcentaje() const {
  if (zoom_ == Zoom::Porcentaje || !reporte_) return porcentaje_;
  const QSizeF mm = reporte_->tamanoPagina();
  // The fit factor uses the viewport less its margins, never below one pixel. A 820 by 620
  // viewport at 96 dpi with a 210 by 297 mm page gives 800/793.7 ≈ 1.008 across and 600/1122.5 ≈
  // 0.535 down. Whole page therefore shows 53%, and page width shows 100%.
  const double ancho = std::max(1, viewport()->width() - 2 * kOrilla) / (mm.width() * pxPorMmAl100());
  const double alto = std::max(1, viewport()->height() - 2 * kOrilla) / (mm.height() * pxPorMmAl100());
  const double f = zoom_ == Zoom::AnchoPagina ? ancho : std::min(ancho, alto);
  return std::clamp(static_cast<int>(std::floor(f * 100)), kMinimo, kMaximo);
}

void VisorReporte::muestra() {
  if (!numPaginas()) {
    hoja_->clear();
    hoja_->resize(0, 0);
    emit paginaCambiada();
    return;
  }
  const double pxPorMm = pxPorMmAl100() * porcentaje() / 100.0;
  const QSizeF mm = reporte_->tamanoPagina();
  // Each side is at least one pixel, so a tiny zoom or page still makes a valid image.
  QImage imagen(QSize(std::max(1, static_cast<int>(mm.width() * pxPorMm)), std::max(1, static_cast<int>(mm.height() * pxPorMm))),
                QImage::Format_RGB32);
  imagen.fill(palette().color(QPalette::Base));
  {
    QPainter g(&imagen);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    reporte_->pintaPagina(g, pagina_, pxPorMm);
  }
  hoja_->setPixmap(QPixmap::fromImage(imagen));
  hoja_->resize(imagen.size() + QSize(2 * kOrilla, 2 * kOrilla));
  emit paginaCambiada();
}

void VisorReporte::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  if (zoom_ != Zoom::Porcentaje) muestra();
}

bool VisorReporte::imprime() {
  // A busy viewer refuses, since processEvents inside the callback below can deliver another print
  // request.
  if (!reporte_ || ocupado_) return false;
  cancelado_ = false;
  bool completo = false;
  {
    Ocupado o([this](bool b) { ponOcupado(b); });
    // Once cancela() has set cancelado_, the callback answers false, which asks the document to
    // stop between pages.
    completo = reporte_->imprime([this](int n, int total) {
      ponEstado(tr("Imprimiendo la página %1 de %2").arg(n).arg(total));
      // Lets the cancel button be pressed between pages.
      QCoreApplication::processEvents();
      return !cancelado_;
    });
  }
  ponEstado(completo ? estadoDePagina() : tr("Impresión cancelada"));
  return completo;
}

QString VisorReporte::estadoDePagina() const { return tr("Página %1 de %2").arg(pagina()).arg(numPaginas()); }

void VisorReporte::ponEstado(const QString& estado) {
  if (estado == estado_) return;
  estado_ = estado;
  emit estadoCambiado(estado_);
}

void VisorReporte::ponOcupado(bool ocupado) {
  if (ocupado == ocupado_) return;
  ocupado_ = ocupado;
  emit ocupadoCambiado(ocupado_);
}

}  // namespace informes
