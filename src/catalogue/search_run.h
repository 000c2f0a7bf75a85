#pragma once
// The search run behind the search page: the procedure of the view shown (ap_Liste, in catalogue
// view ap_ListeNew) called with the parameters of the panel's criteria for the session user, the
// search log, the history of earlier searches ("<"), and the as-you-type search ("Yazarken Ara"),
// which is handed the same criteria and gives way whenever a search of the page takes over. No
// widgets: the criteria come from a function (the panel's), the rows go back to the page.

#include "catalogue/live_search.h"
#include "catalogue/search_criteria.h"

#include <functional>
#include <memory>

class CompanyProfile;
class Connection;
class ResultSet;
class TProgramUser;

class SearchRun {
public:
    struct Context {
        std::function<const TProgramUser*()> user;
        std::function<const CompanyProfile*()> profile;
        // The as-you-type search's own connection, opened when its first search starts.
        LiveSearch::ConnectionSource liveSearchConnection;
    };

    SearchRun(std::function<AramaKriterleri()> criteria, Context context);
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // The session user (an empty one before log-in) and whether it may search at all.
    const TProgramUser& user() const;
    bool allowed() const;
    AramaProfili profile() const;

    // ap_Liste, or ap_ListeNew in catalogue view.
    const QString& procedureName() const { return procedureName_; }
    void setCatalogueView(bool katalog);

    // The procedure's rows for these criteria.
    ResultSet run(Connection& db, const AramaKriterleri& k) const;
    // The search log's line of a search that gave `rows` rows.
    void log(Connection& db, const AramaKriterleri& k, int rows, double activeMinutes, int loginId) const;

    // Earlier searches ("<").
    AramaGecmisi& history() { return history_; }
    const AramaGecmisi& history() const { return history_; }
    // The current criteria into the history.
    void remember();

    // "Yazarken Ara": searches as the quick-search text is typed, with the panel's other criteria.
    LiveSearch& live() const { return *live_; }

private:
    Params parameters(const AramaKriterleri& k) const;

    std::function<AramaKriterleri()> criteria_;
    Context c_;
    AramaGecmisi history_;
    QString procedureName_ = QStringLiteral("ap_Liste");
    std::unique_ptr<LiveSearch> live_;
};
