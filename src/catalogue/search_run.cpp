/*
 * Wraps the search procedure call. Parameters are built from the criteria, the company profile and
 * the session user, each read through the Context functions at call time; a missing user or
 * profile falls back to an empty user or a default profile. The LiveSearch made in the constructor
 * calls back into criteria_ with the typed text in place of hizliArama, and gets no query when the
 * user may not search.
 */
#include "catalogue/search_run.h"

#include "database/connection.h"
#include "session/program_user.h"
#include "settings/company_profile.h"

namespace {

// A static empty user returned by reference, so user() never hands out a null reference before
// log-in.
const TProgramUser& emptyUser() {
    static const TProgramUser user;
    return user;
}

} // namespace

SearchRun::SearchRun(std::function<AramaKriterleri()> criteria, Context context)
    : criteria_(std::move(criteria)), c_(std::move(context)) {
    live_ = std::make_unique<LiveSearch>(
        [this](const QString& text) -> std::optional<LiveSearchQuery> {
            // Returns no query, so no as-you-type search runs, for a user who is neither a
            // representative nor allowed by Aramayapsin.
            if (!allowed())
                return std::nullopt;
            AramaKriterleri k = criteria_();
            k.hizliArama = text;
            return LiveSearchQuery{procedureName_, parameters(k)};
        },
        c_.liveSearchConnection);
}

// The as-you-type search goes first: its thread ends while the criteria can still be read.
SearchRun::~SearchRun() {
    live_.reset();
}

const TProgramUser& SearchRun::user() const {
    const TProgramUser* u = c_.user ? c_.user() : nullptr;
    return u ? *u : emptyUser();
}

bool SearchRun::allowed() const {
    const TProgramUser& u = user();
    return u.isRepresentative() || u.Aramayapsin;
}

AramaProfili SearchRun::profile() const {
    const CompanyProfile* p = c_.profile ? c_.profile() : nullptr;
    return p ? AramaProfili::of(*p) : AramaProfili();
}

void SearchRun::setCatalogueView(bool katalog) {
    // Both run and each live query built afterwards read this name, so a change of view applies to
    // both.
    procedureName_ = katalog ? QStringLiteral("ap_ListeNew") : QStringLiteral("ap_Liste");
}

Params SearchRun::parameters(const AramaKriterleri& k) const {
    const TProgramUser& u = user();
    return searchParameters(k, profile(), u.CariKodu, u.isRepresentative());
}

ResultSet SearchRun::run(Connection& db, const AramaKriterleri& k) const {
    return db.call(procedureName_, parameters(k));
}

void SearchRun::log(Connection& db, const AramaKriterleri& k, int rows, double activeMinutes,
                    int loginId) const {
    AramaLogYaz(db, searchLogEntryOf(user(), activeMinutes, loginId), k, rows);
}

void SearchRun::remember() {
    history_.kaydet(SearchHistoryEntry::of(criteria_()));
}
