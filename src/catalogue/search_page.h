#pragma once
// TAramaSayfasi: the search page tabArama — the criteria panel pnlSearchNew (search_panel.h),
// the result page control pgcAna with the grid grdArama, and the product information panel
// pnlIskonto. The page carries the search handlers under their given names; the running of a
// search, its log, the earlier searches and the as-you-type search are the search run
// (search_run.h); the rules behind them live in search_criteria.h, stock_status.h and
// search_grid.h.

#include "catalogue/equivalents.h"
#include "catalogue/live_search.h"
#include "catalogue/search_criteria.h"

#include <QWidget>
#include <functional>
#include <memory>

class SearchResultModel;
class CompanyProfile;
class Connection;
class KvGrid;
class TProgramUser;
class TProperties;
class WidgetTargets;
enum class SearchRowTrigger;

// What the page needs from the rest of the program; each is read when it is needed, so the
// session user and the connection may arrive after the page is built.
struct SearchPageContext {
    std::function<Connection*()> connection;
    std::function<const TProgramUser*()> user;
    std::function<const TProperties*()> properties;
    std::function<const CompanyProfile*()> profile;
    // Whole minutes the program has been the active application (tmrAktif).
    std::function<double()> activeMinutes;
    // The main window's log-in number fBaglantiID.
    std::function<int()> loginId;
    // The connection check of the data module; false when the session could not be restored.
    std::function<bool()> baglantiKontrol;
    // Whether the search page is the active work page, and making it so (with btnArama pressed).
    std::function<bool()> aktifSayfaMi;
    std::function<void()> showSearchPage;
    // What opens the as-you-type search's own connection ("Yazarken Ara"), asked when the first
    // such search starts; without it the check box has no effect.
    LiveSearch::ConnectionSource liveSearchConnection;
};

class TAramaSayfasi final : public QWidget {
    Q_OBJECT
public:
    explicit TAramaSayfasi(SearchPageContext baglam, QWidget* parent = nullptr);
    ~TAramaSayfasi() override;

    // ---- the search ----
    void actBulExecute();
    bool vrtkontrol() const;
    void actTemizleExecute();
    void btnOncekiClick();
    void btnGorunumClick();
    void btnFirsatClick();
    void AramaGecmisiKaydet();
    void AramaGecmisiYukle();
    const AramaGecmisi& aramaGecmisi() const;
    QString AramaProseduru() const;
    // The setting KATALOG_GORUNUM: catalogue view from the start, without searching.
    void applyCatalogueView();
    // The panel's state as plain values.
    AramaKriterleri panelCriteria() const;
    // The row count of the last search; whether the server capped it.
    int resultCount() const;
    bool hasMoreRows() const;
    // "Yazarken Ara": the search as the quick-search text is typed (chkYazarkenAra).
    LiveSearch* liveSearch() const;

    // ---- criteria lists ----
    void actTedarikciLoadExecute();
    void actMarkaLoadExecute();
    void actAnaKategoriLoadExecute();
    void actModelLoadExecute();
    void actAltKategoriLoadExecute();
    void actAltKategori2LoadExecute();
    // The three lists loaded once after log-in (first-showing step SearchLists).
    void loadSearchLists();

    // ---- grid and panels ----
    KvGrid* grdArama() const;
    SearchResultModel* resultModel() const;
    // Captions, discount labels, colours and hint switches from the settings row.
    void applySettings();
    // Shows exactly these grid columns (field names); the column settings decide them.
    void showColumns(const QStringList& fields);
    // Registers every grid column by its name (grdAramaViewIsk1 ...) so that the permission and
    // column-settings tables can show, hide and caption it.
    void registerColumnTargets(WidgetTargets& targets);
    // After a customer change: the search again when it has criteria, otherwise a cleared page.
    void refreshSearch();
    // The F12 panel "Ürün Bilgileri (F12)".
    void toggleDiscountPanel();
    // The focused row's stock code; empty without rows.
    QString currentStockCode() const;
    // A field of the focused row; invalid without rows.
    QVariant currentValue(const QString& field) const;
    // What the equivalents window of a row's group is given: the group and how this grid shows
    // its warehouse columns (visibility and balance captions).
    EquivalentsWindowSetup equivalentsWindowSetup(int row) const;
    // The complementary chooser's search: Clear, the list into the hidden edtTamamlayici, Bul,
    // and edtTamamlayici emptied again.
    void tamamlayiciAra(const QString& liste);
    // A search for a quick-search text and a brand, as typed and Bul pressed (a banner's search).
    void searchForText(const QString& aramaText, const QString& marka);
    // The quick-search text and the brand emptied.
    void clearQuickCriteria();
    // "Muadillerini Göster" (Ctrl+D): what a double-click on the focused row's equivalents
    // marker opens.
    void mmMuadilleriniGosterClick();

signals:
    // Order-line entry for a product (SiparisEkle with the calling place "liste").
    void siparisEkle(const QString& stokKodu, const QString& gonderimYeri);
    void muadilPenceresi(const EquivalentsWindowSetup& setup);
    void resimGoster(const QString& stokKodu, const QString& stokAdi);
    void tamamlayiciGoster(const QString& stokKodu);
    // "Ürün Sepet Müşteri Listesi": the customers whose baskets hold the product.
    void urunSepetListesi(const QString& stokKodu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows of a search into the grid: the grid emptied and loaded, the columns fitted and
    // the "more rows" notice; the note is not read while the rows load.
    void showResult(const ResultSet* rs);
    // The rows of an as-you-type search: as Bul shows them, the typing left where it is.
    void showLiveRows(const ResultSet& rs);
    // Starts what a double-click on the field's cell, or Enter, leads to for the row
    // (search_row_target.h decides).
    void followRow(SearchRowTrigger trigger, const QString& field, int row);

    struct Private;
    std::unique_ptr<Private> d;
};
