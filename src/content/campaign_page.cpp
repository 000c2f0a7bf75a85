/*
 * Builds the campaigns and announcements page as two tabs, each holding a text browser and a
 * refresh button. Each browser stores the address it should show in its "address" property.
 * WebBrowserOpen sets that property and asks the shared fetcher for the page. pageArrived and
 * pageFailed then update every browser whose property still equals the address that came back, so
 * a reply for an address that has since been replaced is ignored. Showing the widget or switching
 * tabs fetches only when the stored address differs from the configured one, while the refresh
 * buttons always fetch.
 */
#include "content/campaign_page.h"

#include "content/web_address.h"
#include "content/web_fetcher.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Shows the page's text and layout only: nothing it names is loaded from disk or network.
class PageBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Builds one tab page and writes the new browser into the caller's reference before returning. The
// constructor relies on this when it names wbKampanya_ and wbDuyuru_ right after both calls.
QWidget* browserPage(QWidget* parent, const char* name, const char* button, QTextBrowser*& browser,
                     std::function<void()> refresh) {
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    auto* btn = new QPushButton(QStringLiteral("Sayfayı Yenile"), page);
    btn->setObjectName(QString::fromLatin1(button));
    // The page is the context object, so the refresh connection ends when the page is destroyed.
    QObject::connect(btn, &QPushButton::clicked, page, std::move(refresh));
    bar->addWidget(btn);
    bar->addStretch(1);
    layout->addLayout(bar);
    browser = new PageBrowser(page);
    // With link opening off, a click only emits anchorClicked. The browser never navigates by
    // itself, and the handler in the constructor decides what to open.
    browser->setOpenLinks(false);
    layout->addWidget(browser, 1);
    return page;
}

} // namespace

TKampanyaSayfasi::TKampanyaSayfasi(WebFetcher& fetcher, QWidget* parent)
    : QWidget(parent), fetcher_(fetcher) {
    setObjectName(QStringLiteral("tabKampanya"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcKampanya_ = new QTabWidget(this);
    pgcKampanya_->setObjectName(QStringLiteral("pgcKampanya"));
    pgcKampanya_->addTab(browserPage(this, "tabKampanyalar", "btnKampanyaRefresh", wbKampanya_,
                                     [this] { btnKampanyaRefreshClick(); }),
                         QStringLiteral("   Kampanyalar  "));
    pgcKampanya_->addTab(
        browserPage(this, "tabDuyurular", "btnDuyuruRefresh", wbDuyuru_, [this] { btnDuyuruRefreshClick(); }),
        QStringLiteral("   Duyurular   "));
    wbKampanya_->setObjectName(QStringLiteral("wbKampanya"));
    wbDuyuru_->setObjectName(QStringLiteral("wbDuyuru"));
    layout->addWidget(pgcKampanya_);
    for (QTextBrowser* b : {wbKampanya_, wbDuyuru_})
        connect(b, &QTextBrowser::anchorClicked, this, [b](const QUrl& link) {
            const QUrl base = b->property("address").toUrl();
            openWebPage(base.resolved(link).toString());
        });
    // Index 0 is the campaigns tab, and any other index counts as the announcements tab.
    connect(pgcKampanya_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            tabKampanyalarShow();
        else
            tabDuyurularShow();
    });
    // The pageReady flag is ignored, so a page is shown the same way whatever that flag says.
    connect(&fetcher_, &WebFetcher::pageReady, this,
            [this](const QString& address, const QByteArray& bytes, bool) { pageArrived(address, bytes); });
    connect(&fetcher_, &WebFetcher::pageFailed, this, &TKampanyaSayfasi::pageFailed);
}

// Only stores the addresses. A browser picks up a change at its next show or tab switch, because
// its stored address then no longer matches.
void TKampanyaSayfasi::setAddresses(const QString& kampanya, const QString& duyuru) {
    kampanyaAdres_ = kampanya.trimmed();
    duyuruAdres_ = duyuru.trimmed();
}

// Only the visible tab is loaded here. The other tab loads when the user switches to it.
void TKampanyaSayfasi::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (pgcKampanya_->currentIndex() == 0)
        tabKampanyalarShow();
    else
        tabDuyurularShow();
}

void TKampanyaSayfasi::tabKampanyalarShow() {
    // Comparing with the stored address stops repeated shows from fetching the same page again. An
    // address that was refused also counts as stored, so it is not tried again until it changes or
    // the user presses refresh.
    if (wbKampanya_->property("address").toString() != kampanyaAdres_)
        WebBrowserOpen(wbKampanya_, kampanyaAdres_);
}

void TKampanyaSayfasi::tabDuyurularShow() {
    if (wbDuyuru_->property("address").toString() != duyuruAdres_)
        WebBrowserOpen(wbDuyuru_, duyuruAdres_);
}

void TKampanyaSayfasi::btnKampanyaRefreshClick() {
    WebBrowserOpen(wbKampanya_, kampanyaAdres_);
}

void TKampanyaSayfasi::btnDuyuruRefreshClick() {
    WebBrowserOpen(wbDuyuru_, duyuruAdres_);
}

void TKampanyaSayfasi::WebBrowserOpen(QTextBrowser* ABrowser, const QString& AUrl) {
    // The property is set before any early return. This is what lets pageArrived and pageFailed
    // match replies, and an older fetch that arrives later no longer matches.
    ABrowser->setProperty("address", AUrl);
    if (AUrl.isEmpty()) {
        ABrowser->clear();
        return;
    }
    if (!webAddress(AUrl).isValid()) {
        // The opener that always refuses means nothing is opened in the system browser here.
        openWebPage(AUrl, [](const QUrl&) { return false; }); // logs the refusal
        ABrowser->setPlainText(QStringLiteral("Sayfa açılamadı."));
        return;
    }
    // The loading text appears only in an empty browser. On a refresh the old page stays on screen
    // until the new one arrives or fails.
    if (ABrowser->document()->isEmpty())
        ABrowser->setPlainText(QStringLiteral("Sayfa yükleniyor..."));
    fetcher_.fetchPage(AUrl);
}

void TKampanyaSayfasi::pageArrived(const QString& address, const QByteArray& bytes) {
    // Both browsers are checked, so if the two settings name the same address, one reply fills
    // both.
    for (QTextBrowser* b : {wbKampanya_, wbDuyuru_})
        if (b->property("address").toString() == address)
            b->setHtml(QString::fromUtf8(bytes));
}

void TKampanyaSayfasi::pageFailed(const QString& address, const QString&) {
    for (QTextBrowser* b : {wbKampanya_, wbDuyuru_})
        if (b->property("address").toString() == address)
            b->setPlainText(QStringLiteral("Sayfa açılamadı."));
}
