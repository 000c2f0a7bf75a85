/*
 * Turns the criteria panel's plain values into the search procedure's parameters and statement,
 * the log row with its summary, the not-found message and a fixed-size history of past searches.
 * searchParameters applies the company-profile switches one after another, so a later switch
 * overwrites what an earlier one set. aramaKomutu and searchParameters must name the same fourteen
 * parameters. AramaLogYaz stores AramaOzeti as KISIT1, so any change to the summary changes what
 * the log records. AramaGecmisi keeps its entries in a shifting array with a cursor that only
 * onceki and resetIndex move.
 */
#include "catalogue/search_criteria.h"
#include "database/statement_contract.h"

#include "common/search_text.h"

#include "common/stock_status_filters.h"
#include "session/program_user.h"
#include "settings/company_profile.h"

// Built once on first use. Item 0 is the blank entry, whose value is a single space and whose
// caption is empty. The other entries follow stockStatusFilters() in order, with the value read as
// Latin-1 and the caption as UTF-8.
const QList<CriterionItem>& stockStatusFilterItems() {
    static const QList<CriterionItem> items = [] {
        QList<CriterionItem> list = {{QStringLiteral(" "), QString()}};
        for (const StockStatusFilter& f : stockStatusFilters())
            list.append({QString::fromLatin1(f.value), QString::fromUtf8(f.caption)});
        return list;
    }();
    return items;
}

AramaProfili AramaProfili::of(const CompanyProfile& profile) {
    AramaProfili p;
    p.spareBoxAsSubGroup2Flag = profile.on(ProfileSwitch::SpareBoxAsSubGroup2Flag);
    p.spareBoxAndGroupCodeFlags = profile.on(ProfileSwitch::SpareBoxAndGroupCodeFlags);
    p.groupCodeSetsAltGroup2 = profile.on(ProfileSwitch::GroupCodeSetsAltGroup2);
    p.searchByOriginalAndGroupCode = profile.on(ProfileSwitch::SearchByOriginalAndGroupCode);
    return p;
}

// Any non-empty text or any set flag is enough. The indexes of the main and sub groups are not
// checked, but their texts are. durumIndex 0, the blank stock-status item, passes because only -1
// means nothing chosen.
bool vrtkontrol(const AramaKriterleri& k) {
    for (const QString* text :
         {&k.hizliArama, &k.anaMetin, &k.alt1Metin, &k.alt2Metin, &k.marka, &k.aracModel, &k.grupKodu,
          &k.orjinalKodu, &k.aracMarka, &k.muadil, &k.tamamlayici})
        if (!text->isEmpty())
            return true;
    return k.durumIndex != -1 || k.kmp || k.yeni || k.ldYedek;
}

Params searchParameters(const AramaKriterleri& k, const AramaProfili& profil, const QString& cariKodu,
                        bool plasiyer) {
    // The blank first item of the main categories means "any"; a chosen one matches its
    // sub-tree, hence the wildcard.
    QString anaGrup = k.anaIndex >= 1 ? k.anaDeger + QLatin1Char('%') : QString();
    QString altGrup1 = k.alt1Index >= 0 ? k.alt1Deger : QString();
    QString altGrup2 = k.alt2Index >= 0 ? k.alt2Deger : QString();
    const QString stokDurum = k.durumIndex >= 0 ? k.durumDeger : QString();

    const QString e = QStringLiteral("E");
    // The switches run in the struct's order, and each later one wins. With ldYedek set and both
    // spare-box switches on, ALTGRUP1 and ALTGRUP2 both become "E". searchByOriginalAndGroupCode
    // then replaces ANAGRUP with the original code (no wildcard) and ALTGRUP1 with the group code,
    // even when that code is empty.
    if (profil.spareBoxAsSubGroup2Flag && k.ldYedek)
        altGrup2 = e;
    if (profil.spareBoxAndGroupCodeFlags) {
        if (k.ldYedek)
            altGrup1 = e;
        if (!k.grupKodu.isEmpty())
            altGrup2 = e;
    }
    if (profil.groupCodeSetsAltGroup2 && !k.grupKodu.isEmpty())
        altGrup2 = e;
    if (profil.searchByOriginalAndGroupCode) {
        anaGrup = k.orjinalKodu;
        altGrup1 = k.grupKodu;
    }

    return Params{
        Param(QStringLiteral("METIN"), k.hizliArama),    Param(QStringLiteral("MARKA"), k.marka),
        Param(QStringLiteral("CARIKOD"), cariKodu),      Param(QStringLiteral("ANAGRUP"), anaGrup),
        Param(QStringLiteral("ALTGRUP1"), altGrup1),     Param(QStringLiteral("ALTGRUP2"), altGrup2),
        Param(QStringLiteral("ARACMARKA"), k.aracMarka), Param(QStringLiteral("ARACMODEL"), k.aracModel),
        Param(QStringLiteral("MUADIL"), k.muadil),       Param(QStringLiteral("TAMAMLAYICI"), k.tamamlayici),
        Param(QStringLiteral("STOKDURUM"), stokDurum),   Param(QStringLiteral("KMP"), k.kmp),
        Param(QStringLiteral("YENI"), k.yeni),           Param(QStringLiteral("ISPLASIYER"), plasiyer),
    };
}

// The procedure name goes into the text unquoted. The placeholders are in the same order as the
// Params built by searchParameters.
QString aramaKomutu(const QString& procedureName) {
    return QStringLiteral("EXEC ") + procedureName +
           QStringLiteral(" :METIN,:MARKA,:CARIKOD,:ANAGRUP,:ALTGRUP1,:ALTGRUP2,:ARACMARKA,:ARACMODEL,"
                          ":MUADIL,:TAMAMLAYICI,:STOKDURUM,:KMP,:YENI,:ISPLASIYER");
}

QString AramaOzeti(const AramaKriterleri& k) {
    QString s;
    // Each non-empty part adds "label->{text} " with a trailing space. For example, quick text
    // "filtre" plus the new flag gives "[Hızlı Arama]->{filtre} [Yeni]->{x} ".
    const auto part = [&s](const char* label, const QString& text) {
        if (!text.isEmpty())
            s += QString::fromUtf8(label) + QStringLiteral("->{") + text + QStringLiteral("} ");
    };
    part("[Hızlı Arama]", searchTextWithinLimit(k.hizliArama));
    part("[Araç Marka]", k.aracMarka);
    part("[Araç Model]", k.aracModel);
    // Only a real status item is summarised; the blank item 0 is left out.
    if (k.durumIndex > 0)
        part("[Stok Durumu]", k.durumAciklama);
    part("[Tedarikçi]", k.marka);
    part("[Ana Ürün Grubu]", k.anaMetin);
    part("[Alt Ürün Grubu 1]", k.alt1Metin);
    part("[Alt Ürün Grubu 2]", k.alt2Metin);
    if (k.kmp)
        part("[Kampanya]", QStringLiteral("x"));
    if (k.yeni)
        part("[Yeni]", QStringLiteral("x"));
    part("[Muadil]", k.muadil);
    part("[Orjinal Kodu]", k.orjinalKodu);
    part("[Grup Kodu]", k.grupKodu);
    return s;
}

QString searchNotFoundMessage(const AramaKriterleri& k) {
    // Every piece carries its own spaces, so spaces double. For example, the campaign flag alone
    // gives " Kampanyalı  ürün bulunamadı.. ".
    QString m;
    if (!k.marka.isEmpty())
        m += k.marka + QStringLiteral(" Markalı ");
    if (k.kmp)
        m += QStringLiteral(" Kampanyalı ");
    if (k.yeni)
        m += QStringLiteral(" Yeni ");
    if (!k.hizliArama.isEmpty())
        m += QStringLiteral(" ") + searchTextWithinLimit(k.hizliArama) + QStringLiteral(" aramalı ");
    if (!m.isEmpty())
        m += QStringLiteral(" ürün bulunamadı.. ");
    return m;
}

// For example, 13:45:30 gives 13 × 60 + 45 = 825.
double TimeToMinute(const QTime& ATime) {
    return ATime.hour() * 60.0 + ATime.minute();
}

AramaLogBilgisi searchLogEntryOf(const TProgramUser& user, double activeMinutes, int loginId) {
    AramaLogBilgisi b;
    b.kullId = user.isRepresentative() ? user.PlasiyerKodu : user.CariKodu;
    b.terminalNo = user.TerninalNo;
    b.aktifSure = activeMinutes;
    b.loginId = loginId;
    return b;
}

void AramaLogYaz(Connection& db, const AramaLogBilgisi& kim, const AramaKriterleri& k, int sonuc) {
    // The statement text is looked up by the contract name "search log" for the connection's
    // dialect. The parameters are bound by name.
    db.exec(contractText(QStringLiteral("search log"), db.dialect()),
            Params{
                Param(QStringLiteral("KULLID"), kim.kullId),
                Param(QStringLiteral("TERMINALNO"), kim.terminalNo),
                Param(QStringLiteral("KISIT1"), AramaOzeti(k)),
                Param(QStringLiteral("SONUC"), sonuc),
                Param(QStringLiteral("AKTIFSURE"), kim.aktifSure),
                Param(QStringLiteral("LOGINID"), kim.loginId),
            });
}

// Only the nine panel values are copied. ldYedek, the group indexes, muadil and tamamlayici are
// not kept, so going back in the history does not restore them.
SearchHistoryEntry SearchHistoryEntry::of(const AramaKriterleri& k) {
    SearchHistoryEntry r;
    r.hizliArama = k.hizliArama;
    r.kmp = k.kmp;
    r.yeni = k.yeni;
    r.durumIndex = k.durumIndex;
    r.marka = k.marka;
    r.aracMarka = k.aracMarka;
    r.aracModel = k.aracModel;
    r.orjinalKodu = k.orjinalKodu;
    r.grupKodu = k.grupKodu;
    return r;
}

// Each entry moves one slot toward 0, the entry in slot 0 is lost, and the new one fills the last
// slot. The cursor is not touched.
void AramaGecmisi::kaydet(const SearchHistoryEntry& kayit) {
    for (int i = 0; i < size - 1; ++i)
        kayitlar_[std::size_t(i)] = kayitlar_[std::size_t(i + 1)];
    kayitlar_[size - 1] = kayit;
}

// From 0 the cursor wraps to 20, the newest entry; otherwise it steps back by one. Right after
// resetIndex, the first "<" returns the newest entry, the next one returns slot 19, and so on.
const SearchHistoryEntry& AramaGecmisi::onceki() {
    index_ = index_ == 0 ? size - 1 : index_ - 1;
    return kayitlar_[std::size_t(index_)];
}
