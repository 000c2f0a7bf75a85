/*
 * Builds three OEM pages. The OEM-number page fills a header, a grid and a read-only text box from
 * oemNumbers, and it turns Enter in the grid into siparisEkle. The price page shows oemPriceList
 * under a product title, with each cell's whole text as its hint. The web page shows an address
 * from the settings as a link only when webAddress accepts it. Each page is filled by its own call
 * (goster, doldur, setAdres), and each clears itself or shows a prompt when there is no connection
 * or no product.
 */
#include "catalogue/oem_pages.h"

#include "catalogue/equivalents.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "ui/web_link.h"

#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Cell hints: each cell's whole text, for codes wider than their column.
class CellTextHints final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the hint role changes: it answers the display text, so hovering over a clipped code
    // shows it whole.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ToolTipRole)
            return QIdentityProxyModel::data(index, Qt::DisplayRole);
        return QIdentityProxyModel::data(index, role);
    }
};

// The panel is bold, framed and selectable by mouse, so the code or name shown can be copied. The
// minimum width and height keep a short text from shrinking the panel.
QLabel* headerPanel(QWidget* parent, const char* name, int minimumWidth) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(minimumWidth);
    l->setMinimumHeight(28);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TOemNumaralariSayfasi::TOemNumaralariSayfasi(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabOemNumaralari"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* header = new QHBoxLayout;
    pnlStokKodu_ = headerPanel(this, "pnlOemStokKodu", 160);
    pnlStokAdi_ = headerPanel(this, "pnlOemStokAdi", 300);
    header->addWidget(pnlStokKodu_);
    header->addWidget(pnlStokAdi_, 1);
    layout->addLayout(header);
    auto* body = new QHBoxLayout;
    grdOem_ = new KvGrid(this);
    grdOem_->setObjectName(QStringLiteral("grdOem"));
    KolonEkle(grdOem_, QStringLiteral("Oem Numaraları"), QStringLiteral("BILGI"), 800);
    grdOem_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOem_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The page filters the grid's keys, so Enter is taken before the grid handles it.
    grdOem_->installEventFilter(this);
    mmOem_ = new QPlainTextEdit(this);
    mmOem_->setObjectName(QStringLiteral("mmOem"));
    mmOem_->setReadOnly(true);
    mmOem_->setMaximumWidth(320);
    body->addWidget(grdOem_, 1);
    body->addWidget(mmOem_);
    layout->addLayout(body, 1);
}

void TOemNumaralariSayfasi::goster(Connection* db, bool hasRows, const QString& stokKodu,
                                   const QString& stokAdi) {
    // No rows or no connection empties every part, so nothing of the previous product stays on the
    // page.
    if (!hasRows || !db) {
        pnlStokKodu_->clear();
        pnlStokAdi_->clear();
        mmOem_->clear();
        grdOem_->setRows({}, {});
        return;
    }
    pnlStokKodu_->setText(stokKodu);
    pnlStokAdi_->setText(stokAdi);
    // One read feeds both views: the lines A and B become two grid rows and the text A, a line
    // break, B.
    const QStringList lines = oemNumbers(*db, stokKodu);
    QList<QVariantList> rows;
    for (const QString& line : lines)
        rows << QVariantList{line};
    grdOem_->setRows({QStringLiteral("BILGI")}, rows);
    mmOem_->setPlainText(lines.join(QLatin1Char('\n')));
}

bool TOemNumaralariSayfasi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdOem_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit siparisEkle();
            // The key is consumed, so the grid does not also act on Enter; any other key or event
            // goes on to the base filter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TOemFiyatlarSayfasi::TOemFiyatlarSayfasi(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabOemFiyatlar"));
    auto* layout = new QVBoxLayout(this);
    baslik_ = new QLabel(this);
    baslik_->setObjectName(QStringLiteral("lblOemFiyatUrun"));
    QFont f = baslik_->font();
    f.setBold(true);
    baslik_->setFont(f);
    layout->addWidget(baslik_);
    grid_ = new KvGrid(this);
    grid_->setObjectName(QStringLiteral("grdOemFiyat"));
    KolonEkle(grid_, QStringLiteral("Araç"), QStringLiteral("oem"), 200);
    KolonEkle(grid_, QStringLiteral("Oem Kodu"), QStringLiteral("oem_kodu"), 250);
    // The proxy wraps the grid's own model and becomes what the view shows, adding only the hints.
    auto* hints = new CellTextHints(grid_);
    hints->setSourceModel(grid_->gridModel());
    grid_->setModel(hints);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setMouseTracking(true);
    layout->addWidget(grid_, 1);
}

void TOemFiyatlarSayfasi::doldur(Connection* db, const QString& stokKodu, const QString& stokAdi) {
    // An empty code or no connection shows the prompt and an empty grid instead of calling
    // OEMLISTE.
    if (!db || stokKodu.isEmpty()) {
        baslik_->setText(QStringLiteral("OEM kodları için arama sonucundan bir ürün seçiniz."));
        grid_->setRows({}, {});
        return;
    }
    baslik_->setText(stokKodu + QStringLiteral("  ") + stokAdi);
    grid_->setResult(oemPriceList(*db, stokKodu));
}

TOemWebSayfasi::TOemWebSayfasi(QWidget* parent, UrlOpener opener) : QWidget(parent) {
    setObjectName(QStringLiteral("tabOemWeb"));
    auto* layout = new QVBoxLayout(this);
    link_ = new QLabel(this);
    link_->setObjectName(QStringLiteral("lblOemWeb"));
    link_->setTextFormat(Qt::RichText);
    // The address comes from the settings row: it opens only through the program's http/https
    // check, never by the label itself.
    routeLinks(link_, std::move(opener));
    layout->addWidget(link_);
    layout->addStretch(1);
}

void TOemWebSayfasi::setAdres(const QString& adres) {
    const QUrl url = webAddress(adres);
    // An address that webAddress rejects is escaped and shown as plain text, so markup in the
    // setting cannot become a link.
    if (!url.isValid()) {
        // Not a web page: shown as text, so there is nothing to click.
        link_->setText(
            QStringLiteral("OEM fiyatları web sitesinde: %1").arg(adres.trimmed().toHtmlEscaped()));
        return;
    }
    // The escaped URL is both the link's target and its text, so what is shown is what opens.
    const QString shown = url.toString().toHtmlEscaped();
    link_->setText(QStringLiteral("OEM fiyatları web sitesinde: <a href=\"%1\">%1</a>").arg(shown));
}
