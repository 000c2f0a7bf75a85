#pragma once
// The campaigns and announcements page tabKampanya: two pages, "   Kampanyalar  " and
// "   Duyurular   ", each showing the distributor's web page of the settings (KampanyaWeAdres,
// DuyuruWebAdres) with a "Sayfayı Yenile" button. Pages are fetched through the web fetcher
// (http(s) only, cached for an offline start) and shown as simple HTML; a link in them opens
// in the system browser.

#include <QWidget>
#include <functional>

class QLabel;
class QTabWidget;
class QTextBrowser;
class WebFetcher;

class TKampanyaSayfasi final : public QWidget {
    Q_OBJECT
public:
    TKampanyaSayfasi(WebFetcher& fetcher, QWidget* parent = nullptr);

    // The addresses of the settings row.
    void setAddresses(const QString& kampanya, const QString& duyuru);

    void tabKampanyalarShow();
    void tabDuyurularShow();
    void btnKampanyaRefreshClick();
    void btnDuyuruRefreshClick();
    // Navigates a page browser to an address: only http(s) is fetched; another is refused and
    // the page says so.
    void WebBrowserOpen(QTextBrowser* ABrowser, const QString& AUrl);

    QTextBrowser* wbKampanya() const { return wbKampanya_; }
    QTextBrowser* wbDuyuru() const { return wbDuyuru_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pageArrived(const QString& address, const QByteArray& bytes);
    void pageFailed(const QString& address, const QString& reason);

    WebFetcher& fetcher_;
    QTabWidget* pgcKampanya_ = nullptr;
    QTextBrowser* wbKampanya_ = nullptr;
    QTextBrowser* wbDuyuru_ = nullptr;
    QString kampanyaAdres_, duyuruAdres_;
};
