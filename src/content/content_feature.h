#pragma once
// Promotional content and messaging in the main window's life: the left and right banner
// strips and the footer strip (tmrBannerLeft, tmrBannerRight, tmrFooter) with their loader
// threads and picture fetcher, the log-in message and the advertisement timers (tmrReklam,
// tmrReklam2), the ticker (tmrYuruyenYazi), the campaigns and announcements page tabKampanya
// and the program's one desktop alert (PopupMessage).
//
//   ContentFeature content(host, dataListeModul, programObjects, settings.featureHooks());
//   content.PopupMessage(QStringLiteral("Onay bekleyen siparişler var"), 3, [] {});  // through
//   DesktopAlertPort
//
// Every tick is a public method, so tests drive the strips, messages and ticker by hand.

#include "content/web_address.h"
#include "shell/desktop_alert_port.h"
#include "shell/feature.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class BannerStrip;
class Connection;
class DesktopAlert;
class MarqueeStatus;
class ProgramObjects;
class QTimer;
class SearchPort;
class TDataListeModul;
class FeatureHost;
class TKampanyaSayfasi;
class TickerCycle;
class WebFetcher;
struct SettingsHooks;

class ContentFeature final : public QObject, public Feature, public DesktopAlertPort {
    Q_OBJECT
public:
    // Fills the banner, footer, ticker and campaign hooks of the settings row. `cacheFolder`:
    // where fetched pictures and pages are kept (empty: the user's cache folder).
    ContentFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects, SettingsHooks& hooks,
                   const QString& cacheFolder = {});
    ~ContentFeature() override;

    // Timer ticks and handlers of the main window, by their names.
    void tmrBannerLeftTimer();
    void tmrBannerRightTimer();
    void tmrFooterTimer();
    void imgLeftBannerDblClick();
    void imgRightBannerDblClick();
    void imgFooterDblClick();
    void btnNextClick();
    void btnPriorClick();
    void btnFooterNextClick();
    void btnFooterPriorClick();
    void actFooterExecute();
    void AcilisMesaji();
    void tmrReklamTimer();
    void tmrReklam2Timer();
    void tmrYuruyenYaziTimer();
    // The desktop alert: header "Uyari (iCount)", text sMessage; a click runs onClick (order
    // tracking's: the sales-support area on its page "Sipariş Onay").
    void PopupMessage(const QString& sMessage, int iCount, std::function<void()> onClick = {}) override;

    // Settings-row effects (also called by the settings hooks).
    void startBanners(int intervalMs);
    void startFooter(bool on, int intervalMs);
    void startTicker(bool on);

    // For tests and the wiring.
    enum class Strip { Left, Right, Footer };
    BannerStrip& strip(Strip which);
    QTimer& timer(Strip which);
    QTimer& tmrReklam();
    QTimer& tmrReklam2();
    QTimer& tmrYuruyenYazi();
    WebFetcher& fetcher();
    DesktopAlert& alert();
    MarqueeStatus* marquee() const;
    // The campaigns and announcements page, made now if needed.
    TKampanyaSayfasi* campaignPage();
    // Where a banner's search goes (not owned; null: a search banner does nothing).
    void setSearchPort(SearchPort* port);
    // Where web pages of banners go (the system browser unless replaced).
    void setUrlOpener(UrlOpener opener);
    // Where the strips' loaders get their connection, asked on the loader's thread (the data
    // module's banner connection unless replaced).
    void setStripConnection(std::function<std::unique_ptr<Connection>()> open);
    // Waits until no strip loader thread runs any more (tests, closing).
    void waitForLoaders();

    struct Private; // the strips, timers and widgets (content_feature.cpp)

private:
    std::unique_ptr<Private> d;
};
