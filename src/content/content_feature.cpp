/*
 * Builds the main window's content feature: the left, right and footer picture strips, the ticker,
 * the timed pop-up messages, the campaign page and the desktop alert. Each strip pairs a
 * BannerStrip with a timer, a label and a loader thread. A tick either steps the rotation and
 * shows the current row, or starts a loader whose rows are accepted only while its ticket is still
 * the newest. Pictures named by address go through one WebFetcher into an address-keyed pixmap
 * cache, and PictureRequests tracks what is outstanding. Settings hooks start the strips and the
 * ticker, first-showing steps show the log-in message and start the message timers, and a close
 * step stops every timer.
 */
#include "content/content_feature.h"

#include "catalogue/search_port.h"
#include "content/banner_strip.h"
#include "content/campaign_page.h"
#include "content/content_messages.h"
#include "content/marquee_status.h"
#include "content/picture_cache.h"
#include "content/picture_place.h"
#include "content/picture_requests.h"
#include "content/strip_loader.h"
#include "content/tfrmbildirim.h"
#include "content/ticker_cycle.h"
#include "content/web_fetcher.h"
#include "database/connection.h"
#include "session/close_logic.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "settings/properties.h"
#include "settings/settings_reader.h"
#include "shell/app_resources.h"
#include "shell/feature_host.h"
#include "ui/desktop_alert.h"
#include "util/messages.h"
#include "util/newest_request.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The widget-side state of one strip. BannerStrip owns the rows and the rotation, while this
// struct adds the timer that drives it, the label it paints and the loader that fills it. The
// QPointer members become null once their object is destroyed.
struct StripView {
    BannerStrip strip;
    QTimer* timer = nullptr;
    QPointer<QLabel> picture;
    QString konum;       // "L", "R", empty for the footer
    QString errorPrefix; // "Hata L: ", "Hata R: ", "Hata : "
    QPointer<QThread> loader;
    NewestRequest loads;  // the newest load: only its rows reach the strip
    QString shownAddress; // the address of the picture on screen
};

// The timer is created stopped. The interval is in milliseconds, and the caller decides when to
// start it.
QTimer* makeTimer(QObject* owner, const char* name, int intervalMs) {
    auto* t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(intervalMs);
    return t;
}

QLabel* makePicture(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setScaledContents(true); // stretched, not proportional
    label->setToolTip(QStringLiteral("Detaylar için çift tıklayınız.."));
    label->setMinimumSize(1, 1);
    return label;
}

} // namespace

namespace {

// Double-clicks on the pictures, without a window class of their own.
class PictureClicks final : public QObject {
public:
    explicit PictureClicks(ContentFeature& feature) : QObject(&feature), feature_(feature) {}
    QLabel *left = nullptr, *right = nullptr, *footer = nullptr;

protected:
    // The base class result is returned, so the double-click still reaches the label. A pointer
    // that was never set stays null and matches no watched object.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (watched == left)
                feature_.imgLeftBannerDblClick();
            else if (watched == right)
                feature_.imgRightBannerDblClick();
            else if (watched == footer)
                feature_.imgFooterDblClick();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ContentFeature& feature_;
};

} // namespace

// State shared by every strip, timer and callback of the feature. The loader callbacks keep raw
// pointers into it, which is why the destructor waits for the loaders before it goes.
struct ContentFeature::Private {
    FeatureHost& host;
    TDataListeModul& data;
    ProgramObjects& objects;
    std::unique_ptr<WebFetcher> fetcher;
    StripView left, right, footer;
    SearchPort* search = nullptr; // where a banner's search goes
    QPointer<QWidget> pnlFooter;
    QTimer* tmrReklam = nullptr;
    QTimer* tmrReklam2 = nullptr;
    QTimer* tmrYuruyenYazi = nullptr;
    QPointer<QWidget> ledHaber;
    QPointer<MarqueeStatus> marquee;
    std::unique_ptr<TickerCycle> ticker;
    QPointer<TKampanyaSayfasi> campaign;
    QPointer<DesktopAlert> alert;
    // Filled only by pictureReady and read by show and the loader callback. The cache is never
    // trimmed here.
    QHash<QString, QPixmap> pictures; // address -> the last picture fetched
    PictureRequests requests;         // pictures asked for, and those waiting to be asked again
    // Every strip's tick adds one. With all three strips running, the clock moves three steps per
    // interval.
    qint64 ticks = 0;                 // strip ticks so far: the clock of the back-off
    UrlOpener opener;
    StripLoader::ConnectionFactory stripConnection; // unset: the data module's banner connection
    SettingsHooks* hooks = nullptr;                 // left when the feature goes
    bool addressesKnown = false;                    // the settings row gave the campaign page its addresses
    std::function<void()> alertClicked;

    Private(FeatureHost& h, TDataListeModul& dm, ProgramObjects& o) : host(h), data(dm), objects(o) {}

    const TProperties* properties() const {
        return objects.hasProperties() ? &objects.properties() : nullptr;
    }
};

// An empty cache folder means the application's cache location plus "/content". The fetcher's disk
// cache is limited to contentCacheBytes().
ContentFeature::ContentFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects,
                               SettingsHooks& hooks, const QString& cacheFolder)
    : Feature(QStringLiteral("content")), d(std::make_unique<Private>(host, data, objects)) {
    const QString folder =
        cacheFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/content")
            : cacheFolder;
    WebFetcher::Limits limits;
    limits.cacheBytes = contentCacheBytes();
    d->fetcher = std::make_unique<WebFetcher>(folder, limits);
    // An arriving picture is cached, and it is painted only on strips whose current row still
    // names its address. A strip that has moved on gets the picture later from the cache, in show.
    connect(d->fetcher.get(), &WebFetcher::pictureReady, this,
            [this](const QString& address, const QImage& image, bool) {
                d->requests.arrived(address);
                d->pictures.insert(address, QPixmap::fromImage(image));
                for (StripView* v : {&d->left, &d->right, &d->footer})
                    if (const BannerRow* row = v->strip.current();
                        row && row->RESIM_ADRES == address && v->picture) {
                        v->picture->setPixmap(pictureForPlace(d->pictures.value(address), *v->picture));
                        v->shownAddress = address;
                    }
            });
    // The failure is recorded against the tick clock, so shouldFetch can hold the address back for
    // a while before it is asked for again.
    connect(d->fetcher.get(), &WebFetcher::pictureFailed, this,
            [this](const QString& address, const QString&) { d->requests.failed(address, d->ticks); });

    // The strips: left and right pictures in the banner panel and a disabled third filling the
    // rest up to the arrows; the footer picture is the shell's imgFooter.
    auto* clicks = new PictureClicks(*this);
    // Any host strip can be missing. The matching picture then stays null, and show, the click
    // filter and the panel toggles skip it.
    if (QWidget* pnlBanner = host.strip(FeatureHost::Strip::Banner)) {
        auto* layout = new QHBoxLayout(pnlBanner);
        layout->setContentsMargins(0, 0, 72, 0);
        layout->setSpacing(2);
        d->left.picture = makePicture(pnlBanner, "imgLeftBanner");
        d->right.picture = makePicture(pnlBanner, "imgRightBanner");
        auto* third = makePicture(pnlBanner, "imgBanner3");
        third->setEnabled(false);
        third->setToolTip(QString());
        // Both banner pictures are fixed at 345 pixels wide. The disabled third picture gets
        // stretch factor 1, so it takes whatever width is left.
        for (QLabel* l : {d->left.picture.data(), d->right.picture.data()}) {
            l->setFixedWidth(345);
            layout->addWidget(l);
        }
        layout->addWidget(third, 1);
        clicks->left = d->left.picture;
        clicks->right = d->right.picture;
        d->left.picture->installEventFilter(clicks);
        d->right.picture->installEventFilter(clicks);
    }
    // The ticker strip ledHaber right below the banners.
    if (QWidget* led = host.strip(FeatureHost::Strip::Ticker)) {
        d->marquee = new MarqueeStatus(led);
        led->layout()->addWidget(d->marquee);
        d->ledHaber = led;
    }
    // If the footer strip is not a QLabel, pnlFooter stays null. startFooter and actFooterExecute
    // then leave the panel alone.
    if (auto* imgFooter = qobject_cast<QLabel*>(host.strip(FeatureHost::Strip::FooterPicture))) {
        imgFooter->setScaledContents(true);
        imgFooter->setToolTip(QStringLiteral("Detaylar için çift tıklayınız.."));
        d->footer.picture = imgFooter;
        clicks->footer = imgFooter;
        imgFooter->installEventFilter(clicks);
        d->pnlFooter = imgFooter->parentWidget();
    }
    // konum picks the rows the loader reads and the repeat count the strip uses. The footer keeps
    // an empty konum.
    d->left.konum = QStringLiteral("L");
    d->right.konum = QStringLiteral("R");
    d->left.errorPrefix = QStringLiteral("Hata L: ");
    d->right.errorPrefix = QStringLiteral("Hata R: ");
    d->footer.errorPrefix = QStringLiteral("Hata : ");
    // These 18-second intervals only hold until startBanners or startFooter sets the interval from
    // the settings.
    d->left.timer = makeTimer(this, "tmrBannerLeft", 18000);
    d->right.timer = makeTimer(this, "tmrBannerRight", 18000);
    d->footer.timer = makeTimer(this, "tmrFooter", 18000);
    connect(d->left.timer, &QTimer::timeout, this, &ContentFeature::tmrBannerLeftTimer);
    connect(d->right.timer, &QTimer::timeout, this, &ContentFeature::tmrBannerRightTimer);
    connect(d->footer.timer, &QTimer::timeout, this, &ContentFeature::tmrFooterTimer);
    // The intervals are 405000 ms (6.75 minutes), 360000 ms (6 minutes) and 30 seconds. The
    // message timers start only in the Timers step, and the ticker timer only in startTicker.
    d->tmrReklam = makeTimer(this, "tmrReklam", 405000);
    d->tmrReklam2 = makeTimer(this, "tmrReklam2", 360000);
    d->tmrYuruyenYazi = makeTimer(this, "tmrYuruyenYazi", 30000);
    connect(d->tmrReklam, &QTimer::timeout, this, &ContentFeature::tmrReklamTimer);
    connect(d->tmrReklam2, &QTimer::timeout, this, &ContentFeature::tmrReklam2Timer);
    connect(d->tmrYuruyenYazi, &QTimer::timeout, this, &ContentFeature::tmrYuruyenYaziTimer);
    for (QTimer* t :
         {d->left.timer, d->right.timer, d->footer.timer, d->tmrReklam, d->tmrReklam2, d->tmrYuruyenYazi})
        host.registerTimer(t);

    // The arrow buttons are found by object name in the host window, and a button that is not
    // there is simply skipped. The name is captured as a QByteArray, so the lambda does not keep a
    // pointer to the loop variable.
    for (const char* name : {"btnNext", "btnPrior", "btnFooterNext", "btnFooterPrior"}) {
        auto* button = host.hostWindow()->findChild<QToolButton*>(QString::fromLatin1(name));
        if (!button)
            continue;
        const QByteArray which(name);
        connect(button, &QToolButton::clicked, this, [this, which] {
            if (which == "btnNext")
                btnNextClick();
            else if (which == "btnPrior")
                btnPriorClick();
            else if (which == "btnFooterNext")
                btnFooterNextClick();
            else
                btnFooterPriorClick();
        });
    }
    if (QAction* actFooter = host.shortcutAction(QStringLiteral("actFooter")))
        connect(actFooter, &QAction::triggered, this, &ContentFeature::actFooterExecute);

    // The campaigns and announcements page, made on first use.
    host.registerPage(QStringLiteral("tabKampanya"), [this](QWidget* parent) {
        d->campaign = new TKampanyaSayfasi(*d->fetcher, parent);
        if (const TProperties* p = d->properties(); p && d->addressesKnown)
            d->campaign->setAddresses(p->KampanyaWeAdres, p->DuyuruWebAdres);
        return d->campaign.data();
    });

    // The one desktop alert of the program.
    d->alert = new DesktopAlert(host.hostWindow());
    connect(d->alert, &DesktopAlert::clicked, this, [this] {
        if (d->alertClicked)
            d->alertClicked();
    });

    // The hooks are kept so the destructor can remove the three registrations, each of which
    // captures this.
    d->hooks = &hooks;
    hooks.banners.add(name(), [this](int intervalMs) { startBanners(intervalMs); });
    hooks.footer.add(name(), [this](bool on, int intervalMs) { startFooter(on, intervalMs); });
    hooks.ticker.add(name(), [this](bool on) { startTicker(on); });

    host.firstShowing().add(ShowStep::LoginMessages, name(), [this] { AcilisMesaji(); });
    host.firstShowing().add(ShowStep::ColumnSettings, name(), [this] {
        d->addressesKnown = true;
        if (const TProperties* p = d->properties(); p && d->campaign)
            d->campaign->setAddresses(p->KampanyaWeAdres, p->DuyuruWebAdres);
    });
    // The periodic message timers start only after a successful log-in.
    host.firstShowing().add(ShowStep::Timers, name(), [this] {
        if (!d->host.session().GirisBasarili)
            return;
        d->tmrReklam->start();
        d->tmrReklam2->start();
    });
    host.closer().closeSteps().add(CloseStep::StopTimers, name(), [this] {
        for (QTimer* t :
             {d->left.timer, d->right.timer, d->footer.timer, d->tmrReklam, d->tmrReklam2, d->tmrYuruyenYazi})
            t->stop();
        if (d->marquee)
            d->marquee->stopScroll();
    });
}

// The hooks are removed before the wait, so no settings change can start a strip on a feature that
// is being destroyed.
ContentFeature::~ContentFeature() {
    d->hooks->banners.remove(name());
    d->hooks->footer.remove(name());
    d->hooks->ticker.remove(name());
    waitForLoaders();
}

// Blocks until every loader thread that still exists has ended.
void ContentFeature::waitForLoaders() {
    for (StripView* v : {&d->left, &d->right, &d->footer})
        if (QThread* t = v->loader.data())
            t->wait();
    QCoreApplication::sendPostedEvents(this); // hands over what the loaders left
}

// ---- banners and footer ------------------------------------------------------------------

namespace {

// Without a settings row, every strip repeats after 100 ticks. Any konum other than "L" or "R"
// reads the footer's count, and callers clamp the result to at least 1.
int repeatCountOf(const TProperties* p, const QString& konum) {
    if (!p)
        return 100;
    if (konum == QLatin1String("L"))
        return p->BannerLeftTekrar;
    if (konum == QLatin1String("R"))
        return p->BannerRightTekrar;
    return p->FootherTekrar;
}

} // namespace

// A fresh BannerStrip is not open, so the two direct tick calls below ask for a load at once. The
// interval is clamped to at least 1000 ms, so a setting of 500 runs every second.
void ContentFeature::startBanners(int intervalMs) {
    for (StripView* v : {&d->left, &d->right}) {
        // Dropping the tickets means a load that is still running finishes without touching the
        // new strip.
        v->loads.dropAll(); // a load still running brings the old strip's rows
        v->strip = BannerStrip(std::max(1, repeatCountOf(d->properties(), v->konum)));
        v->timer->setInterval(std::max(1000, intervalMs));
        v->timer->start();
    }
    tmrBannerLeftTimer();
    tmrBannerRightTimer();
}

// Turning the footer off only hides its panel. The footer strip and its timer are left as they
// were.
void ContentFeature::startFooter(bool on, int intervalMs) {
    if (d->pnlFooter)
        d->pnlFooter->setVisible(on);
    if (!on)
        return;
    d->footer.loads.dropAll();
    d->footer.strip = BannerStrip(std::max(1, repeatCountOf(d->properties(), QString())));
    d->footer.timer->setInterval(std::max(1000, intervalMs));
    d->footer.timer->start();
    tmrFooterTimer();
}

namespace {

struct StripOps {
    // There are three cases. A picture stored in the row is painted and clears shownAddress. An
    // address already in the cache is painted from it. An uncached address is fetched only when
    // PictureRequests allows it, and pictureReady paints it later.
    static void show(ContentFeature::Private& d, StripView& v) {
        const BannerRow* row = v.strip.current();
        if (!row || !v.picture)
            return;
        if (!row->RESIM.isNull()) {
            v.picture->setPixmap(pictureForPlace(row->RESIM, *v.picture));
            v.shownAddress.clear();
        } else if (!row->RESIM_ADRES.isEmpty()) {
            if (d.pictures.contains(row->RESIM_ADRES)) {
                v.picture->setPixmap(pictureForPlace(d.pictures.value(row->RESIM_ADRES), *v.picture));
                v.shownAddress = row->RESIM_ADRES;
            } else if (d.requests.shouldFetch(row->RESIM_ADRES, d.ticks)) {
                d.fetcher->fetchPicture(row->RESIM_ADRES); // shown when it arrives
            }
            // A picture that cannot be had leaves the previous one in its place.
        }
    }

    // beginLoad comes first, so isLoading makes later ticks return early while the load runs. If
    // no connection target can be had, loadFailed is called at once and the timer keeps ticking,
    // so the back-off is counted in ticks.
    static void load(ContentFeature::Private& d, StripView& v, QObject* context) {
        v.strip.beginLoad();
        StripLoader::ConnectionFactory open = d.stripConnection;
        if (!open) {
            ConnectionTarget target;
            try {
                target = d.data.BannerConnection();
            } catch (const std::exception& e) {
                // As a loader that could not connect: quiet, and tried again after the back-off.
                qWarning("Korventa: the banner connection: %s", e.what());
                v.strip.loadFailed();
                return;
            }
            open = [target] { return openConnection(target); };
        }
        // The timer is paused for the length of the load and restarted by the callback, so the
        // strip does not tick while its rows are missing.
        v.timer->stop();
        StripView* view = &v;
        ContentFeature::Private* pd = &d;
        // Each load takes a new ticket. A later start or a dropAll makes finish return false for
        // this one.
        const quint64 ticket = v.loads.start();
        v.loader = StripLoader::start(std::move(open), v.konum, context,
                                      [pd, view, ticket](QList<BannerRow> rows, bool failed) {
                                          if (!view->loads.finish(ticket))
                                              return; // a newer load has the strip
                                          if (failed)
                                              view->strip.loadFailed(std::move(rows));
                                          else
                                              view->strip.finishLoad(std::move(rows));
                                          // Every picture of the strip is asked for now, so that the rotation
                                          // shows them without waiting.
                                          pd->requests.forgetFailures();
                                          for (const BannerRow& r : view->strip.rows())
                                              if (r.RESIM.isNull() && !r.RESIM_ADRES.isEmpty() &&
                                                  !pd->pictures.contains(r.RESIM_ADRES) &&
                                                  pd->requests.shouldFetch(r.RESIM_ADRES, pd->ticks))
                                                  pd->fetcher->fetchPicture(r.RESIM_ADRES);
                                          show(*pd, *view);
                                          view->timer->start();
                                      });
    }

    // The tick clock advances even while a load is running. An exception from ticking or loading
    // is shown to the user with the strip's prefix.
    static void tick(ContentFeature::Private& d, StripView& v, QObject* context) {
        ++d.ticks;
        try {
            if (v.strip.isLoading())
                return;
            if (v.strip.tick() == BannerStrip::Load)
                load(d, v, context);
            else
                show(d, v);
        } catch (const std::exception& e) {
            MesajGoster(v.errorPrefix + QString::fromUtf8(e.what()), ikonDikkat);
        }
    }

    // Algorithm of the double-click: search, web page or nothing; the strip stands still meanwhile.
    static void doubleClick(ContentFeature::Private& d, StripView& v, bool banner) {
        // The timer is stopped during the action and restarted only if it was running before, so a
        // strip that was stopped stays stopped.
        const bool running = v.timer->isActive();
        v.timer->stop();
        SearchPort* search = d.search;
        const auto clear = [search] {
            if (search)
                search->clearQuickCriteria();
        };
        const BannerClick click = bannerClick(v.strip.current());
        // A banner click clears the quick criteria in every case, including when the row does
        // nothing. A footer click clears them only after a search.
        if (click.kind == BannerClick::Search) {
            if (search)
                search->showSearchFor(click.aramaText, click.marka);
            if (!banner)
                clear();
        } else if (click.kind == BannerClick::OpenPage) {
            openWebPage(click.link, d.opener);
        }
        if (banner)
            clear();
        if (running)
            v.timer->start();
    }
};

} // namespace

void ContentFeature::tmrBannerLeftTimer() {
    StripOps::tick(*d, d->left, this);
}

void ContentFeature::tmrBannerRightTimer() {
    StripOps::tick(*d, d->right, this);
}

void ContentFeature::tmrFooterTimer() {
    StripOps::tick(*d, d->footer, this);
}

void ContentFeature::imgLeftBannerDblClick() {
    StripOps::doubleClick(*d, d->left, true);
}

void ContentFeature::imgRightBannerDblClick() {
    StripOps::doubleClick(*d, d->right, true);
}

void ContentFeature::imgFooterDblClick() {
    StripOps::doubleClick(*d, d->footer, false);
}

// Both banners must be open. They then move together, one row each.
void ContentFeature::btnNextClick() {
    if (!d->left.strip.isOpen() || !d->right.strip.isOpen())
        return;
    for (StripView* v : {&d->left, &d->right}) {
        v->strip.next();
        StripOps::show(*d, *v);
    }
}

void ContentFeature::btnPriorClick() {
    if (!d->left.strip.isOpen() || !d->right.strip.isOpen())
        return;
    for (StripView* v : {&d->left, &d->right}) {
        v->strip.prior();
        StripOps::show(*d, *v);
    }
}

void ContentFeature::btnFooterNextClick() {
    if (!d->footer.strip.isOpen())
        return;
    d->footer.strip.next();
    StripOps::show(*d, d->footer);
}

void ContentFeature::btnFooterPriorClick() {
    if (!d->footer.strip.isOpen())
        return;
    d->footer.strip.prior();
    StripOps::show(*d, d->footer);
}

// The shortcut toggles the footer only when the settings row marks the footer as active.
void ContentFeature::actFooterExecute() {
    const TProperties* p = d->properties();
    if (p && p->FooterIsActive && d->pnlFooter)
        d->pnlFooter->setVisible(!d->pnlFooter->isVisible());
}

// ---- messages --------------------------------------------------------------------------------

namespace {

// second and yeri are passed to fetchMessage. islem is stored on the window and later logged with
// the showing. startup decides whether an error is shown to the user or only logged as a warning.
struct MessageRequest {
    bool second = false;
    QString yeri, islem;
    bool startup = false;
};

struct MessageOps {
    // A null timer marks the log-in message, which is shown through showAtLogin. When run returns,
    // unique_ptr destroys that window.
    static void run(ContentFeature::Private& d, QTimer* timer, const MessageRequest& r) {
        if (timer)
            timer->stop();
        bool restartNow = true;
        try {
            Connection* db = d.data.connection();
            if (db && d.objects.hasUser()) {
                const ContentAddress address = contentAddress(d.objects.user());
                if (auto row = fetchMessage(*db, address, r.second, r.yeri)) {
                    const TProperties* p = d.properties();
                    auto window = std::make_unique<TfrmBildirim>(
                        p ? p->Company : QString(), p ? p->MesajBaslik : QString(), d.host.hostWindow());
                    TfrmBildirim* w = window.get();
                    w->fTip = row->TIP;
                    w->fMesaj = row->ACIKLAMA;
                    w->finckeyno = row->INCKEYNO;
                    w->fYeri = r.yeri;
                    w->fIslem = r.islem;
                    if (row->TIP == QLatin1String("R"))
                        w->setPicture(row->RESIM);
                    TDataListeModul* data = &d.data;
                    w->onLog = [data, address](const TfrmBildirim& f) {
                        try {
                            if (Connection* c = data->connection())
                                logShowing(*c, address, f.finckeyno, f.fIslem);
                        } catch (const std::exception& e) {
                            qWarning("Korventa: message display log: %s", e.what());
                        }
                    };
                    if (!timer) {
                        // The log-in message is closed before the log-in goes on, so the
                        // warnings and the customer choice after it never open behind it.
                        w->showAtLogin();
                        return;
                    }
                    // The timer stays off while its message is on screen.
                    QPointer<QTimer> guard = timer;
                    QObject::connect(w, &QObject::destroyed, timer, [guard] {
                        if (guard)
                            guard->start();
                    });
                    restartNow = false;
                    // release hands the window over. From here, the timer restarts only when the
                    // window object is destroyed.
                    window.release()->present();
                }
            }
        } catch (const std::exception& e) {
            if (r.startup)
                MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
            else
                qWarning("Korventa: message timer: %s", e.what());
        }
        // The timer restarts at once when there was no message, no connection, no user, or an
        // error.
        if (timer && restartNow)
            timer->start();
    }
};

} // namespace

// The log-in message is fetched with yeri "A" and islem "INSERT", and only after a successful
// log-in.
void ContentFeature::AcilisMesaji() {
    if (!d->host.session().GirisBasarili)
        return;
    MessageOps::run(*d, nullptr, {false, QStringLiteral("A"), QStringLiteral("INSERT"), true});
}

// Both message timers use yeri "P". The first uses second=false with "INSERT", and the second uses
// second=true with "UPDATE".
void ContentFeature::tmrReklamTimer() {
    MessageOps::run(*d, d->tmrReklam, {false, QStringLiteral("P"), QStringLiteral("INSERT"), false});
}

void ContentFeature::tmrReklam2Timer() {
    MessageOps::run(*d, d->tmrReklam2, {true, QStringLiteral("P"), QStringLiteral("UPDATE"), false});
}

// ---- ticker ----------------------------------------------------------------------------------

void ContentFeature::startTicker(bool on) {
    // Each call replaces the previous TickerCycle. Without a settings row, the repeat value is 1.
    // The fetch function reads the connection each time it runs, and returns nothing without a
    // connection or a user.
    if (d->ledHaber)
        d->ledHaber->setVisible(on);
    if (!on)
        return;
    const TProperties* p = d->properties();
    Private* pd = d.get();
    d->ticker = std::make_unique<TickerCycle>(p ? p->YYaziTekrar : 1, [pd]() -> QList<TickerText> {
        Connection* db = pd->data.connection();
        if (!db || !pd->objects.hasUser())
            return {};
        if (const TProperties* props = pd->properties(); props && pd->marquee)
            pd->marquee->setDelay(props->YaziHizi > 0 ? props->YaziHizi : 50);
        return fetchTickerTexts(*db, contentAddress(pd->objects.user()));
    });
    d->tmrYuruyenYazi->setInterval(30000);
    d->tmrYuruyenYazi->start();
}

void ContentFeature::tmrYuruyenYaziTimer() {
    // The next wait comes from the text's own duration in seconds, with a minimum of 1, so sure 0
    // gives 1000 ms. When no text comes back, the previous interval is kept.
    d->tmrYuruyenYazi->stop();
    if (d->ticker)
        if (auto text = d->ticker->tick(); text && d->marquee) {
            d->marquee->stopScroll();
            d->marquee->setText(text->yazi);
            d->marquee->startScroll();
            d->tmrYuruyenYazi->setInterval(std::max(1, text->sure) * 1000);
        }
    d->tmrYuruyenYazi->start();
}

// ---- alert and accessors ---------------------------------------------------------------------

void ContentFeature::PopupMessage(const QString& sMessage, int iCount, std::function<void()> onClick) {
    // Each call replaces the click callback, so a click acts on the alert shown most recently.
    // With iCount 3 the title reads "Uyari (3)".
    if (!d->alert)
        return;
    d->alertClicked = std::move(onClick);
    const QPixmap ImageAlert = appIcon(QStringLiteral("attention.svg")).pixmap(32, 32);
    d->alert->showAlert(QStringLiteral("%1 (%2)").arg(QStringLiteral("Uyari")).arg(iCount), sMessage,
                        ImageAlert);
}

BannerStrip& ContentFeature::strip(Strip which) {
    // Any value other than Left or Right gives the footer.
    return which == Strip::Left ? d->left.strip : which == Strip::Right ? d->right.strip : d->footer.strip;
}

QTimer& ContentFeature::timer(Strip which) {
    return *(which == Strip::Left ? d->left.timer : which == Strip::Right ? d->right.timer : d->footer.timer);
}

QTimer& ContentFeature::tmrReklam() {
    return *d->tmrReklam;
}

QTimer& ContentFeature::tmrReklam2() {
    return *d->tmrReklam2;
}

QTimer& ContentFeature::tmrYuruyenYazi() {
    return *d->tmrYuruyenYazi;
}

WebFetcher& ContentFeature::fetcher() {
    return *d->fetcher;
}

DesktopAlert& ContentFeature::alert() {
    return *d->alert;
}

MarqueeStatus* ContentFeature::marquee() const {
    return d->marquee;
}

TKampanyaSayfasi* ContentFeature::campaignPage() {
    // The host is asked for the page first. d->campaign is set by the factory registered in the
    // constructor when it builds the page.
    d->host.page(QStringLiteral("tabKampanya"));
    return d->campaign;
}

// An empty function restores the default, the data module's banner connection.
void ContentFeature::setStripConnection(std::function<std::unique_ptr<Connection>()> open) {
    d->stripConnection = std::move(open);
}

void ContentFeature::setSearchPort(SearchPort* port) {
    d->search = port;
}

// The opener is used when a strip's row opens a web page on double-click.
void ContentFeature::setUrlOpener(UrlOpener opener) {
    d->opener = std::move(opener);
}
